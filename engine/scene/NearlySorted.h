// Sorting for lists that are almost always in order already (a node's children after a
// child was added or moved, the scheduler's updates after one was added): an insertion sort,
// which costs a pass and no allocation, with a fall-back for lists that turn out to be
// badly shuffled. Stable, like the std::stable_sort it replaces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace engine {

template <class It, class Less>
void sortNearlySorted(It first, It last, Less less) {
    const auto n = std::distance(first, last);
    if (n < 2) return;
    auto budget = 8 * n + 64;  // element moves before giving up on insertion
    for (It i = std::next(first); i != last; ++i) {
        if (!less(*i, *std::prev(i))) continue;
        auto v = std::move(*i);
        It hole = i;
        do {
            *hole = std::move(*std::prev(hole));
            --hole;
        } while (hole != first && less(v, *std::prev(hole)) && --budget > 0);
        *hole = std::move(v);
        if (budget <= 0) {
            std::stable_sort(first, last, less);
            return;
        }
    }
}

}  // namespace engine
