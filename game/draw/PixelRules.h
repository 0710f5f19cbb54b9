// The byte arithmetic of the blending rules, shared by the one-pixel operations and the batch walks so
// both give the same bytes.
#pragma once
#include <cstdint>

namespace pixelrules {

// init × keep + draw × weight in single precision, truncated towards zero; kept in 0..255 so that odd
// brush settings (a radius of 0, a point past the radius) cannot produce an out-of-range byte.
inline std::uint8_t blend(std::uint8_t init, std::uint8_t draw, float keep, float weight) {
    float v = float(init) * keep + float(draw) * weight;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return std::uint8_t(v);
}

inline void blendPixel(std::uint8_t* init, const std::uint8_t* draw, float keep, float weight) {
    for (int c = 0; c < 4; ++c) init[c] = blend(init[c], draw[c], keep, weight);
}

} // namespace pixelrules
