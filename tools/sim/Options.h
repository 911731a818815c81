// The simulator's command line. The interface is relied on by QA scripts: options may
// only be added, never changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class Intro { Skip, Play };

// The first scene: the level (today's behaviour), the home screen or the world map.
enum class Start { Level, Home, Map };

struct Options {
    std::vector<std::string> dataDirs;  // --data, searched before the asset directory
    int level = 1;                      // --level; 100 when a level file is given without one
    bool levelGiven = false;
    std::string levelFile;  // --level-file
    std::string tilesFile;  // --tiles
    bool seedGiven = false;
    long seed = 0;                   // --seed
    int64_t clock = 1800000000;      // --clock, seconds since the epoch
    std::string storePath;           // --store; empty: a fresh temporary store
    Intro intro = Intro::Skip;       // --intro
    bool verbose = false;            // --verbose: the game's log lines go to standard error
    Start start = Start::Level;      // --start
    bool startGiven = false;         // with --start the dump also names the scene
    int lives = -1;                  // --lives: the stock at the start; -1: as stored ("life")
    std::string bridgeReply = "success";  // --bridge-reply: the stand-in's purchase answer
    std::string script;              // a file, or "-" for standard input
};

// On failure returns false with one line in `error` naming the option.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error);

// The usage text printed after an option error.
const char* usage();

}  // namespace sim
