// The dispatcher on its own, without a director: the asking order through long histories of
// adds, removals and re-adds (a board registers and drops a handler per piece), and a
// handler's registration surviving neither its own end nor the dispatcher's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;

namespace {
struct Probe : TouchDelegate {
    int id;
    bool claim;
    std::vector<int>* asked;
    Probe(int i, bool c, std::vector<int>* a) : id(i), claim(c), asked(a) {}
    bool onTouchBegan(Touch*) override {
        asked->push_back(id);
        return claim;
    }
    void onTouchEnded(Touch*) override { asked->push_back(1000 + id); }
};

// Who is asked, in order, when a finger goes down (and lifts again, so no touch stays
// claimed between two looks).
std::vector<int> askingOrder(TouchDispatcher& td, std::vector<int>& asked) {
    asked.clear();
    RefPtr<Touch> t(new Touch());
    t->release();
    t->setTouchInfo(0, Vec2(1, 1), true);
    td.dispatch(TouchDispatcher::Phase::Began, t.get());
    std::vector<int> began = asked;
    td.dispatch(TouchDispatcher::Phase::Ended, t.get());
    asked.clear();
    return began;
}
}  // namespace

TEST(TouchDispatcherTest, AskingOrderMatchesAModelThroughARandomHistory) {
    std::vector<int> asked;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 90; ++i) probes.push_back(std::make_unique<Probe>(i, false, &asked));
    struct Live {
        int id, priority;
        long order;
    };
    std::vector<Live> model;
    long order = 0;
    auto expected = [&] {
        std::vector<Live> m = model;
        std::sort(m.begin(), m.end(), [](const Live& a, const Live& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
        });
        std::vector<int> ids;
        for (const Live& l : m) ids.push_back(l.id);
        return ids;
    };
    auto live = [&](int id) {
        return std::find_if(model.begin(), model.end(), [&](const Live& l) { return l.id == id; });
    };
    TouchDispatcher td;
    std::mt19937 rng(13);
    // Mostly pieces at 0, a few popups and menus below and a layer above, as on a board.
    const int priorities[] = {0, 0, 0, 0, 0, 0, -128, -128, 5};
    for (int step = 0; step < 3000; ++step) {
        int id = static_cast<int>(rng() % probes.size());
        Probe* p = probes[static_cast<size_t>(id)].get();
        int what = static_cast<int>(rng() % 10);
        if (what < 5) {
            int priority = priorities[rng() % 9];
            td.addTargetedDelegate(p, priority, false);
            if (live(id) == model.end()) model.push_back({id, priority, order++});
        } else if (what < 9) {
            td.removeDelegate(p);
            if (auto it = live(id); it != model.end()) model.erase(it);
        } else {
            int priority = priorities[rng() % 9];
            td.setPriority(priority, p);
            if (auto it = live(id); it != model.end()) it->priority = priority;
        }
        ASSERT_EQ(td.hasDelegate(p), live(id) != model.end()) << "step " << step;
        if (step % 50 == 0) {
            ASSERT_EQ(askingOrder(td, asked), expected()) << "step " << step;
        }
    }
    EXPECT_EQ(askingOrder(td, asked), expected());
    td.removeAllDelegates();
    for (auto& p : probes) EXPECT_FALSE(td.hasDelegate(p.get()));
    EXPECT_TRUE(askingOrder(td, asked).empty());
    // Everything added again after a full clear is fresh: latest first.
    td.addTargetedDelegate(probes[3].get(), 0, false);
    td.addTargetedDelegate(probes[1].get(), 0, false);
    td.addTargetedDelegate(probes[2].get(), -128, false);
    EXPECT_EQ(askingOrder(td, asked), (std::vector<int>{2, 1, 3}));
}

TEST(TouchDispatcherTest, RemoveAndAddAgainDuringADispatchJoinsAsTheNewestAfterIt) {
    std::vector<int> asked;
    TouchDispatcher td;
    Probe a(1, false, &asked), b(2, false, &asked), c(3, false, &asked);
    struct Juggler : TouchDelegate {
        TouchDispatcher* td;
        TouchDelegate* victim;
        std::vector<int>* asked;
        bool onTouchBegan(Touch*) override {
            asked->push_back(9);
            td->removeDelegate(victim);
            td->addTargetedDelegate(victim, 0, false);
            td->removeDelegate(victim);
            td->addTargetedDelegate(victim, 0, false);
            return false;
        }
    } juggler;
    juggler.td = &td;
    juggler.victim = &a;
    juggler.asked = &asked;
    td.addTargetedDelegate(&a, 0, false);
    td.addTargetedDelegate(&b, 0, false);
    td.addTargetedDelegate(&c, 0, false);
    td.addTargetedDelegate(&juggler, -1, false);
    // a was taken out before its turn, and its new entry waits for the next touch.
    EXPECT_EQ(askingOrder(td, asked), (std::vector<int>{9, 3, 2}));
    td.removeDelegate(&juggler);
    EXPECT_EQ(askingOrder(td, asked), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(td.hasDelegate(&a));
}

TEST(TouchDispatcherTest, AHandlerThatEndsWhileRegisteredIsNeverAskedAgain) {
    std::vector<int> asked;
    TouchDispatcher td;
    Probe first(1, false, &asked);
    auto gone = std::make_unique<Probe>(2, false, &asked);
    Probe last(3, false, &asked);
    td.addTargetedDelegate(&first, 0, false);
    td.addTargetedDelegate(gone.get(), 0, false);
    td.addTargetedDelegate(&last, 0, false);
    gone.reset();
    EXPECT_EQ(askingOrder(td, asked), (std::vector<int>{3, 1}));
}

TEST(TouchDispatcherTest, ARegistrationOutlivesNeitherItsDispatcherNorACopy) {
    std::vector<int> asked;
    Probe p(1, true, &asked);
    {
        TouchDispatcher old;
        old.addTargetedDelegate(&p, 0, false);
        EXPECT_TRUE(old.hasDelegate(&p));
    }
    // A new dispatcher (perhaps at the old one's address) has never heard of it.
    auto fresh = std::make_unique<TouchDispatcher>();
    EXPECT_FALSE(fresh->hasDelegate(&p));
    fresh->addTargetedDelegate(&p, 0, false);
    EXPECT_EQ(askingOrder(*fresh, asked), (std::vector<int>{1}));

    Probe copy = p;
    EXPECT_FALSE(fresh->hasDelegate(&copy));
    EXPECT_TRUE(fresh->hasDelegate(&p));
    fresh->addTargetedDelegate(&copy, 0, false);
    fresh->removeDelegate(&p);
    EXPECT_EQ(askingOrder(*fresh, asked), (std::vector<int>{1}));
    EXPECT_FALSE(fresh->hasDelegate(&p));
    EXPECT_TRUE(fresh->hasDelegate(&copy));
}
