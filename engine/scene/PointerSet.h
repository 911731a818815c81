// A set of pointers in one flat table (open addressing, linear probing), for the scheduler's
// paused targets: every node that leaves the stage is added and soon removed again, which a
// node-based set pays for with an allocation each time. Grows, never shrinks.
//
// PointerCounts is the same table with a count per pointer, for the scheduler's "how many
// live entries does this target have": a node that is cleaned up asks it instead of walking
// every timer and update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PointerSet {
public:
    bool contains(const void* p) const {
        if (count_ == 0 || !p) return false;
        for (size_t i = slotOf(p);; i = (i + 1) & mask()) {
            if (slots_[i] == p) return true;
            if (!slots_[i]) return false;
        }
    }

    // Null is never a member.
    void insert(const void* p) {
        if (!p) return;
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        size_t i = slotOf(p);
        for (; slots_[i]; i = (i + 1) & mask()) {
            if (slots_[i] == p) return;
        }
        slots_[i] = p;
        ++count_;
    }

    void erase(const void* p) {
        if (count_ == 0 || !p) return;
        size_t i = slotOf(p);
        for (; slots_[i] != p; i = (i + 1) & mask()) {
            if (!slots_[i]) return;
        }
        // Backward-shift deletion: pull later members of the probe run into the hole, so a
        // lookup's first empty slot still means "absent" (no tombstones).
        for (size_t j = (i + 1) & mask(); slots_[j]; j = (j + 1) & mask()) {
            const size_t home = slotOf(slots_[j]);
            // Move slots_[j] into the hole at i unless its home lies cyclically in (i, j].
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = nullptr;
        --count_;
    }

    void clear() {
        for (const void*& s : slots_) s = nullptr;
        count_ = 0;
    }
    size_t size() const { return count_; }

private:
    size_t mask() const { return slots_.size() - 1; }
    size_t slotOf(const void* p) const {
        // Fibonacci hashing of the address; the low bits are alignment and say little.
        const uint64_t h = (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask();
    }
    void grow() {
        std::vector<const void*> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, nullptr);
        count_ = 0;
        for (const void* p : old) {
            if (p) insert(p);
        }
    }

    std::vector<const void*> slots_;
    size_t count_ = 0;
};

class PointerCounts {
public:
    // 0 for a pointer never added (and for null).
    unsigned count(const void* p) const {
        if (size_ == 0 || !p) return 0;
        for (size_t i = slotOf(p);; i = (i + 1) & mask()) {
            if (slots_[i].key == p) return slots_[i].count;
            if (!slots_[i].key) return 0;
        }
    }

    void add(const void* p) {
        if (!p) return;
        if ((size_ + 1) * 4 > slots_.size() * 3) grow();
        size_t i = slotOf(p);
        for (; slots_[i].key; i = (i + 1) & mask()) {
            if (slots_[i].key == p) {
                ++slots_[i].count;
                return;
            }
        }
        slots_[i] = {p, 1};
        ++size_;
    }

    // Takes one off p's count; p leaves the table at 0. Nothing for a pointer not in it.
    void remove(const void* p) {
        if (size_ == 0 || !p) return;
        size_t i = slotOf(p);
        for (; slots_[i].key != p; i = (i + 1) & mask()) {
            if (!slots_[i].key) return;
        }
        if (--slots_[i].count > 0) return;
        // Backward-shift deletion, as in PointerSet::erase.
        for (size_t j = (i + 1) & mask(); slots_[j].key; j = (j + 1) & mask()) {
            const size_t home = slotOf(slots_[j].key);
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --size_;
    }

    void clear() {
        for (Slot& s : slots_) s = {};
        size_ = 0;
    }
    // Pointers with a count above 0.
    size_t size() const { return size_; }

private:
    struct Slot {
        const void* key = nullptr;
        unsigned count = 0;
    };
    size_t mask() const { return slots_.size() - 1; }
    size_t slotOf(const void* p) const {
        const uint64_t h = (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask();
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        size_ = 0;
        for (const Slot& s : old) {
            if (!s.key) continue;
            size_t i = slotOf(s.key);
            while (slots_[i].key) i = (i + 1) & mask();
            slots_[i] = s;
            ++size_;
        }
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
};

}  // namespace engine
