// Replays the level-1 tutorial on the level's starting board: every page names a pair of
// cells and the pieces it lifts above the overlay, and the swap of that pair must make
// exactly the line the page shows. Between pages the board resolves by itself (collect
// passes, falls, the fixed colours the tutorial adds to empty cells, and its edits);
// every way that can go (slides in several columns in any order, every colour a new piece may
// have) is followed, and each one must lead to the next page's line.
#pragma once

#include <string>
#include <vector>

#include "tools/levels/TutorialBoard.h"

namespace levels {

class LevelMap;
class TileSet;

// The starting board of a level file: fixed colours only (a random or special piece, or
// an obstacle, cannot be part of a scripted tutorial). False with `error` otherwise.
bool tutorialBoardFromMap(const LevelMap& map, const TileSet& tiles, TutorialBoard& board, std::string& error);

// Builds the starting board of a level file and replays it.
bool replayTutorial(const LevelMap& map, const TileSet& tiles, std::string& error);

// The two steps of the replay, for whoever wants to follow it page by page.
// Every board the level scene can rest on from `start`: falls, refills and diagonal slides
// until nothing moves, then a collect pass, and again, following every branch (slides in
// any order, every colour a new piece may take). False with `error` when the board cannot
// be followed (a colour bomb goes off, too many outcomes).
bool settleTutorialBoard(const TutorialBoard& start, std::vector<TutorialBoard>& out, std::string& error);
// The swap of page `page`'s pair: the board after the first cell's piece moves onto the
// second, then after the second's moves onto the first, each with its line marked and its
// special made. False with `error` when the pair makes no line or not the page's line.
// The colour-bomb page only checks the pair and adds nothing.
bool swapTutorialPage(const TutorialBoard& board, int page, std::vector<TutorialBoard>& out, std::string& error);

// The replay on a prepared board (bars, entry cells, pieces), once for each side the
// diagonal slides may start from. `error` names the first page whose pair does not make
// its line, and how.
bool replayTutorialBoard(const TutorialBoard& start, std::string& error);

}  // namespace levels
