// The stored progress of every level: state (2 locked, 1 open, 0 completed), best stars and
// high score, under the per-level keys of the stored-key table.
#pragma once

struct LevelProgress {
    int state = 2;
    int rank = 0;
    int highscore = 0;
};

// Records a win of level n; post asks for a new high score to be sent to the game server.
void saveMap(int n, int stars, int score, bool post);
// The stored record of level n, with the table's defaults for what is missing.
LevelProgress readProgress(int n);
