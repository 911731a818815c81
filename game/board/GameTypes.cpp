/*
 * Maps text to a GameType by exact, case-sensitive match, and tells which types count moves;
 * unmatched text gives Unknown, which does not.
 */
#include "game/board/GameTypes.h"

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

// Works by exclusion, so a type newly added to the enum counts moves unless it is also named here.
bool countsMoves(GameType type) { return type != GameType::Unknown && type != GameType::Mineral; }
