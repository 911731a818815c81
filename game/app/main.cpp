// pebblequest: the game in a window, or rendered offscreen into a PNG.
// Files are looked up in --data DIR first (when given), then in the generated assets and
// the committed game data (levels, tile properties).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "game/app/GameApplication.h"

namespace {

struct Options {
    engine::AppConfig app;
    std::string dataDir;
    int level = 0;
};

bool parseInt(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!s[0] || *end || v < 1 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--size" && hasValue) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "pebblequest: bad --size %s (expected WxH)\n", argv[i]);
                return false;
            }
            o.app.width = w;
            o.app.height = h;
        } else if (a == "--level" && hasValue) {
            if (!parseInt(argv[++i], o.level)) {
                std::fprintf(stderr, "pebblequest: bad --level %s\n", argv[i]);
                return false;
            }
        } else if (a == "--data" && hasValue) {
            o.dataDir = argv[++i];
        } else if (a == "--screenshot" && hasValue) {
            o.app.screenshotPath = argv[++i];
        } else if (a == "--frames" && hasValue) {
            if (!parseInt(argv[++i], o.app.frames)) {
                std::fprintf(stderr, "pebblequest: bad --frames %s\n", argv[i]);
                return false;
            }
        } else {
            std::fprintf(stderr, "pebblequest: unknown or incomplete option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    auto* files = engine::FileUtils::getInstance();
    if (!o.dataDir.empty()) files->addSearchPath(o.dataDir);
    files->addSearchPath(PQ_DEFAULT_ASSET_DIR);
    files->addSearchPath(PQ_DEFAULT_DATA_DIR);
    GameApplication app(o.level);
    app.setPreloadPictures(!o.app.screenshotPath.empty());
    int status = app.run(o.app);
    engine::shutdownEngine();
    return status;
}
