// pebblequest-assetgen OUTDIR DATADIR [--sheet FILE [FILTER]]
//
// Draws, synthesises and writes every picture, sound, font, skeleton and plist the
// game loads into OUTDIR. DATADIR is the committed game data (tile properties and
// world-map positions are read from it so the art follows the levels). Exits
// non-zero when any file could not be made, so the build never ships a half tree.
// --sheet also writes a contact sheet of the pictures (those whose names contain one
// of FILTER's comma-separated parts) for reviewing the art.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "tools/assetgen/Generator.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR DATADIR [--sheet FILE [FILTER]]\n", argv[0]);
        return 2;
    }
    std::string sheet, filter;
    if (argc >= 5 && std::strcmp(argv[3], "--sheet") == 0) {
        sheet = argv[4];
        if (argc >= 6) filter = argv[5];
    }
    assetgen::Result result = assetgen::generate(argv[1], argv[2], sheet, filter);
    if (result.failures > 0) {
        engine::log("assetgen: %d file(s) could not be made", result.failures);
        return 1;
    }
    std::printf("assetgen: wrote %zu files into %s\n", result.written.size(), argv[1]);
    return 0;
}
