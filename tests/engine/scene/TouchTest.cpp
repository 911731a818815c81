#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;
using enginetest::SceneTest;

namespace {
struct Handler : TouchDelegate {
    std::string name;
    bool claim;
    std::vector<std::string>* log;
    Handler(std::string n, bool c, std::vector<std::string>* l) : name(std::move(n)), claim(c), log(l) {}
    bool onTouchBegan(Touch*) override { log->push_back(name + ".began"); return claim; }
    void onTouchMoved(Touch*) override { log->push_back(name + ".moved"); }
    void onTouchEnded(Touch*) override { log->push_back(name + ".ended"); }
};
}  // namespace

TEST_F(SceneTest, TouchPriorityOrderAndSwallowing) {
    std::vector<std::string> log;
    Handler piece1("p1", false, &log), piece2("p2", true, &log), popup("popup", true, &log), menu("menu", false, &log);
    TouchDispatcher* td = director->getTouchDispatcher();
    td->addTargetedDelegate(&piece1, 0, false);
    td->addTargetedDelegate(&piece2, 0, false);
    td->addTargetedDelegate(&popup, -128, true);
    td->addTargetedDelegate(&menu, -128, true);  // registered later: asked first
    director->dispatchTouch(0, 0, {10, 10});
    director->dispatchTouch(1, 0, {12, 10});
    director->dispatchTouch(2, 0, {12, 10});
    // The popup claims and swallows: the pieces never hear of the touch.
    EXPECT_EQ(log, (std::vector<std::string>{"menu.began", "popup.began", "popup.moved", "popup.ended"}));

    log.clear();
    td->removeDelegate(&popup);
    td->removeDelegate(&menu);
    director->dispatchTouch(0, 0, {10, 10});
    director->dispatchTouch(2, 0, {10, 10});
    // Non-swallowing pieces: everyone is asked, only the claimer gets the end.
    EXPECT_EQ(log, (std::vector<std::string>{"p2.began", "p1.began", "p2.ended"}));
}

TEST_F(SceneTest, HandlerRemovedDuringDispatchIsNotCalledAgain) {
    std::vector<std::string> log;
    TouchDispatcher* td = director->getTouchDispatcher();
    Handler later("later", true, &log);
    struct Remover : TouchDelegate {
        TouchDispatcher* td;
        TouchDelegate* victim;
        bool onTouchBegan(Touch*) override { td->removeDelegate(victim); return false; }
    } remover;
    remover.td = td;
    remover.victim = &later;
    td->addTargetedDelegate(&later, 1, false);
    td->addTargetedDelegate(&remover, 0, false);
    director->dispatchTouch(0, 0, {0, 0});
    director->dispatchTouch(2, 0, {0, 0});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(td->hasDelegate(&later));
}

TEST_F(SceneTest, LayerRegistersOnEnterAndBackKeyReachesIt) {
    struct Probe : Layer {
        int touches = 0, backs = 0;
        bool onTouchBegan(Touch*) override { ++touches; return true; }
        void keyBackClicked() override { ++backs; }
    };
    auto* layer = new Probe();
    layer->init();
    layer->autorelease();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    director->dispatchTouch(0, 0, {1, 1});
    EXPECT_EQ(layer->touches, 0);  // not on stage
    scene->addChild(layer);
    director->dispatchTouch(0, 1, {1, 1});
    director->dispatchBackKey();
    EXPECT_EQ(layer->touches, 1);
    EXPECT_EQ(layer->backs, 1);
    layer->removeFromParent();
    director->dispatchTouch(0, 2, {1, 1});
    director->dispatchBackKey();
    EXPECT_EQ(layer->backs, 1);
}
