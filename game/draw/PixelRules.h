// The byte arithmetic of the blending rules, shared by the one-pixel operations and the batch walks so
// both give the same bytes.
#pragma once
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// blendPixel on all four bytes at once in vector registers where there are SSE2 ones: the same
// single-precision products and sum per byte, then held to 0..255 and truncated, so the same bytes.
inline void blendPixelVector(std::uint8_t* init, const std::uint8_t* draw, float keep, float weight) {
#if defined(__SSE2__)
    std::int32_t initWord, drawWord;
    std::memcpy(&initWord, init, 4);
    std::memcpy(&drawWord, draw, 4);
    const __m128i zero = _mm_setzero_si128();
    auto floats = [zero](std::int32_t word) {
        const __m128i bytes = _mm_cvtsi32_si128(word);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    };
    __m128 v = _mm_add_ps(_mm_mul_ps(floats(initWord), _mm_set1_ps(keep)), _mm_mul_ps(floats(drawWord), _mm_set1_ps(weight)));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    __m128i out = _mm_cvttps_epi32(v);
    out = _mm_packus_epi16(_mm_packs_epi32(out, out), zero);
    const std::int32_t word = _mm_cvtsi128_si32(out);
    std::memcpy(init, &word, 4);
#else
    blendPixel(init, draw, keep, weight);
#endif
}

// blendPixelVector on four neighbouring pixels, each with its own keep and weight.
inline void blendFourPixelsVector(std::uint8_t* init, const std::uint8_t* draw, const float* keep, const float* weight) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(init));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(draw));
    const __m128i aLo = _mm_unpacklo_epi8(a, zero), aHi = _mm_unpackhi_epi8(a, zero);
    const __m128i bLo = _mm_unpacklo_epi8(b, zero), bHi = _mm_unpackhi_epi8(b, zero);
    const __m128i aw[4] = {_mm_unpacklo_epi16(aLo, zero), _mm_unpackhi_epi16(aLo, zero), _mm_unpacklo_epi16(aHi, zero),
                           _mm_unpackhi_epi16(aHi, zero)};
    const __m128i bw[4] = {_mm_unpacklo_epi16(bLo, zero), _mm_unpackhi_epi16(bLo, zero), _mm_unpacklo_epi16(bHi, zero),
                           _mm_unpackhi_epi16(bHi, zero)};
    __m128i out[4];
    for (int j = 0; j < 4; ++j) {
        __m128 v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(aw[j]), _mm_set1_ps(keep[j])),
                              _mm_mul_ps(_mm_cvtepi32_ps(bw[j]), _mm_set1_ps(weight[j])));
        v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        out[j] = _mm_cvttps_epi32(v);
    }
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(init), bytes);
#else
    for (int j = 0; j < 4; ++j) blendPixel(init + 4 * j, draw + 4 * j, keep[j], weight[j]);
#endif
}

// The clear rule's blend(init, draw, 0.6f, 0.4f) in whole numbers: floor((3·init + 2·draw) / 5), the
// division done as a multiply and shift. The same byte for every pair of bytes, and it vectorises.
inline std::uint8_t clearBlend(std::uint8_t init, std::uint8_t draw) {
    // The sum fits 16 bits, so the multiply is a 16-bit one keeping the high half.
    const auto sum = std::uint16_t(3u * init + 2u * draw);
    return std::uint8_t((std::uint32_t(sum) * 13108u) >> 16);
}

} // namespace pixelrules
