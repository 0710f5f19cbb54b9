// The shared random engine, with distributions written out so that a seed gives the same numbers
// with every standard library.
#include "engine/core/Random.h"

#include <cstdlib>
#include <utility>

namespace ve {

void Random::seed(std::uint32_t seed) {
    engine().seed(seed);
    srand48(long(seed));
    std::srand(seed);
}

std::mt19937& Random::engine() {
    static std::mt19937 generator(5489u);
    return generator;
}

float Random::float01() {
    // 24 random bits give every float step of [0, 1) and never 1 itself.
    return float(engine()() >> 8) * (1.0f / 16777216.0f);
}

int Random::intRange(int min, int max) {
    if (min > max) std::swap(min, max);
    std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min)) + 1;
    std::uint64_t pick = (std::uint64_t(engine()()) * span) >> 32;
    return int(std::int64_t(min) + std::int64_t(pick));
}

float Random::floatRange(float min, float max) { return min + float01() * (max - min); }

float Random::minus1To1() { return floatRange(-1, 1); }

} // namespace ve
