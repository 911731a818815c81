// The named values of the level scene. Each keeps the number the level files, the goal
// records and the simulator's dump use, so a value can cross those borders unchanged
// (`static_cast<int>` out, the parse or check functions in).
#pragma once
#include <cstdlib>
#include <string>

// A piece's style: plain, a special jewel, or a special's stronger form while it goes off.
// The numbers are those of the tile properties' "effect" and of the "jewels" goals.
enum class PieceStyle : int {
    Plain = 0,
    RowStripe = 50,         // sweeps its row
    WideRowStripe = 51,     // sweeps its row and the rows beside it (area with stripe)
    ColumnStripe = 60,      // sweeps its column
    WideColumnStripe = 61,  // sweeps its column and the columns beside it
    Area = 70,              // clears the 3 x 3 around it
    WideArea = 71,          // clears the 5 x 5 around it (two area bombs)
    ColourBomb = 80,        // strikes every jewel of one colour
};

inline int styleValue(PieceStyle s) { return static_cast<int>(s); }
// The style of a number from a level file or a goal. Any number passes through unchanged
// (an effect the tile file gives that is none of the above stays that number), so a piece
// behaves as the file says whatever it says.
inline PieceStyle toStyle(int value) { return static_cast<PieceStyle>(value); }
inline bool isStripe(PieceStyle s) { return s == PieceStyle::RowStripe || s == PieceStyle::ColumnStripe; }
inline bool isSpecial(PieceStyle s) { return s != PieceStyle::Plain; }

// A piece's kind. The colours are a count (drawn at random, used as picture indices), so a
// kind stays a number; these name the values that are not colours.
namespace kinds {
constexpr int RANDOM = 0;  // "a random colour" where a kind is asked for
constexpr int FIRST_COLOUR = 1, LAST_COLOUR = 5, COLOURS = 5;
constexpr int COLOUR_BOMB = 80;
constexpr int ROCK = 90;
// Kinds below this are jewels of a colour (the colour bomb and rocks are above).
constexpr int FIRST_NON_COLOUR = 50;
inline bool isColourKind(int kind) { return kind < FIRST_NON_COLOUR; }
inline bool isColour(int kind) { return kind >= FIRST_COLOUR && kind <= LAST_COLOUR; }
// One draw of the game's random stream: a colour from 1 to 5.
inline int randomColour() { return static_cast<int>(lrand48() % COLOURS) + FIRST_COLOUR; }
// A jewel in the board model's sense: anything that is not a rock (colour bombs included).
inline bool isJewelKind(int kind) { return kind < ROCK; }
inline bool isRock(int kind) { return kind >= ROCK; }
}  // namespace kinds

// The level status: 0 playing, 1 finished, 2 game-over popup shown, 3 bonus.
enum class GameStatus : int { Playing = 0, Finished = 1, GameOverShown = 2, Bonus = 3 };

// The level's "game_type", parsed once when the level file is read; the text itself stays in
// the level record and the dump.
enum class GameType {
    Unknown,
    ClearJewel,    // "clear_jewel"
    ClearJelly,    // "clear_jelly"
    ClearMonster,  // "clear_monster"
    ClearBoss,     // "clear_boss"
    ClearBalloon,  // "clear_balloon"
    ClearWord,     // "clear_word"
    ClearSequen,   // "clear_sequen"
    ClearBoom,     // "clear_boom"
    Mineral,       // "mineral"
};

GameType parseGameType(const std::string& text);
// Every type but mineral counts moves; mineral counts seconds; an unknown type neither.
bool countsMoves(GameType type);
inline bool countsTime(GameType type) { return type == GameType::Mineral; }
