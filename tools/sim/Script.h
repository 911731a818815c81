// The simulator's script: one command a line, `#` starts a comment. The whole script is
// parsed before anything runs, so a typo on the last line costs no half-finished run.
//
// Numbers are checked here (cells on the board, finite points, non-negative times) so the
// runner never has to second-guess a command.
#pragma once
#include <string>
#include <vector>

namespace sim {

enum class CommandKind { Swipe, Tap, Touch, Wait, Frames, Settle, Bot, Back, Dump, Button, Item, Profile };

enum class ItemKind { Hammer, Extra };

// Swipe directions in the order the game numbers them (left, right, down, up).
enum class Direction { Left = 0, Right = 1, Down = 2, Up = 3 };

enum class BotKind { Greedy, Random };

struct Command {
    CommandKind kind = CommandKind::Dump;
    int line = 0;          // 1-based line in the script, for messages
    int col = 0, row = 0;  // swipe, tap
    Direction direction = Direction::Left;
    float x = 0, y = 0;  // touch, in design points
    double seconds = 0;  // wait
    long count = 0;      // frames, bot
    BotKind bot = BotKind::Greedy;
    std::string picture;  // button: the normal picture's file name (count: which one, from 1)
    ItemKind item = ItemKind::Hammer;
    std::string profileId, profileName, profileToken;  // profile: the stand-in's next log-in
};

// Parses `text`; on failure returns false and sets `error` to one line naming `source`,
// the line number and what is wrong.
bool parseScript(const std::string& text, const std::string& source, std::vector<Command>& out, std::string& error);

}  // namespace sim
