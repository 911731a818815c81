// Chooses the kernel table once, by what the CPU reports, not by what the compiler assumed.
#include "engine/backend/SpanKernels.h"

#include <cstring>
#include <initializer_list>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define PQ_X86_KERNELS 1
#endif

namespace engine::raster {

// A const at namespace scope is private to its file unless declared extern, so these declarations
// let tables defined elsewhere link here.
extern const Kernels kScalarKernels;
#if PQ_X86_KERNELS
extern const Kernels kSse2Kernels;
extern const Kernels kAvx2Kernels;
#endif

namespace {
bool cpuHasAvx2() {
#if PQ_X86_KERNELS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
}  // namespace

const Kernels* kernelsNamed(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "scalar") == 0) return &kScalarKernels;
#if PQ_X86_KERNELS
    if (std::strcmp(name, "sse2") == 0) return &kSse2Kernels;
    if (std::strcmp(name, "avx2") == 0) return cpuHasAvx2() ? &kAvx2Kernels : nullptr;
#endif
    return nullptr;
}

const Kernels& bestKernels() {
    static const Kernels* best = [] {
        // Fastest first; without the x86 kernels both names give null and the scalar table is
        // used.
        for (const char* name : {"avx2", "sse2"})
            if (const Kernels* k = kernelsNamed(name)) return k;
        return &kScalarKernels;
    }();
    return *best;
}

uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto mul = [a](uint32_t c) {
        // Divides by 255, rounded to nearest, without a division: c = 255 and a = 128 give t =
        // 32768, then (32768 + 128) >> 8 = 128, so full colour comes out equal to alpha.
        uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return mul(r) | (mul(g) << 8) | (mul(b) << 16) | (uint32_t(a) << 24);
}

}  // namespace engine::raster
