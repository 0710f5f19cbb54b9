/*
 * Finds the widest vector level the processor supports and holds the cap, at first the highest
 * level, that level() compares with it on each call.
 */
#include "engine/core/CpuLevel.h"

namespace ve::cpu {

namespace detail {
std::atomic<Level> cap{Level::Avx512};
}

Level detect() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        return Level::Avx512;
    if (__builtin_cpu_supports("avx2")) return Level::Avx2;
#endif
    return Level::Sse2;
}

void capLevel(Level cap) { detail::cap.store(cap, std::memory_order_relaxed); }

} // namespace ve::cpu
