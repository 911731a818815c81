// pebblequest: the game in a window, or rendered offscreen into a PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/TestScene.h"

namespace {

struct Options {
    engine::AppConfig app;
    std::string dataDir = PQ_DEFAULT_ASSET_DIR;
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

class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* d = engine::Director::getInstance();
        d->setAnimationInterval(1.0 / 30);
        engine::Size frame = d->getVisibleSize();
        d->setDesignResolutionSize(640, static_cast<float>(static_cast<int>(frame.height * 640 / frame.width)),
                                   engine::ResolutionPolicy::ExactFit);
        engine::Scene* scene = game::createTestScene();
        if (!scene) return false;
        d->runWithScene(scene);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    engine::FileUtils::getInstance()->addSearchPath(o.dataDir);
    TestApplication app;
    int status = app.run(o.app);
    engine::shutdownEngine();
    return status;
}
