#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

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

// The dispatcher keeps its list in order as handlers come and go; whatever the history of
// adds, removals and priority changes, handlers are asked exactly as a from-scratch sort
// (priority, then the later registration first) would ask them.
TEST_F(SceneTest, AskingOrderFollowsPriorityThenLatestAddThroughAnyHistory) {
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Handler>> pool;
    for (int i = 0; i < 40; ++i) pool.push_back(std::make_unique<Handler>("h" + std::to_string(i), false, &log));
    struct Live {
        Handler* h;
        int priority;
        int order;
    };
    std::vector<Live> model;
    int order = 0;
    TouchDispatcher* td = director->getTouchDispatcher();
    auto expected = [&] {
        std::vector<Live> m = model;
        std::sort(m.begin(), m.end(), [](const Live& a, const Live& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
        });
        std::vector<std::string> names;
        for (const Live& l : m) names.push_back(l.h->name + ".began");
        return names;
    };
    auto check = [&](const char* step) {
        log.clear();
        director->dispatchTouch(0, 0, {1, 1});
        director->dispatchTouch(3, 0, {1, 1});
        EXPECT_EQ(log, expected()) << step;
    };
    // Few distinct priorities, so most handlers tie with others.
    const int priorities[] = {0, -128, 0, 5, 0, -128, 5, 0};
    for (int i = 0; i < 40; ++i) {
        int p = priorities[i % 8];
        td->addTargetedDelegate(pool[i].get(), p, false);
        model.push_back({pool[i].get(), p, order++});
    }
    check("after the adds");
    // Removals from the front, middle and back of equal-priority runs.
    for (int i : {0, 17, 39, 2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}) {
        td->removeDelegate(pool[i].get());
        std::erase_if(model, [&](const Live& l) { return l.h == pool[i].get(); });
    }
    check("after the removals");
    // A re-added handler counts as the latest of its priority.
    td->addTargetedDelegate(pool[17].get(), 0, false);
    model.push_back({pool[17].get(), 0, order++});
    td->setPriority(-128, pool[4].get());
    for (Live& l : model)
        if (l.h == pool[4].get()) l.priority = -128;
    check("after a re-add and a priority change");
    td->removeAllDelegates();
    model.clear();
    check("after removing everything");
}

// Changes made from inside a dispatch: a removed handler is skipped at once, an added one
// waits for the next touch, a priority change applies from the next touch; the rest of the
// current walk is untouched.
TEST_F(SceneTest, ChangesDuringADispatchKeepTheWalkAndApplyAfterIt) {
    std::vector<std::string> log;
    TouchDispatcher* td = director->getTouchDispatcher();
    Handler a("a", false, &log), b("b", false, &log), c("c", false, &log), late("late", false, &log);
    struct Meddler : TouchDelegate {
        TouchDispatcher* td;
        TouchDelegate *victim, *newcomer, *promoted;
        std::vector<std::string>* log;
        bool done = false;
        bool onTouchBegan(Touch*) override {
            log->push_back("meddler.began");
            if (!done) {
                done = true;
                td->removeDelegate(victim);
                td->addTargetedDelegate(newcomer, -1, false);
                td->setPriority(-5, promoted);
            }
            return false;
        }
    } meddler;
    meddler.td = td;
    meddler.victim = &b;
    meddler.newcomer = &late;
    meddler.promoted = &c;
    meddler.log = &log;
    td->addTargetedDelegate(&c, 0, false);
    td->addTargetedDelegate(&b, 0, false);
    td->addTargetedDelegate(&a, 0, false);
    td->addTargetedDelegate(&meddler, -2, false);
    director->dispatchTouch(0, 0, {1, 1});
    director->dispatchTouch(3, 0, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"meddler.began", "a.began", "c.began"}));
    log.clear();
    director->dispatchTouch(0, 1, {1, 1});
    director->dispatchTouch(3, 1, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"c.began", "meddler.began", "late.began", "a.began"}));
    EXPECT_FALSE(td->hasDelegate(&b));
}
