/*
 * Turns the text of a script into a list of commands, at most one per line. parseScript strips the
 * comment and splits the line at blanks; parseLine picks the command by its first word, checks the
 * number of arguments and their ranges, and fills just the fields that command uses. The first bad
 * line ends the parse with "source:line: reason", and the commands read before it are still in the
 * list, so the caller must go by the returned value.
 */
#include "tools/sim/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sim {

namespace {

// A simulated day (at 30 frames a second): more than any scenario needs, little enough that
// a stray digit cannot hang a run for hours of real time.
constexpr long kMaxFrames = 24L * 60 * 60 * 30;
// The same day in seconds, 86400, against 2592000 frames, so "wait" and "frames" have the same
// longest span.
constexpr double kMaxWaitSeconds = 24.0 * 60 * 60;
// The bot's moves are bounded on their own: a move is far more than a frame.
constexpr long kMaxBotMoves = 100000000;

// A number too large for long sets errno and is refused rather than clamped to the limit; out
// changes only on success.
bool toLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

// strtod also reads "inf" and "nan", hence the isfinite test. A NaN would otherwise pass the
// callers' range checks, because comparing it with a bound using < or > is false.
bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool toDirection(const std::string& s, Direction& d) {
    if (s == "left") d = Direction::Left;
    else if (s == "right") d = Direction::Right;
    else if (s == "down") d = Direction::Down;
    else if (s == "up") d = Direction::Up;
    else return false;
    return true;
}

// Reads "C R" into the command; the board is 10 columns by 11 rows.
bool toCell(const std::vector<std::string>& w, Command& c, std::string& why) {
    // Reads w[1] and w[2] unchecked, so the caller has to test the number of words first.
    long col = 0, row = 0;
    if (!toLong(w[1], col) || !toLong(w[2], row)) {
        why = "column and row must be whole numbers";
        return false;
    }
    // The test is made on the long values, before the casts, so a huge number cannot wrap round to
    // a valid cell. (9, 10) is the last cell accepted; (10, 0) is refused.
    if (col < 0 || col > 9 || row < 0 || row > 10) {
        why = "cell (" + w[1] + ", " + w[2] + ") is off the board (columns 0-9, rows 0-10)";
        return false;
    }
    c.col = static_cast<int>(col);
    c.row = static_cast<int>(row);
    return true;
}

// Needs at least one word in w. When it returns false, why holds the reason and c may be partly
// filled.
bool parseLine(const std::vector<std::string>& w, Command& c, std::string& why) {
    const std::string& name = w[0];
    // Counts the words after the command's name: "bot 5" has two words and so one argument, within
    // the 1 to 2 that bot allows. As w is never empty here, the unsigned subtraction cannot wrap.
    auto arity = [&](size_t lo, size_t hi, const char* usage) {
        if (w.size() - 1 >= lo && w.size() - 1 <= hi) return true;
        why = std::string("usage: ") + usage;
        return false;
    };
    if (name == "swipe") {
        // The order matters: || stops at a failed arity, so toCell never reaches for missing
        // words.
        if (!arity(3, 3, "swipe C R left|right|up|down") || !toCell(w, c, why)) return false;
        if (!toDirection(w[3], c.direction)) {
            why = "unknown direction '" + w[3] + "' (left, right, up or down)";
            return false;
        }
        c.kind = CommandKind::Swipe;
    } else if (name == "tap") {
        if (!arity(2, 2, "tap C R") || !toCell(w, c, why)) return false;
        c.kind = CommandKind::Tap;
    } else if (name == "touch") {
        if (!arity(2, 2, "touch X Y")) return false;
        double x = 0, y = 0;
        // The bounds are tested as doubles, before the values are narrowed to float.
        if (!toDouble(w[1], x) || !toDouble(w[2], y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
            why = "X and Y must be numbers (design points)";
            return false;
        }
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        c.kind = CommandKind::Touch;
    } else if (name == "wait") {
        if (!arity(1, 1, "wait S")) return false;
        if (!toDouble(w[1], c.seconds) || c.seconds < 0 || c.seconds > kMaxWaitSeconds) {
            why = "seconds must be a number from 0 up to " + std::to_string(static_cast<long>(kMaxWaitSeconds));
            return false;
        }
        c.kind = CommandKind::Wait;
    } else if (name == "frames") {
        if (!arity(1, 1, "frames N")) return false;
        if (!toLong(w[1], c.count) || c.count < 0 || c.count > kMaxFrames) {
            why = "frame count must be a whole number from 0 up to " + std::to_string(kMaxFrames);
            return false;
        }
        c.kind = CommandKind::Frames;
    } else if (name == "bot") {
        if (!arity(1, 2, "bot N [greedy|random]")) return false;
        if (!toLong(w[1], c.count) || c.count < 0 || c.count > kMaxBotMoves) {
            why = "move count must be a whole number from 0 up to " + std::to_string(kMaxBotMoves);
            return false;
        }
        // Without a second argument c.bot keeps the default of a new Command.
        if (w.size() == 3) {
            if (w[2] == "greedy") c.bot = BotKind::Greedy;
            else if (w[2] == "random") c.bot = BotKind::Random;
            else {
                why = "unknown player '" + w[2] + "' (greedy or random)";
                return false;
            }
        }
        c.kind = CommandKind::Bot;
    } else if (name == "button") {
        if (!arity(1, 2, "button PICTURE [N]")) return false;
        c.picture = w[1];
        // count is shared with "frames" and "bot"; here it is set to 1 first, so that "button
        // PICTURE" means the same as "button PICTURE 1".
        c.count = 1;
        if (w.size() == 3 && (!toLong(w[2], c.count) || c.count < 1 || c.count > 1000)) {
            why = "N must be a whole number from 1 up to 1000";
            return false;
        }
        c.kind = CommandKind::Button;
    } else if (name == "item") {
        if (!arity(1, 1, "item hammer|extra")) return false;
        if (w[1] == "hammer") c.item = ItemKind::Hammer;
        else if (w[1] == "extra") c.item = ItemKind::Extra;
        else {
            why = "unknown item '" + w[1] + "' (hammer or extra)";
            return false;
        }
        c.kind = CommandKind::Item;
    } else if (name == "profile") {
        if (!arity(3, 3, "profile ID NAME TOKEN")) return false;
        // The three texts are taken as they stand. None can contain a blank or a #, since the line
        // has already been cut and split at those.
        c.profileId = w[1];
        c.profileName = w[2];
        c.profileToken = w[3];
        c.kind = CommandKind::Profile;
    } else if (name == "settle" || name == "back" || name == "dump") {
        // These commands take no arguments, so the name alone serves as the usage text.
        if (!arity(0, 0, name.c_str())) return false;
        c.kind = name == "settle" ? CommandKind::Settle : name == "back" ? CommandKind::Back : CommandKind::Dump;
    } else {
        why = "unknown command '" + name + "'";
        return false;
    }
    return true;
}

}  // namespace

bool parseScript(const std::string& text, const std::string& source, std::vector<Command>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    // The number goes up for blank and comment lines as well, so it matches what an editor shows.
    // A carriage return left by a Windows line end counts as a blank when the words are split.
    for (int number = 1; std::getline(in, line); ++number) {
        // A NUL is no part of any command, and words split at blanks would hide it.
        if (line.find('\0') != std::string::npos) {
            error = source + ":" + std::to_string(number) + ": a NUL byte in the line";
            return false;
        }
        // A # starts a comment even inside a word: "button a#b" is read as "button a". The NUL
        // test above has already seen the whole line, so a NUL within a comment is refused too.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Skipping empty lines also guarantees parseLine its first word.
        if (w.empty()) continue;
        // A new Command for each line keeps the fields of one command from leaking into the next.
        Command c;
        c.line = number;
        std::string why;
        if (!parseLine(w, c, why)) {
            error = source + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        out.push_back(c);
    }
    return true;
}

}  // namespace sim
