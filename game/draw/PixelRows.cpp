#include "game/draw/PixelRows.h"

#include <algorithm>

#include "engine/core/CpuLevel.h"

#if defined(__x86_64__) && defined(__GNUC__)
// The 512-bit headers leave lanes undefined on purpose, which the compiler takes for uninitialised reads.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#define VELMORA_PIXEL_AVX512 1
#endif

namespace pixelrows {

#if defined(VELMORA_PIXEL_AVX512)
#define VELMORA_WIDE __attribute__((target("avx512f,avx512bw,avx512vl")))

bool hasWideRows() { return ve::cpu::has(ve::cpu::Level::Avx512); }

namespace {

// One byte of each of sixteen pixels (byte SHIFT / 8 of every 32-bit lane) blended with each pixel's
// keep and weight: the products and the sum rounded to nearest one by one (the explicit rounding keeps the
// compiler from fusing them into a multiply-add, which the 512-bit processors have), then held to 0..255
// when asked and truncated: blendPixel's steps. The result is in whole-number lanes.
template <int SHIFT>
VELMORA_WIDE inline __m512i coverByte(__m512i init, __m512i draw, __m512 keep, __m512 weight, bool clamp) {
    // The byte to the bottom of its lane, the rest cleared: one step for each byte.
    __m512i a, d;
    if constexpr (SHIFT == 0) {
        a = _mm512_and_si512(init, _mm512_set1_epi32(0xFF)), d = _mm512_and_si512(draw, _mm512_set1_epi32(0xFF));
    } else if constexpr (SHIFT == 24) {
        a = _mm512_srli_epi32(init, 24), d = _mm512_srli_epi32(draw, 24);
    } else {
        // Byte SHIFT / 8 of each lane of four to the lane's bottom, 0x80 clearing the others.
        const __m512i byteOf = _mm512_add_epi8(
            _mm512_set4_epi32(int(0x8080800Cu), int(0x80808008u), int(0x80808004u), int(0x80808000u)),
            _mm512_set1_epi32(SHIFT / 8));
        a = _mm512_shuffle_epi8(init, byteOf), d = _mm512_shuffle_epi8(draw, byteOf);
    }
    constexpr int NEAREST = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    __m512 v = _mm512_add_round_ps(_mm512_mul_round_ps(_mm512_cvtepi32_ps(a), keep, NEAREST),
                                   _mm512_mul_round_ps(_mm512_cvtepi32_ps(d), weight, NEAREST), NEAREST);
    if (clamp) v = _mm512_min_ps(_mm512_max_ps(v, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
    return _mm512_slli_epi32(_mm512_cvttps_epi32(v), SHIFT);
}

// Sixteen pixels under a mask of the lanes to read and write (masked lanes are neither).
VELMORA_WIDE inline void coverSixteen(std::uint8_t* to, const std::uint8_t* from, const float* keep, const float* weight,
                                      __mmask16 m, bool clamp) {
    const __m512i a = _mm512_maskz_loadu_epi32(m, to), d = _mm512_maskz_loadu_epi32(m, from);
    const __m512 k = _mm512_maskz_loadu_ps(m, keep), w = _mm512_maskz_loadu_ps(m, weight);
    // Each byte's result is below 256, so the four shifted results do not overlap.
    const __m512i low = _mm512_ternarylogic_epi32(coverByte<0>(a, d, k, w, clamp), coverByte<8>(a, d, k, w, clamp),
                                                  coverByte<16>(a, d, k, w, clamp), 0xFE);
    _mm512_mask_storeu_epi32(to, m, _mm512_or_si512(low, coverByte<24>(a, d, k, w, clamp)));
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
    // Each pixel's four bytes stay in its 32-bit lane, worked one byte at a time, so a pixel's keep and
    // weight are one lane too; a run's last pixels go under a mask, so a run of any length is one loop.
    std::int64_t p = 0;
    for (; p + 16 <= n; p += 16) coverSixteen(to + 4 * p, from + 4 * p, keep + p, weight + p, 0xFFFF, clamp);
    if (p < n) coverSixteen(to + 4 * p, from + 4 * p, keep + p, weight + p, __mmask16((1u << (n - p)) - 1), clamp);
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
