// pebblequest-levels: checks the shipped level files (or the ones named) and map.json,
// printing one line per problem; the exit status tells a script whether all passed.
// `tutorial-search` looks for a level-1 board on which every tutorial page works.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/levels/LevelChecker.h"
#include "game/board/LevelProblems.h"
#include "tools/levels/TutorialSearch.h"
#ifdef PQ_WITH_BALANCE
#include "tools/levels/balance/Balance.h"
#endif

namespace {

// Returns the exit status for bad usage, so that callers can print the text and leave in one
// statement.
int usage() {
    std::fprintf(stderr,
                 "usage: pebblequest-levels check [--data DIR] [FILE...]\n"
                 "  Checks the named level files, or every shipped level and map.json of DIR\n"
                 "  (default %s). Exit status 1 when any problem is found, 2 on bad usage.\n"
                 "       pebblequest-levels tutorial-search [START]\n"
                 "  Searches level-1 shapes and colours (from shape number START) for a board\n"
                 "  on which the whole tutorial works, and prints it.\n"
                 "       pebblequest-levels balance [--seeds N] [--out DIR] [--data DIR] [--jobs N]\n"
                 "  Plays every shipped level N times (default 20) with the greedy bot, on every\n"
                 "  core, and writes DIR/balance.csv and DIR/balance.png (default DIR: .).\n",
                 PQ_DATA_DIR);
    return 2;
}

// The log is printed whether or not a board was found; the exit status is 0 with a board and 1
// without.
int tutorialSearch(int argc, char** argv) {
    int start = 0;
    if (argc > 2) {
        char* end = nullptr;
        long v = std::strtol(argv[2], &end, 10);
        // strtol stops at the first character it cannot use, so 12x is refused here instead of
        // being read as 12.
        if (*end || v < 0 || v > 1000000) return usage();
        start = static_cast<int>(v);
    }
    levels::TutorialDesign design;
    std::string log;
    bool ok = levels::searchTutorial(start, design, log);
    std::printf("%s%s\n", log.c_str(), ok ? levels::tutorialDesignText(design).c_str() : "");
    return ok ? 0 : 1;
}

#ifdef PQ_WITH_BALANCE
int balanceReport(int argc, char** argv) {
    balance::Settings s;
    s.dataDir = PQ_DATA_DIR;
    // Leaves `into` untouched unless the whole text is a number from lo to hi. Empty text needs
    // its own test, because strtol would give 0 with end already at the terminator.
    auto number = [](const char* text, int lo, int hi, int& into) {
        char* end = nullptr;
        long v = std::strtol(text, &end, 10);
        if (!*text || *end || v < lo || v > hi) return false;
        into = static_cast<int>(v);
        return true;
    };
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Each option takes a value, so a name in last place is bad usage whatever it is.
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (arg == "--seeds") {
            if (!number(value, 1, 10000, s.seeds)) return usage();
        } else if (arg == "--jobs") {
            // 0 is not accepted here; leaving the option out keeps the default of 0, which
            // runBalance turns into the number of cores.
            if (!number(value, 1, 1024, s.jobs)) return usage();
        } else if (arg == "--out") {
            s.outDir = value;
        } else if (arg == "--data") {
            s.dataDir = value;
        } else {
            return usage();
        }
    }
    return balance::runBalance(s);
}
#endif

}  // namespace

// Without PQ_WITH_BALANCE the word balance matches no command and ends in the usage text.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "tutorial-search") == 0) return tutorialSearch(argc, argv);
#ifdef PQ_WITH_BALANCE
    if (argc >= 2 && std::strcmp(argv[1], "balance") == 0) return balanceReport(argc, argv);
#endif
    if (argc < 2 || std::strcmp(argv[1], "check") != 0) return usage();
    std::string dataDir = PQ_DATA_DIR;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--data") {
            // Steps over the folder name so that it is not taken for a level file; if the option
            // is repeated, the last one counts.
            if (++i >= argc) return usage();
            dataDir = argv[i];
        } else if (arg.rfind("--", 0) == 0) {
            // An unknown option is refused, not checked as a file name; a single leading dash
            // still passes as a name.
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    levels::Problems problems;
    bool ok = levels::checkLevels(dataDir, files, problems);
    // Problem lines go to standard output, where a script can read them alongside the exit status.
    for (const std::string& line : problems.lines()) std::printf("%s\n", line.c_str());
    if (ok) std::printf("all levels pass\n");
    return ok ? 0 : 1;
}
