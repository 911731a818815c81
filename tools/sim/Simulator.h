// pebblequest-sim: loads one level headless (null renderer, recording audio, fixed wall
// clock), waits until it is ready to play, runs a script of player actions against it
// through the game's own touch handlers and prints JSON snapshots.
//
// Everything of the program but main() is here so that tests can run it in-process: a run
// sets the engine up, and tears it down completely (store, caches, director) before it
// returns, so runs do not leak into each other.
//
// Exit status: 0 done; 2 a bad option, script line or level file (one line on the error
// stream names it); 1 the run went wrong (pictures never loaded, a board that did not come
// to rest, a bot that found the board stuck) — reported on the error stream as it happens.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

int runSimulator(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace sim
