#include "game/board/GameTypes.h"

PieceStyle styleFromValue(int value) {
    switch (value) {
        case 50: return PieceStyle::RowStripe;
        case 51: return PieceStyle::WideRowStripe;
        case 60: return PieceStyle::ColumnStripe;
        case 61: return PieceStyle::WideColumnStripe;
        case 70: return PieceStyle::Area;
        case 71: return PieceStyle::WideArea;
        case 80: return PieceStyle::ColourBomb;
        default: return PieceStyle::Plain;
    }
}

GameType parseGameType(const std::string& text) {
    static const struct {
        const char* text;
        GameType type;
    } table[] = {
        {"clear_jewel", GameType::ClearJewel},     {"clear_jelly", GameType::ClearJelly},
        {"clear_monster", GameType::ClearMonster}, {"clear_boss", GameType::ClearBoss},
        {"clear_balloon", GameType::ClearBalloon}, {"clear_word", GameType::ClearWord},
        {"clear_sequen", GameType::ClearSequen},   {"clear_boom", GameType::ClearBoom},
        {"mineral", GameType::Mineral},
    };
    for (const auto& row : table)
        if (text == row.text) return row.type;
    return GameType::Unknown;
}

bool countsMoves(GameType type) { return type != GameType::Unknown && type != GameType::Mineral; }
