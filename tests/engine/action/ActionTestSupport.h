// Shared set-up for the action tests: a director with a running scene and one node on it,
// stepped frame by frame; plus a probe action that records how it is driven.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace actiontest {

constexpr float kFrame = 1.0f / 30;

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->setFrameSize(640, 960);
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        node = engine::Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::instance().drain();
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }
    // A call-back that appends `name` to `events`.
    engine::CallFunc* note(const std::string& name) {
        return engine::CallFunc::create([this, name] { events.push_back(name); });
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
    std::vector<std::string> events;
};

// An interval action that records its start, its update(1) and its stop into an event list,
// and every progress it was given.
class Probe : public engine::ActionInterval {
public:
    static Probe* create(float duration, std::vector<std::string>* events, std::string name) {
        return engine::createAutoreleased<Probe>(duration, events, std::move(name));
    }
    bool init(float duration, std::vector<std::string>* events, std::string name) {
        events_ = events;
        name_ = std::move(name);
        return initWithDuration(duration);
    }
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        events_->push_back(name_ + " start");
    }
    void update(float t) override {
        progress.push_back(t);
        if (t == 1) events_->push_back(name_ + " end");
    }
    void stop() override {
        events_->push_back(name_ + " stop");
        ActionInterval::stop();
    }

    std::vector<float> progress;

private:
    std::vector<std::string>* events_ = nullptr;
    std::string name_;
};

}  // namespace actiontest
