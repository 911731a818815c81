// pebblequest: the game in a window, or rendered offscreen into a PNG. It opens on the home
// screen; --level N opens a level, --start map the world map. The store lives in the
// user's data directory ($XDG_DATA_HOME/pebblequest/, else ~/.local/share/pebblequest/)
// unless --store names another file. The desktop stand-in for the app's Java part (store,
// log-in) reads its settings from $XDG_CONFIG_HOME/pebblequest/desktop.json (else
// ~/.config/pebblequest/desktop.json) unless --host-settings names another file.
// Files are looked up in --data DIR first (when given), then in the installed share
// directory, or from the build tree in the generated assets and the committed game data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/platform/Application.h"
#include "game/app/DataDirs.h"
#include "game/app/GameApplication.h"
#include "game/desktop/DesktopHost.h"

namespace {

struct Tap {
    int frame = 0;
    float x = 0, y = 0;
};

struct Options {
    engine::AppConfig app;
    std::string dataDir;
    std::string store;
    std::string start;
    // The desktop stand-in's settings file (products, purchase answer, log-in profile).
    std::string hostSettings = desktop::defaultSettingsPath();
    int level = 0;
    std::vector<Tap> taps;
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
        } else if (a == "--store" && hasValue) {
            o.store = argv[++i];
        } else if (a == "--start" && hasValue) {
            o.start = argv[++i];
            if (o.start != "home" && o.start != "map" && o.start != "level") {
                std::fprintf(stderr, "pebblequest: bad --start %s (home, map or level)\n", argv[i]);
                return false;
            }
        } else if (a == "--tap" && hasValue) {
            // FRAME:X,Y in design points (y up), for screenshots of screens behind a tap.
            Tap t;
            char tail = 0;
            if (std::sscanf(argv[++i], "%d:%f,%f%c", &t.frame, &t.x, &t.y, &tail) != 3 || t.frame < 0) {
                std::fprintf(stderr, "pebblequest: bad --tap %s (expected FRAME:X,Y)\n", argv[i]);
                return false;
            }
            o.taps.push_back(t);
        } else if (a == "--host-settings" && hasValue) {
            o.hostSettings = argv[++i];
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
    for (const std::string& dir : game::defaultSearchPaths()) files->addSearchPath(dir);
    if (!o.store.empty() && !engine::UserDefault::getInstance()->setStoreFile(o.store)) {
        std::fprintf(stderr, "pebblequest: cannot open the store %s\n", o.store.c_str());
        return 1;
    }
    if (!o.taps.empty()) {
        // Each tap is a touch down and up on the same frame, delivered before that frame runs.
        auto taps = std::make_shared<std::vector<Tap>>(o.taps);
        auto frame = std::make_shared<int>(0);
        engine::Director::getInstance()->addFrameHook([taps, frame] {
            int now = (*frame)++;
            for (const Tap& t : *taps) {
                if (t.frame != now) continue;
                engine::Director::getInstance()->dispatchTouch(0, 0, engine::Vec2(t.x, t.y));
                engine::Director::getInstance()->dispatchTouch(2, 0, engine::Vec2(t.x, t.y));
            }
        });
    }
    // On this machine the desktop stand-in answers for the app's Java part.
    desktop::installDesktopHost(o.hostSettings);
    GameApplication app(o.level);
    if (o.start == "map") app.setFirstScene(GameApplication::FirstScene::Map);
    if (o.start == "level" && o.level == 0) app.setFirstLevel(1);
    app.setPreloadPictures(!o.app.screenshotPath.empty());
    int status = app.run(o.app);
    // The host answers through the engine's bridge: it goes first.
    desktop::DesktopHost::destroyInstance();
    engine::shutdownEngine();
    return status;
}
