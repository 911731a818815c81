// Background picture loading. Completions arrive on the main thread in later frames, so
// totalCount is final before the first callback runs.
#include "game/app/LoadingLayer.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/text/LabelTTF.h"
#include "game/app/Config.h"
#include "game/app/LoadingListener.h"

bool LoadingLayer::init() {
    if (!Layer::init()) return false;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    loadingLabel = engine::LabelTTF::create("Loading...", "qua.ttf", 50);
    loadingLabel->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    addChild(loadingLabel);
    loadedCount = 0;
    return true;
}

void LoadingLayer::loadingStart(std::vector<std::string> files) {
    auto* cache = engine::TextureCache::getInstance();
    // A picture may finish decoding after the layer is gone; the weak reference then yields null
    // and the completion is ignored.
    engine::WeakRef<LoadingLayer> self(this);
    {
        // The decoders start once the whole list is queued.
        engine::TextureCache::Batch batch(*cache);
        for (const std::string& f : files) {
            if (cache->textureForKey(f)) {
                ++loadedCount;
            } else {
                cache->addImageAsync(f, [self](engine::Texture2D* t) {
                    if (LoadingLayer* l = self.get()) l->loadingCallBack(t);
                });
            }
            // Cached and requested pictures both count. With three files, one of them cached, the
            // loop ends at 1 of 3 and two completions bring it to 3.
            ++totalCount;
        }
    }
    if (loadedCount == totalCount) finish(2);
}

void LoadingLayer::loadingCallBack(engine::Texture2D*) {
    // The texture is not looked at, so a completion counts whatever it delivers.
    if (++loadedCount == totalCount) finish(3);
}

// The number only marks the route in the log: 2 from loadingStart(), 3 from the last completion.
// The listener is called last, once the label is gone.
void LoadingLayer::finish(int from) {
    if (loadingLabel) {
        loadingLabel->removeFromParent();
        loadingLabel = nullptr;
    }
    engine::log(" playsound %d%s", from, Config::getConfig()->musicOn ? "true" : "false");
    if (listener) listener->onLoadSuccess();
}
