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

#define VELMORA_AVX2 __attribute__((target("avx2")))

bool hasAvx2Rows() { return ve::cpu::has(ve::cpu::Level::Avx2); }

namespace {

// coverByte in 256-bit registers: eight pixels, a pixel a lane. No fused multiply-add in this target,
// so each product and the sum round one by one, as blendPixel's do.
//
// Bytes 1 and 2 are worked where they are, 2^SHIFT times their value: a power of two scales every
// rounded product and sum exactly (all far from the ends of the float range), and the clamp with them,
// so truncating gives the byte's result 2^SHIFT times over plus a fraction below it: the result in its
// byte, the bits below to be dropped. Byte 3 would be a negative number in place, so it is moved down.
template <int SHIFT>
VELMORA_AVX2 inline __m256i coverByteAvx2(__m256i init, __m256i draw, __m256 keep, __m256 weight, bool clamp) {
    __m256i a, d;
    if constexpr (SHIFT == 24) {
        a = _mm256_srli_epi32(init, 24), d = _mm256_srli_epi32(draw, 24);
    } else {
        const __m256i byte = _mm256_set1_epi32(0xFF << SHIFT);
        a = _mm256_and_si256(init, byte), d = _mm256_and_si256(draw, byte);
    }
    __m256 v = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(a), keep), _mm256_mul_ps(_mm256_cvtepi32_ps(d), weight));
    constexpr float most = SHIFT == 24 ? 255.0f : 255.0f * float(1 << SHIFT);
    if (clamp) v = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(most));
    if constexpr (SHIFT == 24) return _mm256_slli_epi32(_mm256_cvttps_epi32(v), 24);
    return _mm256_cvttps_epi32(v);
}

} // namespace

namespace {

// Eight pixels: each byte's result is below 256, so it stays in its byte; byte 0's and byte 3's have
// nothing beside them, bytes 1 and 2 a fraction below them, which the blends drop.
VELMORA_AVX2 inline __m256i coverEightBytes(__m256i a, __m256i d, __m256 k, __m256 w, bool clamp) {
    // Byte 0 of each lane from the first, byte 1 from the second (its fraction in byte 0 replaced).
    const __m256i low = _mm256_blendv_epi8(coverByteAvx2<8>(a, d, k, w, clamp), coverByteAvx2<0>(a, d, k, w, clamp),
                                           _mm256_set1_epi32(0x80));
    // The low half of each lane from those two, the high half (byte 2, its fraction gone) from byte 2's.
    const __m256i three = _mm256_blend_epi16(coverByteAvx2<16>(a, d, k, w, clamp), low, 0x55);
    return _mm256_or_si256(three, coverByteAvx2<24>(a, d, k, w, clamp));
}

VELMORA_AVX2 inline void coverEight(std::uint8_t* to, const std::uint8_t* from, __m256 k, __m256 w, bool clamp) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), coverEightBytes(a, d, k, w, clamp));
}

// The lanes of the first `count` (0..8) pixels.
VELMORA_AVX2 inline __m256i firstLanes(std::int64_t count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(count)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Asks for the cache lines of `bytes` bytes on from `to` and from `from`.
inline void prefetchBoth(const std::uint8_t* to, const std::uint8_t* from, std::int64_t bytes) {
    for (std::int64_t b = 0; b < bytes; b += 64) {
        __builtin_prefetch(to + b, 1);
        __builtin_prefetch(from + b, 0);
    }
}

// Row dy of a dab: where it starts in each picture and how many pixels it has. Asks for the memory of
// the row DAB_LOOK_AHEAD rows on as it goes (rows nearer the dab's top lie earlier in memory, and the
// walk goes upwards), as the batch walk does for its rows.
struct DabRow {
    std::uint8_t* to;
    const std::uint8_t* from;
    std::int64_t pixels, ady;
};
inline DabRow dabRow(const DabRows& dab, std::int64_t dy) {
    auto half = [&dab](std::int64_t y) { return dab.half[y < 0 ? -y : y]; };
    auto start = [&](std::int64_t y) { return -y * dab.rowBytes - 4 * half(y); };
    if (const std::int64_t on = dy + DAB_LOOK_AHEAD; on < dab.rows)
        prefetchBoth(dab.to + start(on), dab.from + start(on), 4 * (2 * half(on) + 1));
    return {dab.to + start(dy), dab.from + start(dy), 2 * half(dy) + 1, dy < 0 ? -dy : dy};
}

// coverEights, inlined into the dab's walk.
VELMORA_AVX2 inline std::int64_t coverEightsHere(std::uint8_t* to, const std::uint8_t* from, const float* keep,
                                                 const float* weight, std::int64_t n, bool clamp,
                                                 const std::uint8_t* toEnd, const std::uint8_t* fromEnd) {
    std::int64_t p = 0;
    for (; p + 8 <= n; p += 8) coverEight(to + 4 * p, from + 4 * p, _mm256_loadu_ps(keep + p), _mm256_loadu_ps(weight + p), clamp);
    if (p == n || to + 4 * p + 32 > toEnd || from + 4 * p + 32 > fromEnd) return p;
    // Past the run each pixel keeps all of itself and takes none of the draw picture: a × 1 + d × 0 is
    // a exactly, so those bytes go back as they were.
    const __m256i inRun = firstLanes(n - p);
    const __m256 k = _mm256_blendv_ps(_mm256_set1_ps(1.0f), _mm256_maskload_ps(keep + p, inRun), _mm256_castsi256_ps(inRun));
    const __m256 w = _mm256_maskload_ps(weight + p, inRun);
    coverEight(to + 4 * p, from + 4 * p, k, w, clamp);
    return n;
}

} // namespace

