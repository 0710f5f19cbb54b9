// The shared random engine. Seeded once at start-up (from the clock, or from --seed for repeatable runs);
// the C library's drand48 family is seeded alongside so game code using either stays repeatable.
#pragma once
#include <cstdint>
#include <random>

namespace ve {

class Random {
public:
    static void seed(std::uint32_t seed);
    static std::mt19937& engine();
    // Uniform in [0, 1).
    static float float01();
    // Uniform integer in [min, max], both included.
    static int intRange(int min, int max);
    // Uniform in [min, max).
    static float floatRange(float min, float max);
    // Uniform in [-1, 1), the usual variance factor.
    static float minus1To1();
};

} // namespace ve
