// The level balance report: every shipped level played a number of times by the greedy bot
// through the simulator, in parallel, summarised per level in balance.csv and drawn in
// balance.png (win rate and stars along the world).
//
// Every run is a child process: the engine is one per process (director, caches, store),
// so runs cannot share one. A run that crashes or hangs counts as a loss and is named on
// the error stream; the report still comes out.
#pragma once
#include <string>
#include <vector>

namespace balance {

struct Run {
    int level = 0;
    int seed = 0;
    bool ended = false;  // the run came back with a result
    bool won = false;
    int used = 0;   // moves the bot made until the level ended
    int score = 0;
    int stars = 0;  // 0 when lost
};

struct LevelRow {
    int level = 0;
    std::string gameType;
    int runs = 0;
    int wins = 0;
    double medianUsed = 0;
    double medianScore = 0;
    double meanStars = 0;  // over all runs, a loss counting 0
    int starCounts[4] = {};  // runs ending with 0, 1, 2, 3 stars
};

struct Settings {
    int seeds = 20;
    std::string outDir = ".";
    std::string dataDir;       // where map/map-N.tmx are
    int jobs = 0;              // 0: every core
    int timeoutSeconds = 120;  // one run; a run past it is stopped and counts as lost
};

// The level numbers of the shipped levels in dataDir, in order.
std::vector<int> shippedLevels(const std::string& dataDir);
// The "game_type" of a level file, or "" when unreadable.
std::string levelGameType(const std::string& dataDir, int level);

// One run in this process (the child's side).
Run playOnce(int level, int seed);

std::vector<LevelRow> summarise(const std::vector<int>& levels, const std::vector<std::string>& types,
                                const std::vector<Run>& runs);
// Spearman's rank correlation (ties get their mean rank); 0 when either side is constant.
double spearman(const std::vector<double>& x, const std::vector<double>& y);

bool writeCsv(const std::string& path, const std::vector<LevelRow>& rows);
bool writeChart(const std::string& path, const std::vector<LevelRow>& rows, int seeds, double rho);

// The whole command; the exit status (0 done, 1 a run failed to report or a file could not
// be written, 2 bad usage).
int runBalance(const Settings& settings);

}  // namespace balance
