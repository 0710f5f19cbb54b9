#include "game/draw/PixelRows.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
// The 512-bit headers leave lanes undefined on purpose, which the compiler takes for uninitialised reads.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#define VELMORA_PIXEL_AVX512 1
#endif

namespace pixelrows {

#if defined(VELMORA_PIXEL_AVX512)
#define VELMORA_WIDE __attribute__((target("avx512f,avx512bw,avx512vl")))

bool hasWideRows() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl");
    return has;
}

namespace {

// Four pixels' bytes as sixteen floats, blended with each byte's own keep and weight: the products and
// the sum rounded to nearest one by one (the explicit rounding keeps the compiler from fusing them into a
// multiply-add, which the 512-bit processors have), then held to 0..255 when asked and truncated:
// blendPixel's steps. The result is in whole-number lanes.
VELMORA_WIDE inline __m512i coverSixteen(__m128i init, __m128i draw, __m512 keep, __m512 weight, bool clamp) {
    const __m512 a = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(init));
    const __m512 d = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(draw));
    constexpr int NEAREST = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    __m512 v = _mm512_add_round_ps(_mm512_mul_round_ps(a, keep, NEAREST), _mm512_mul_round_ps(d, weight, NEAREST), NEAREST);
    if (clamp) v = _mm512_min_ps(_mm512_max_ps(v, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
    return _mm512_cvttps_epi32(v);
}

// One clear step on 32 bytes in 16-bit lanes: (3a + 2d) × 13108 >> 16, as clearBlend.
VELMORA_WIDE inline __m256i clearThirtyTwo(__m256i init, __m256i draw) {
    const __m512i a = _mm512_cvtepu8_epi16(init);
    const __m512i d = _mm512_cvtepu8_epi16(draw);
    const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(a, _mm512_slli_epi16(a, 1)), _mm512_slli_epi16(d, 1));
    return _mm512_cvtepi16_epi8(_mm512_mulhi_epu16(sum, _mm512_set1_epi16(13108)));
}

} // namespace

VELMORA_WIDE void coverRun(std::uint8_t* to, const std::uint8_t* from, const float* keep, const float* weight,
                           std::int64_t n, bool clamp) {
    // Sixteen pixels a step, the last one to fifteen under a mask (masked lanes are neither read nor
    // written). The packs work within 128-bit lanes, each of which holds one pixel of each group of four:
    // the last shuffle puts the pixels back in order.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    for (std::int64_t p = 0; p < n; p += 16) {
        const std::int64_t left = n - p;
        __m512i v[4];
        if (left >= 16) {
            for (int g = 0; g < 4; ++g) {
                const std::int64_t q = p + 4 * g;
                v[g] = coverSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 4 * q)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * q)),
                                    _mm512_loadu_ps(keep + 4 * q), _mm512_loadu_ps(weight + 4 * q), clamp);
            }
        } else {
            for (int g = 0; g < 4; ++g) {
                const std::int64_t q = p + 4 * g;
                const std::int64_t pixels = std::min<std::int64_t>(std::max<std::int64_t>(left - 4 * g, 0), 4);
                const auto m = __mmask8((1u << pixels) - 1);
                const auto m4 = __mmask16((1u << (4 * pixels)) - 1);
                v[g] = coverSixteen(_mm_maskz_loadu_epi32(m, to + 4 * q), _mm_maskz_loadu_epi32(m, from + 4 * q),
                                    _mm512_maskz_loadu_ps(m4, keep + 4 * q), _mm512_maskz_loadu_ps(m4, weight + 4 * q), clamp);
            }
        }
        const __m512i bytes = _mm512_permutexvar_epi32(
            order, _mm512_packus_epi16(_mm512_packs_epi32(v[0], v[1]), _mm512_packs_epi32(v[2], v[3])));
        if (left >= 16)
            _mm512_storeu_si512(to + 4 * p, bytes);
        else
            _mm512_mask_storeu_epi32(to + 4 * p, __mmask16((1u << left) - 1), bytes);
    }
}

VELMORA_WIDE void clearRun(std::uint8_t* to, const std::uint8_t* from, std::int64_t bytes) {
    std::int64_t b = 0;
    for (; b + 32 <= bytes; b += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + b));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + b), clearThirtyTwo(a, d));
    }
    if (b < bytes) {
        const __mmask32 m = __mmask32((std::uint64_t(1) << (bytes - b)) - 1);
        const __m256i a = _mm256_maskz_loadu_epi8(m, to + b);
        const __m256i d = _mm256_maskz_loadu_epi8(m, from + b);
        _mm256_mask_storeu_epi8(to + b, m, clearThirtyTwo(a, d));
    }
}
#else
bool hasWideRows() { return false; }
void coverRun(std::uint8_t*, const std::uint8_t*, const float*, const float*, std::int64_t, bool) {}
void clearRun(std::uint8_t*, const std::uint8_t*, std::int64_t) {}
#endif

} // namespace pixelrows
