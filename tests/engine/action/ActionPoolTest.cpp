// Recycled action memory: blocks never overlap whatever the mix of sizes, freed blocks are
// handed out again, part arrays build and destroy their elements, and an action freed while
// new ones are being made (from inside its own call-back) leaves the new ones intact.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/action/ActionPool.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::Probe;
using Strings = std::vector<std::string>;

namespace {
struct Block {
    unsigned char* p;
    size_t size;
    unsigned char fill;
};

bool intact(const Block& b) {
    for (size_t i = 0; i < b.size; ++i) {
        if (b.p[i] != b.fill) return false;
    }
    return true;
}
}  // namespace

// Random sizes around every class edge and beyond the pooled range, enough of them to need
// fresh chunks, freed and taken again in random order: each live block keeps its own bytes.
TEST(ActionPool, BlocksOfAnySizeNeverOverlap) {
    std::mt19937 rng(7);
    const std::vector<size_t> edges = {1, 15, 16, 17, 31, 32, 33, 100, 255, 256, 257, 511, 512, 513, 2000};
    std::vector<Block> live;
    unsigned char next = 1;
    auto take = [&] {
        size_t size = edges[rng() % edges.size()];
        auto* p = static_cast<unsigned char*>(actionpool::allocate(size));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
        std::memset(p, next, size);
        live.push_back({p, size, next});
        next = static_cast<unsigned char>(next % 250 + 1);
    };
    for (int i = 0; i < 3000; ++i) take();  // several chunks' worth
    for (int round = 0; round < 20; ++round) {
        for (size_t i = 0; i < live.size() / 2; ++i) {
            size_t k = rng() % live.size();
            ASSERT_TRUE(intact(live[k])) << "block of " << live[k].size << " bytes was overwritten";
            actionpool::deallocate(live[k].p, live[k].size);
            live[k] = live.back();
            live.pop_back();
        }
        while (live.size() < 3000) take();
    }
    for (const Block& b : live) {
        ASSERT_TRUE(intact(b)) << "block of " << b.size << " bytes was overwritten";
        actionpool::deallocate(b.p, b.size);
    }
}

TEST(ActionPool, AFreedBlockIsTakenAgainBySizesOfItsClassOnly) {
    if (!actionpool::recycles()) {
        // The sanitizer build hands every block to the heap, so that use after free shows.
        void* p = actionpool::allocate(40);
        actionpool::deallocate(p, 40);
        return;
    }
    void* a = actionpool::allocate(40);
    actionpool::deallocate(a, 40);
    void* b = actionpool::allocate(48);  // same 16-byte class
    EXPECT_EQ(b, a);
    void* c = actionpool::allocate(40);  // the list is empty again: a fresh block
    EXPECT_NE(c, a);
    actionpool::deallocate(c, 40);
    void* d = actionpool::allocate(64);  // another class does not get the freed 48
    EXPECT_NE(d, c);
    actionpool::deallocate(d, 64);
    actionpool::deallocate(b, 48);
}

namespace {
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    explicit Counted(int v) : value(v) { ++alive; }
    Counted(const Counted& o) : value(o.value) { ++alive; }
    ~Counted() { --alive; }
    int value = 5;
};
}  // namespace

TEST(ActionPool, PartArraysMakeAndDestroyTheirElements) {
    {
        actionpool::PooledArray<Counted> parts;
        ASSERT_TRUE(parts.reset(3));
        EXPECT_EQ(Counted::alive, 3);
        EXPECT_EQ(parts.size(), 3u);
        parts[2].value = 9;
        ASSERT_TRUE(parts.reset(40));  // above the pooled size: from the heap
        EXPECT_EQ(Counted::alive, 40);
        EXPECT_EQ(parts[2].value, 5);
        ASSERT_TRUE(parts.reset(0));
        EXPECT_EQ(Counted::alive, 0);
        ASSERT_TRUE(parts.reset(2));
        // Made in place, in order, replacing what was there.
        std::vector<size_t> order;
        ASSERT_TRUE(parts.assign(4, [&](size_t i) {
            order.push_back(i);
            return Counted(static_cast<int>(10 * i));
        }));
        EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
        EXPECT_EQ(Counted::alive, 4);
        EXPECT_EQ(parts[3].value, 30);
        ASSERT_TRUE(parts.assign(0, [](size_t) { return Counted(); }));
        EXPECT_EQ(Counted::alive, 0);
        ASSERT_TRUE(parts.assign(50, [](size_t i) { return Counted(static_cast<int>(i)); }));  // from the heap
        EXPECT_EQ(parts[49].value, 49);
    }
    EXPECT_EQ(Counted::alive, 0);
}

// A call-back ends the very sequence it is part of and a sibling action (whose memory goes
// back at once), then builds and runs new sequences of like shapes, which may land in just
// that memory. The old sequence must do nothing more, every new one must run whole, and
// later frames must find nothing mixed up.
TEST_F(ActionTest, ActionsMadeWhileTheirPredecessorsGoRunWhole) {
    std::vector<Node*> pieces;
    auto rebuild = CallFuncN::create([this, &pieces](Node* n) {
        events.push_back("rebuild");
        n->stopAllActions();
        for (int i = 0; i < 20; ++i) {
            Node* piece = Node::create();
            scene->addChild(piece);
            pieces.push_back(piece);
            piece->runAction(Sequence::create({EaseIn::create(MoveBy::create(0.1f, Vec2(1, 0)), 1.5f), note("step")}));
        }
        n->runAction(MoveBy::create(0.1f, Vec2(0, 7)));
    });
    RefPtr<Probe> after(Probe::create(0.1f, &events, "after"));
    node->runAction(Sequence::create({DelayTime::create(0.05f), rebuild, after.get(), note("old end")}));
    node->runAction(MoveBy::create(5, Vec2(100, 0)));
    frames(2);
    EXPECT_EQ(events, Strings{"rebuild"});
    const Vec2 stoppedAt = node->getPosition();
    frames(10);
    EXPECT_EQ(std::count(events.begin(), events.end(), "step"), 20);
    EXPECT_TRUE(after->progress.empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), "old end"), 0);
    EXPECT_EQ(node->getPosition(), stoppedAt + Vec2(0, 7));
    for (Node* piece : pieces) {
        EXPECT_EQ(piece->getPosition(), Vec2(1, 0));
        EXPECT_EQ(piece->numberOfRunningActions(), 0u);
    }
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // Everything of that burst is freed now; a second round reuses the memory, nested.
    events.clear();
    node->setPosition(Vec2());
    node->runAction(Sequence::create({Spawn::create({MoveBy::create(0.1f, Vec2(0, 3)), note("spawned")}),
                                      Sequence::create({note("inner"), DelayTime::create(0.1f)}), note("outer")}));
    frames(8);
    EXPECT_EQ(events, (Strings{"spawned", "inner", "outer"}));
    EXPECT_EQ(node->getPosition(), Vec2(0, 3));
}
