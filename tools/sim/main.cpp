// pebblequest-sim: the headless simulator (see Simulator.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/sim/Simulator.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sim::runSimulator(args, std::cin, std::cout, std::cerr);
}