VELMORA_AVX2 std::int64_t coverEights(std::uint8_t* to, const std::uint8_t* from, const float* keep, const float* weight,
                                      std::int64_t n, bool clamp, const std::uint8_t* toEnd, const std::uint8_t* fromEnd) {
    return coverEightsHere(to, from, keep, weight, n, clamp, toEnd, fromEnd);
}

namespace {

// (3a + 2d) × 13108 >> 16 in 16-bit lanes, as clearBlend: each byte of a beside its byte of d, then one
// multiply-and-add of the pair by (3, 2) (at most 1275, no saturation). The unpacks and the pack keep to
// each 128-bit half, so the bytes come back in order.
VELMORA_AVX2 inline __m256i clearThirtyTwoAvx2(__m256i a, __m256i d) {
    const __m256i weights = _mm256_set1_epi16(0x0203), fifth = _mm256_set1_epi16(13108);
    const __m256i lo = _mm256_mulhi_epu16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, d), weights), fifth);
    const __m256i hi = _mm256_mulhi_epu16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, d), weights), fifth);
    return _mm256_packus_epi16(lo, hi);
}

} // namespace

VELMORA_AVX2 void coverDabAvx2(const DabRows& dab, const float* keepCentre, const float* weightCentre, std::int64_t tableRow) {
    for (std::int64_t dy = 1 - dab.rows; dy < dab.rows; ++dy) {
        const DabRow row = dabRow(dab, dy);
        const std::int64_t n = row.pixels;
        const float* keep = keepCentre + row.ady * tableRow - n / 2;
        const float* weight = weightCentre + row.ady * tableRow - n / 2;
        const std::int64_t p = coverEightsHere(row.to, row.from, keep, weight, n, false, dab.toEnd, dab.fromEnd);
        if (p == n) continue;
        // Near the end of a picture, the last pixels under a mask of their lanes (masked lanes are neither
        // read nor written).
        const __m256i inRun = firstLanes(n - p);
        std::uint8_t* to = row.to + 4 * p;
        const std::uint8_t* from = row.from + 4 * p;
        const __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(to), inRun);
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(from), inRun);
        const __m256 k = _mm256_maskload_ps(keep + p, inRun), w = _mm256_maskload_ps(weight + p, inRun);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(to), inRun, coverEightBytes(a, d, k, w, false));
    }
}

VELMORA_AVX2 void clearRunAvx2(std::uint8_t* to, const std::uint8_t* from, std::int64_t bytes, const std::uint8_t* toEnd,
                               const std::uint8_t* fromEnd) {
    std::int64_t b = 0;
    for (; b + 32 <= bytes; b += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + b));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + b), clearThirtyTwoAvx2(a, d));
    }
    if (const std::int64_t words = (bytes - b) / 4; words > 0) {
        const __m256i inRun = firstLanes(words);
        if (to + b + 32 <= toEnd && from + b + 32 <= fromEnd) {
            // A plain store, the bytes past the run put back as they were: far quicker than a masked one.
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + b));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + b));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + b), _mm256_blendv_epi8(a, clearThirtyTwoAvx2(a, d), inRun));
        } else {
            // Near the end of a picture, under a mask of 32-bit lanes (masked lanes are neither read nor written).
            const __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(to + b), inRun);
            const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(from + b), inRun);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(to + b), inRun, clearThirtyTwoAvx2(a, d));
        }
        b += 4 * words;
    }
    // A stray byte or three past the whole pixels, one by one.
    for (; b < bytes; ++b) to[b] = std::uint8_t((std::uint32_t(3u * to[b] + 2u * from[b]) * 13108u) >> 16);
}

VELMORA_AVX2 void clearDabAvx2(const DabRows& dab) {
    for (std::int64_t dy = 1 - dab.rows; dy < dab.rows; ++dy) {
        const DabRow row = dabRow(dab, dy);
        clearRunAvx2(row.to, row.from, 4 * row.pixels, dab.toEnd, dab.fromEnd);
    }
}
#else
bool hasWideRows() { return false; }
void coverRun(std::uint8_t*, const std::uint8_t*, const float*, const float*, std::int64_t, bool) {}
void clearRun(std::uint8_t*, const std::uint8_t*, std::int64_t) {}
bool hasAvx2Rows() { return false; }
std::int64_t coverEights(std::uint8_t*, const std::uint8_t*, const float*, const float*, std::int64_t, bool,
                         const std::uint8_t*, const std::uint8_t*) {
    return 0;
}
void clearRunAvx2(std::uint8_t*, const std::uint8_t*, std::int64_t, const std::uint8_t*, const std::uint8_t*) {}
void coverDabAvx2(const DabRows&, const float*, const float*, std::int64_t) {}
void clearDabAvx2(const DabRows&) {}
#endif

} // namespace pixelrows
