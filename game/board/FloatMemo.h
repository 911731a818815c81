// A remembered pure float function: the answers of the last calls, by the argument's bits.
//
// The board's animations run many copies of one curve over the same values (every frame
// adds the same frame time to each clock, so every pop-up, and every fall of one length,
// passes the same progress values), and a library call such as powf or sinf costs more than
// the look-up. The answer is the function's own earlier answer for those very bits, so a
// hit gives exactly what the call would. Only for functions whose answer depends on the
// argument alone; main thread only.
#pragma once
#include <array>
#include <bit>
#include <cstdint>

template <float (*F)(float)>
class FloatMemo {
public:
    static float of(float x) {
        const uint32_t bits = std::bit_cast<uint32_t>(x);
        Slot& s = slots_[(bits * 0x9E3779B1u) >> (32 - kSlotBits)];
        if (s.bits != bits) {
            s.bits = bits;
            s.value = F(x);
        }
        return s.value;
    }

private:
    static constexpr int kSlotBits = 9;
    struct Slot {
        uint32_t bits;
        float value;
    };
    // Every slot starts out holding the answer for +0, so none needs a mark of its own.
    static std::array<Slot, 1u << kSlotBits> empty() {
        std::array<Slot, 1u << kSlotBits> slots;
        slots.fill(Slot{0, F(0.0f)});
        return slots;
    }
    static inline std::array<Slot, 1u << kSlotBits> slots_ = empty();
};
