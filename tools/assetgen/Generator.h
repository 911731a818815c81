// The whole generator as one call, shared by the program and its tests.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Result {
    std::vector<std::string> written;  // asset names, relative to the output directory
    int failures = 0;
};

// Writes every asset into outDir, reading the committed game data from dataDir.
Result generate(const std::string& outDir, const std::string& dataDir, const std::string& sheet = {},
                const std::string& sheetFilter = {});

}  // namespace assetgen
