// pebblequest-levels: checks the shipped level files (or the ones named) and map.json,
// printing one line per problem; the exit status tells a script whether all passed.
// `tutorial-search` looks for a level-1 board on which every tutorial page works.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/levels/LevelChecker.h"
#include "tools/levels/Problems.h"
#include "tools/levels/TutorialSearch.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: pebblequest-levels check [--data DIR] [FILE...]\n"
                 "  Checks the named level files, or every shipped level and map.json of DIR\n"
                 "  (default %s). Exit status 1 when any problem is found, 2 on bad usage.\n"
                 "       pebblequest-levels tutorial-search [START]\n"
                 "  Searches level-1 shapes and colours (from shape number START) for a board\n"
                 "  on which the whole tutorial works, and prints it.\n",
                 PQ_DATA_DIR);
    return 2;
}

int tutorialSearch(int argc, char** argv) {
    int start = 0;
    if (argc > 2) {
        char* end = nullptr;
        long v = std::strtol(argv[2], &end, 10);
        if (*end || v < 0 || v > 1000000) return usage();
        start = static_cast<int>(v);
    }
    levels::TutorialDesign design;
    std::string log;
    bool ok = levels::searchTutorial(start, design, log);
    std::printf("%s%s\n", log.c_str(), ok ? levels::tutorialDesignText(design).c_str() : "");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "tutorial-search") == 0) return tutorialSearch(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "check") != 0) return usage();
    std::string dataDir = PQ_DATA_DIR;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--data") {
            if (++i >= argc) return usage();
            dataDir = argv[i];
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    levels::Problems problems;
    bool ok = levels::checkLevels(dataDir, files, problems);
    for (const std::string& line : problems.lines()) std::printf("%s\n", line.c_str());
    if (ok) std::printf("all levels pass\n");
    return ok ? 0 : 1;
}
