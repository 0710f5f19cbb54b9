// The byte arithmetic of the blending rules, shared by the one-pixel operations and the batch walks so
// both give the same bytes.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/core/CpuLevel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_PIXEL_AVX2 1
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
    const __m128 keeps = _mm_loadu_ps(keep), weights = _mm_loadu_ps(weight);
    const __m128 k[4] = {_mm_shuffle_ps(keeps, keeps, 0x00), _mm_shuffle_ps(keeps, keeps, 0x55),
                         _mm_shuffle_ps(keeps, keeps, 0xAA), _mm_shuffle_ps(keeps, keeps, 0xFF)};
    const __m128 w[4] = {_mm_shuffle_ps(weights, weights, 0x00), _mm_shuffle_ps(weights, weights, 0x55),
                         _mm_shuffle_ps(weights, weights, 0xAA), _mm_shuffle_ps(weights, weights, 0xFF)};
    __m128i out[4];
    for (int j = 0; j < 4; ++j) {
        __m128 v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(aw[j]), k[j]), _mm_mul_ps(_mm_cvtepi32_ps(bw[j]), w[j]));
        v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        out[j] = _mm_cvttps_epi32(v);
    }
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(init), bytes);
#else
    for (int j = 0; j < 4; ++j) blendPixel(init + 4 * j, draw + 4 * j, keep[j], weight[j]);
#endif
}

#if defined(VELMORA_PIXEL_AVX2)
// blendFourPixelsVector on eight pixels in 256-bit registers, for processors that have them (the build
// targets older ones): single-precision products and sum as before, no fused multiply-add, so the same
// bytes.
__attribute__((target("avx2"))) inline void blendEightPixelsAvx2(std::uint8_t* init, const std::uint8_t* draw,
                                                                  const float* keep, const float* weight) {
    // Two pixels a register: lanes 0-3 take the first one's keep, 4-7 the second's.
    const __m256i pairs = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    __m256i out[4];
    for (int j = 0; j < 4; ++j) {
        const __m256 a = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(init + 8 * j))));
        const __m256 b = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(draw + 8 * j))));
        const __m256 k = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(keep + 2 * j)))), pairs);
        const __m256 w = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight + 2 * j)))), pairs);
        __m256 v = _mm256_add_ps(_mm256_mul_ps(a, k), _mm256_mul_ps(b, w));
        v = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
        out[j] = _mm256_cvttps_epi32(v);
    }
    // The packs work within 128-bit halves, leaving the pixels in the order 0 2 4 6 1 3 5 7.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(out[0], out[1]), _mm256_packs_epi32(out[2], out[3]));
    const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(init), ordered);
}
#endif

// blendFourPixelsVector on eight neighbouring pixels, at once where the processor allows.
inline void blendEightPixels(std::uint8_t* init, const std::uint8_t* draw, const float* keep, const float* weight) {
#if defined(VELMORA_PIXEL_AVX2)
    if (ve::cpu::has(ve::cpu::Level::Avx2)) {
        blendEightPixelsAvx2(init, draw, keep, weight);
        return;
    }
#endif
    blendFourPixelsVector(init, draw, keep, weight);
    blendFourPixelsVector(init + 16, draw + 16, keep + 4, weight + 4);
}

// The clear rule's blend(init, draw, 0.6f, 0.4f) in whole numbers: floor((3·init + 2·draw) / 5), the
// division done as a multiply and shift. The same byte for every pair of bytes, and it vectorises.
inline std::uint8_t clearBlend(std::uint8_t init, std::uint8_t draw) {
    // The sum fits 16 bits, so the multiply is a 16-bit one keeping the high half.
    const auto sum = std::uint16_t(3u * init + 2u * draw);
    return std::uint8_t((std::uint32_t(sum) * 13108u) >> 16);
}

// clearBlend over `bytes` bytes, sixteen at a time in 16-bit lanes where there are SSE2 registers (the
// multiply keeping the high half is one instruction there).
inline void clearBlendRow(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::int64_t bytes) {
    std::int64_t b = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), fifth = _mm_set1_epi16(13108);
    auto half = [&](__m128i a, __m128i d) {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(a, _mm_slli_epi16(a, 1)), _mm_slli_epi16(d, 1));
        return _mm_mulhi_epu16(sum, fifth);
    };
    for (; b + 16 <= bytes; b += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + b));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + b));
        const __m128i lo = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + b), _mm_packus_epi16(lo, hi));
    }
    // A run's last two pixels, then its last one, in the low lanes, rather than byte by byte.
    if (b + 8 <= bytes) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to + b));
        const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + b));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + b), _mm_packus_epi16(half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(d, zero)), zero));
        b += 8;
    }
    if (b + 4 <= bytes) {
        std::int32_t initWord, drawWord;
        std::memcpy(&initWord, to + b, 4);
        std::memcpy(&drawWord, from + b, 4);
        const __m128i a = _mm_cvtsi32_si128(initWord), d = _mm_cvtsi32_si128(drawWord);
        const std::int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(d, zero)), zero));
        std::memcpy(to + b, &word, 4);
        b += 4;
    }
#endif
    for (; b < bytes; ++b) to[b] = clearBlend(to[b], from[b]);
}

} // namespace pixelrules
