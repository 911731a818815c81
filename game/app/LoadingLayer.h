// Loads a list of pictures into the texture cache in the background behind a "Loading..."
// label and tells its listener once every request has completed.
// Watch out: a path listed twice is requested twice and counted twice, so the counts still
// meet; a list that is all cached (or empty) finishes inside loadingStart.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Scene.h"

namespace engine {
class LabelTTF;
class Texture2D;
}  // namespace engine
class LoadingListener;

class LoadingLayer : public engine::Layer {
public:
    static LoadingLayer* create() { return engine::createAutoreleased<LoadingLayer>(); }
    bool init() override;
    void setListener(LoadingListener* l) { listener = l; }
    void loadingStart(std::vector<std::string> files);
    void loadingCallBack(engine::Texture2D* texture);

    LoadingListener* listener = nullptr;
    engine::LabelTTF* loadingLabel = nullptr;
    int totalCount = 0;
    int loadedCount = 0;

private:
    void finish(int from);
};
