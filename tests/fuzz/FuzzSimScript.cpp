// The simulator's script parser: every line of a script is read before anything runs, so
// whatever the text holds must end in commands or in one error line.
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/sim/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<sim::Command> commands;
    std::string error;
    sim::parseScript(fuzz::text(data, size), "fuzz.txt", commands, error);
    return 0;
}
