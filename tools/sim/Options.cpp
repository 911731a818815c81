/*
 * Fills an Options record from the command line in a single pass from left to right, so options
 * may stand before or after the script name. An option that takes a value consumes the following
 * argument, checks it and stores it; the first error stops the pass with a message, and the record
 * may by then be partly filled. What depends on several options together is settled after the
 * loop, when their order no longer matters.
 */
#include "tools/sim/Options.h"

#include <cerrno>
#include <cstdlib>

namespace sim {

namespace {

// Accepts a whole decimal number and nothing after it: "12x" leaves end at the x and is refused.
// errno is cleared first because strtoll sets it on overflow but does not reset it on success. On
// failure out keeps its old value.
bool toInt64(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

}  // namespace

const char* usage() {
    return "usage: pebblequest-sim [--data DIR] [--level N] [--level-file PATH [--tiles PATH]] [--seed S]\n"
           "                       [--clock T] [--store PATH] [--intro skip|play] [--lives N] [--verbose]\n"
           "                       [--start home|map|level] [--bridge-reply success|fail|none] SCRIPT|-";
}

// The list must not include the program's own name, since a word without a leading dash is taken
// as the script. The text in error is written only on failure.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // The value may begin with a dash: "--seed -5" works, and "--data --verbose" takes
        // "--verbose" as the directory. The reference a still names the option after i has moved.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        int64_t n = 0;
        if (a == "--data") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "bad --data '' (expected a directory)";
                return false;
            }
            // Repeated --data options add up in the order given; for the other options that take a
            // value, the last one wins.
            o.dataDirs.push_back(v);
        } else if (a == "--level") {
            if (!value(v)) return false;
            if (!toInt64(v, n) || n < 1 || n > 1000000) {
                error = "bad --level '" + v + "' (expected a level number from 1)";
                return false;
            }
            o.level = static_cast<int>(n);
            o.levelGiven = true;
        } else if (a == "--level-file") {
            if (!value(o.levelFile)) return false;
            if (o.levelFile.empty()) {
                error = "bad --level-file '' (expected a path)";
                return false;
            }
        } else if (a == "--tiles") {
            if (!value(o.tilesFile)) return false;
            if (o.tilesFile.empty()) {
                error = "bad --tiles '' (expected a path)";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // The range takes in every 32-bit number, signed or unsigned, so both -1 and
            // 4294967295 pass.
            if (!toInt64(v, n) || n < -2147483648LL || n > 4294967295LL) {
                error = "bad --seed '" + v + "' (expected a whole number)";
                return false;
            }
            o.seed = static_cast<long>(n);
            o.seedGiven = true;
        } else if (a == "--clock") {
            if (!value(v)) return false;
            // Up to the year 9999: later times overflow the game's millisecond arithmetic.
            if (!toInt64(v, n) || n < 0 || n > 253402300799LL) {
                error = "bad --clock '" + v + "' (expected whole seconds since the epoch)";
                return false;
            }
            o.clock = n;
        } else if (a == "--store") {
            if (!value(o.storePath)) return false;
            if (o.storePath.empty()) {
                error = "bad --store '' (expected a path)";
                return false;
            }
        } else if (a == "--intro") {
            if (!value(v)) return false;
            if (v == "skip") o.intro = Intro::Skip;
            else if (v == "play") o.intro = Intro::Play;
            else {
                error = "bad --intro '" + v + "' (expected skip or play)";
                return false;
            }
        } else if (a == "--start") {
            if (!value(v)) return false;
            if (v == "level") o.start = Start::Level;
            else if (v == "home") o.start = Start::Home;
            else if (v == "map") o.start = Start::Map;
            else {
                error = "bad --start '" + v + "' (expected home, map or level)";
                return false;
            }
            // Set for "level" too, so an explicit "--start level" can be told from the default,
            // which has the same start value.
            o.startGiven = true;
        } else if (a == "--bridge-reply") {
            if (!value(v)) return false;
            if (v != "success" && v != "fail" && v != "none") {
                error = "bad --bridge-reply '" + v + "' (expected success, fail or none)";
                return false;
            }
            o.bridgeReply = v;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--lives") {
            if (!value(v)) return false;
            // Zero is a valid stock. Negative numbers are refused, which leaves -1 free to mean
            // that the option was not given.
            if (!toInt64(v, n) || n < 0 || n > 10) {
                error = "bad --lives '" + v + "' (expected a whole number from 0 to 10)";
                return false;
            }
            o.lives = static_cast<int>(n);
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and goes on to become the script, meaning
            // standard input.
            error = "unknown option " + a;
            return false;
        } else {
            // An empty name stands for "none yet", so the record has to arrive with script empty.
            if (!o.script.empty()) {
                error = "more than one script given ('" + o.script + "' and '" + a + "')";
                return false;
            }
            o.script = a;
        }
    }
    if (o.script.empty()) {
        error = "no script given (a file, or - for standard input)";
        return false;
    }
    // This waits until the loop is done because --level may follow --level-file. A level file
    // alone gives level 100; with "--level 1" anywhere on the line it stays 1, which the number
    // itself could not show, as 1 is also the default.
    if (!o.levelFile.empty() && !o.levelGiven) o.level = 100;
    return true;
}

}  // namespace sim
