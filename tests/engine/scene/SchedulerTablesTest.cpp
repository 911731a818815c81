// The scheduler's helpers: the flat table of paused targets against a reference set through
// growth and removals in the middle of probe runs, and the insertion sort against
// std::stable_sort on lists nearly in order and badly shuffled.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/scene/NearlySorted.h"
#include "engine/scene/PointerSet.h"

using engine::PointerCounts;
using engine::PointerSet;

TEST(PointerSet, AgreesWithAReferenceSetThroughGrowthAndRemovals) {
    // Addresses 16 bytes apart, as nodes' are; many share probe runs once the table fills.
    std::vector<char> arena(16 * 3000);
    auto ptr = [&](size_t i) { return static_cast<const void*>(&arena[16 * i]); };
    std::mt19937 rng(11);
    PointerSet set;
    std::unordered_set<const void*> model;
    for (int op = 0; op < 200000; ++op) {
        // A small range early (dense collisions), the whole range later (growth).
        const size_t range = op < 50000 ? 200 : 3000;
        const void* p = ptr(rng() % range);
        switch (rng() % 3) {
            case 0:
            case 1:
                if (op < 150000) {
                    set.insert(p);
                    model.insert(p);
                } else {
                    set.erase(p);
                    model.erase(p);
                }
                break;
            default:
                set.erase(p);
                model.erase(p);
        }
        if (op % 997 == 0) {
            ASSERT_EQ(set.size(), model.size()) << "after operation " << op;
            for (size_t i = 0; i < range; ++i) ASSERT_EQ(set.contains(ptr(i)), model.count(ptr(i)) == 1) << i;
        }
    }
    set.insert(nullptr);
    EXPECT_FALSE(set.contains(nullptr));
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(ptr(1)));
}

TEST(PointerCounts, AgreesWithAReferenceMapThroughGrowthAndRemovals) {
    std::vector<char> arena(16 * 2000);
    auto ptr = [&](size_t i) { return static_cast<const void*>(&arena[16 * i]); };
    std::mt19937 rng(7);
    PointerCounts counts;
    std::unordered_map<const void*, unsigned> model;
    for (int op = 0; op < 200000; ++op) {
        const size_t range = op < 50000 ? 150 : 2000;
        const void* p = ptr(rng() % range);
        // More adds than removes first (growth, counts above 1), then mostly removes.
        if (rng() % 4 < (op < 120000 ? 3u : 1u)) {
            counts.add(p);
            ++model[p];
        } else {
            counts.remove(p);
            if (auto it = model.find(p); it != model.end() && --it->second == 0) model.erase(it);
        }
        if (op % 997 == 0) {
            ASSERT_EQ(counts.size(), model.size()) << "after operation " << op;
            for (size_t i = 0; i < range; ++i) {
                auto it = model.find(ptr(i));
                ASSERT_EQ(counts.count(ptr(i)), it == model.end() ? 0u : it->second) << i;
            }
        }
    }
    counts.add(nullptr);
    EXPECT_EQ(counts.count(nullptr), 0u);
    counts.clear();
    EXPECT_EQ(counts.size(), 0u);
    EXPECT_EQ(counts.count(ptr(1)), 0u);
}

TEST(NearlySorted, GivesStableSortsResultOnEveryShapeOfList) {
    using Item = std::pair<int, int>;  // (key, original position): keys repeat, to see stability
    auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
    std::mt19937 rng(5);
    struct Shape {
        const char* name;
        int size;
        int displaced;  // items moved to a random place; -1 = shuffled throughout
    };
    const std::vector<Shape> shapes = {
        {"empty", 0, 0},          {"one", 1, 0},           {"sorted", 100, 0},
        {"one appended", 100, 1}, {"a few moved", 300, 5}, {"shuffled", 500, -1},
        {"reversed", 400, -2},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        std::vector<Item> items;
        for (int i = 0; i < s.size; ++i) items.push_back({i / 3, i});
        if (s.displaced == -1) std::shuffle(items.begin(), items.end(), rng);
        if (s.displaced == -2) std::reverse(items.begin(), items.end());
        for (int k = 0; k < s.displaced; ++k) items[rng() % items.size()].first = static_cast<int>(rng() % 200);
        for (size_t i = 0; i < items.size(); ++i) items[i].second = static_cast<int>(i);
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(), byKey);
        engine::sortNearlySorted(items.begin(), items.end(), byKey);
        EXPECT_EQ(items, expected);
    }
}
