// What the fuzz targets share: the input as text, a shipped file read once, and a quiet log
// (the game logs one line per refusal, which would drown libFuzzer's own output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::string shipped(const std::string& relative) {
    std::ifstream in(std::string(PQ_DATA_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void quietLog() {
    static bool done = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)done;
}

}  // namespace fuzz
