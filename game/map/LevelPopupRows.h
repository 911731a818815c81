// The rows of the level popup's board: friends' best scores for the level (the stored
// "HighScore%d" text) and the player's own row last, ranked highest first.
#pragma once

#include <string>
#include <vector>

struct ScoreRow {
    std::string fbId;
    std::string name;
    int score = 0;
};

// A malformed or empty text gives only the player's row. An entry with the player's own id
// adds no row; it lowers the player's row to its score when that is below ownHighScore.
// Ranked by exchanges: a row trades places with a later one only when its score is
// strictly lower, so equal scores are never exchanged with each other.
std::vector<ScoreRow> levelPopupRows(const std::string& highScoreJson, const std::string& ownId,
                                     const std::string& ownName, int ownHighScore);
