// How wide the processor's vector registers are, for code with paths wider than the build targets (it
// targets older processors too), checked at run time. Tests cap the level to run the narrower paths on a
// wider processor; the director's reset lifts the cap.
#pragma once
#include <atomic>

namespace ve::cpu {

enum class Level {
    Sse2,    // what every x86-64 build targets
    Avx2,    // 256-bit registers
    Avx512,  // 512-bit ones, with their byte and word (BW) and shorter-register (VL) forms
};

Level detect();

namespace detail {
extern std::atomic<Level> cap;
}

// What the processor has, or the cap when it is lower. Cheap enough for every row drawn.
inline Level level() {
    static const Level detected = detect();
    const Level cap = detail::cap.load(std::memory_order_relaxed);
    return cap < detected ? cap : detected;
}
inline bool has(Level wanted) { return level() >= wanted; }

// Level::Avx512 lifts the cap.
void capLevel(Level cap);

} // namespace ve::cpu
