// Scanline rasterisation: per row the span between the triangle's edges at the row's pixel centres,
// then texture coordinates and colours stepped across it in fixed point. The triangle's attributes are
// planes over the screen (affine mapping), evaluated afresh at every span's first pixel so that no
// error builds up from row to row.
#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/core/CpuLevel.h"

namespace ve {
namespace {

using Blend = SoftwareRasterizer::Blend;
using Vertex = SoftwareRasterizer::Vertex;

// Pixels are handled as 32-bit words of four bytes in memory order red, green, blue, alpha.
constexpr int ALPHA_SHIFT = std::endian::native == std::endian::little ? 24 : 0;
constexpr std::uint32_t ALPHA_MASK = 0xffu << ALPHA_SHIFT;

inline std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// a·b/255 rounded to nearest, exact for bytes.
inline unsigned mul255(unsigned a, unsigned b) {
    unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) {
    std::uint8_t bytes[4] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
    return load(bytes);
}

// Blending works on two bytes of a pixel at once, each in 16 bits, and takes alpha as a fraction of
// 256 (255 counted as 256), so that full and no coverage are exact and the rest is off by one at most.
constexpr std::uint32_t EVEN_BYTES = 0x00ff00ffu;

inline unsigned fractionOf256(unsigned alpha) { return alpha + (alpha >> 7); }

// Every byte times k/256 (k up to 256), rounded.
inline std::uint32_t scaled(std::uint32_t p, unsigned k) {
    std::uint32_t even = ((p & EVEN_BYTES) * k + 0x00800080u) >> 8 & EVEN_BYTES;
    std::uint32_t odd = (((p >> 8) & EVEN_BYTES) * k + 0x00800080u) & ~EVEN_BYTES;
    return even | odd;
}

// p·k + q·(256 − k), over 256, rounded: no byte can pass 255.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, unsigned k) {
    unsigned j = 256 - k;
    std::uint32_t even = ((p & EVEN_BYTES) * k + (q & EVEN_BYTES) * j + 0x00800080u) >> 8 & EVEN_BYTES;
    std::uint32_t odd = (((p >> 8) & EVEN_BYTES) * k + ((q >> 8) & EVEN_BYTES) * j + 0x00800080u) & ~EVEN_BYTES;
    return even | odd;
}

// Bytewise sum, each held at 255.
inline std::uint32_t saturatingSum(std::uint32_t p, std::uint32_t q) {
    std::uint32_t even = (p & EVEN_BYTES) + (q & EVEN_BYTES);
    std::uint32_t odd = ((p >> 8) & EVEN_BYTES) + ((q >> 8) & EVEN_BYTES);
    // A carry out of a byte turns the byte to 255.
    std::uint32_t evenCarries = (even >> 8) & 0x00010001u, oddCarries = (odd >> 8) & 0x00010001u;
    even |= (evenCarries << 8) - evenCarries;
    odd |= (oddCarries << 8) - oddCarries;
    return (even & EVEN_BYTES) | ((odd & EVEN_BYTES) << 8);
}

// The picture holds premultiplied colour; sources come straight, `a` being the source's alpha.
template <Blend B>
inline void blendPixel(std::uint8_t* out, std::uint32_t source, unsigned a) {
    if constexpr (B == Blend::Over) {
        if (a == 0) return;
        if (a == 255) {
            store(out, source);
            return;
        }
        // Alpha blends towards full as colour blends towards the source's.
        store(out, mix(source | ALPHA_MASK, load(out), fractionOf256(a)));
    } else if constexpr (B == Blend::Add) {
        if (a == 0) return;
        store(out, saturatingSum(load(out), scaled(source & ~ALPHA_MASK, fractionOf256(a))));
    } else if constexpr (B == Blend::Modulate) {
        std::uint8_t s[4];
        store(s, source);
        for (int k = 0; k < 3; ++k) out[k] = std::uint8_t(mul255(s[k], out[k]));
    } else {
        store(out, (scaled(source, fractionOf256(a)) & ~ALPHA_MASK) | (a << ALPHA_SHIFT));
    }
}

// "Over" for four pixels at once where there are SSE2 registers: the same mix as blendPixel, which
// leaves a pixel alone under alpha 0 and takes the source under alpha 255, so one formula serves all
// four; runs of opaque texels are stored as they are and clear ones skipped.
#if defined(__SSE2__)
constexpr bool FOUR_AT_ONCE = std::endian::native == std::endian::little;

// The mix alone, without looking for opaque or clear texels first.
inline void mixFourOver(std::uint8_t* out, __m128i source) {
    const __m128i alphaMask = _mm_set1_epi32(std::int32_t(ALPHA_MASK));
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_srli_epi32(source, 24);
    const __m128i k = _mm_add_epi32(a, _mm_srli_epi32(a, 7));  // alpha as a fraction of 256
    const __m128i kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const __m128i kLo = _mm_unpacklo_epi32(kk, kk), kHi = _mm_unpackhi_epi32(kk, kk);
    const __m128i roundBytes = _mm_set1_epi8(char(0x80));
    const __m128i p = _mm_or_si128(source, alphaMask);
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    // p·k + q·(256 − k) + 128 is (p − q)·k + 256·q + 128, below 2^16: the same in wrapping 16-bit
    // arithmetic, with one multiply. 256·q + 128 is q's byte above a byte of 0x80.
    auto mixHalf = [&](__m128i pw, __m128i qw, __m128i qRounded, __m128i kw) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(pw, qw), kw), qRounded), 8);
    };
    const __m128i lo = mixHalf(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero), _mm_unpacklo_epi8(roundBytes, q), kLo);
    const __m128i hi = mixHalf(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero), _mm_unpackhi_epi8(roundBytes, q), kHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
}

inline void blendFourOver(std::uint8_t* out, __m128i source) {
    const __m128i alphaMask = _mm_set1_epi32(std::int32_t(ALPHA_MASK));
    const __m128i alphas = _mm_and_si128(source, alphaMask);
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask));
    if (opaque == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), source);
        return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xffff) return;
    mixFourOver(out, source);
}
#else
constexpr bool FOUR_AT_ONCE = false;
#endif

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define VELMORA_RASTER_AVX2 1
// p·k + q·(256 − k), over 256, rounded, in sixteen 16-bit lanes: mix() as wide as 256-bit registers go.
__attribute__((target("avx2"))) inline __m256i mixHalfAvx2(__m256i p, __m256i q, __m256i k, __m256i full, __m256i half) {
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(p, k), _mm256_mullo_epi16(q, _mm256_sub_epi16(full, k)));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
}

// mixHalfAvx2 as blendFourOver works it: (p − q)·k + 256·q + 128 in wrapping 16-bit lanes, one
// multiply; `qRounded` is 256·q + 128.
__attribute__((target("avx2"))) inline __m256i mixRoundedAvx2(__m256i p, __m256i q, __m256i qRounded, __m256i k) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(p, q), k), qRounded), 8);
}

// blendFourOver on eight pixels, for processors with 256-bit registers (the build targets older ones
// too): the same mix in 16-bit lanes, so the same bytes. `source` and `q` are the texels and the pixels
// under them.
__attribute__((target("avx2"))) inline __m256i blendEightOverAvx2(__m256i source, __m256i q) {
    const __m256i alphaMask = _mm256_set1_epi32(std::int32_t(ALPHA_MASK));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i roundBytes = _mm256_set1_epi8(char(0x80));
    // The unpacks and the pack work within each 128-bit half, four pixels each, as blendFourOver does.
    const __m256i a = _mm256_srli_epi32(source, 24);
    const __m256i k = _mm256_add_epi32(a, _mm256_srli_epi32(a, 7));
    // Each pixel's fraction (the low two bytes of its lane) to its four 16-bit lanes: pixels 0 and 1 of
    // each half for the low unpack, 2 and 3 for the high one.
    const __m256i toLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5,
                                          4, 5, 4, 5, 4, 5);
    const __m256i toHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8, 9, 8, 9,
                                          12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i kLo = _mm256_shuffle_epi8(k, toLo), kHi = _mm256_shuffle_epi8(k, toHi);
    const __m256i p = _mm256_or_si256(source, alphaMask);
    const __m256i lo = mixRoundedAvx2(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero), _mm256_unpacklo_epi8(roundBytes, q), kLo);
    const __m256i hi = mixRoundedAvx2(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero), _mm256_unpackhi_epi8(roundBytes, q), kHi);
    return _mm256_packus_epi16(lo, hi);
}

// A row of "over" from texels one per pixel, eight at a time and the last few under a mask (so no byte
// past either row is read or written). Returns the pixels done: all of them.
__attribute__((target("avx2"))) int blendRowOverAvx2(std::uint8_t* out, const std::uint8_t* in, int count) {
    const __m256i alphaMask = _mm256_set1_epi32(std::int32_t(ALPHA_MASK));
    int i = 0;
    for (; i + 8 <= count; i += 8, out += 32, in += 32) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i alphas = _mm256_and_si256(source, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaMask)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), source);
            continue;
        }
        // Clear texels blend to the pixel as it was: no test for them, whose outcome would be hard to guess.
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), blendEightOverAvx2(source, q));
    }
    if (i < count) {
        // Lanes past the end read as clear texels, which leave their (unwritten) pixels as they were.
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lanes);
        const __m256i source = _mm256_maskload_epi32(reinterpret_cast<const int*>(in), mask);
        const __m256i q = _mm256_maskload_epi32(reinterpret_cast<const int*>(out), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, blendEightOverAvx2(source, q));
    }
    return count;
}
#endif

// A part of a row to blend over from texels one per pixel.
struct TexelRun {
    std::uint8_t* out;
    const std::uint8_t* in;
    int count;
};

#if defined(VELMORA_RASTER_AVX2)
// blendRowOverAvx2 on many short runs in one call (the set-up and the register hand-over once). A run's
// last few pixels, short of eight, are read under a mask from the texels, and from the picture whole
// when the picture's memory reaches eight pixels on (`end`): the pixels past the run, under the mask's
// clear texels, go back as they were.
//
// The mix takes the texel under alpha 255, so looking for opaque texels only saves work where there are
// some: OPAQUE says whether to look.
template <bool OPAQUE>
__attribute__((target("avx2"))) void blendRunsOverAvx2(const TexelRun* runs, int n, const std::uint8_t* end) {
    const __m256i alphaMask = _mm256_set1_epi32(std::int32_t(ALPHA_MASK));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int r = 0; r < n; ++r) {
        std::uint8_t* out = runs[r].out;
        const std::uint8_t* in = runs[r].in;
        const int count = runs[r].count;
        int i = 0;
        for (; i + 8 <= count; i += 8, out += 32, in += 32) {
            const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
            if (OPAQUE && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(source, alphaMask), alphaMask)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), source);
                continue;
            }
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), blendEightOverAvx2(source, q));
        }
        if (i == count) continue;
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lanes);
        const __m256i source = _mm256_maskload_epi32(reinterpret_cast<const int*>(in), mask);
        if (out + 32 <= end) {
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), blendEightOverAvx2(source, q));
        } else {
            const __m256i q = _mm256_maskload_epi32(reinterpret_cast<const int*>(out), mask);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, blendEightOverAvx2(source, q));
        }
    }
}
#endif

// "Over" along a row of texels one per pixel: as wide as the processor goes.
inline void blendRowOver(std::uint8_t* out, const std::uint8_t* in, int count);

// blendRowOver on each run; `end` is where the picture's memory ends. `opaque`: whether the texels may
// hold opaque ones (false only where it is known that they do not).
void blendRunsOver(const TexelRun* runs, int n, const std::uint8_t* end, bool opaque) {
#if defined(VELMORA_RASTER_AVX2)
    if (FOUR_AT_ONCE && cpu::has(cpu::Level::Avx2)) {
        if (opaque)
            blendRunsOverAvx2<true>(runs, n, end);
        else
            blendRunsOverAvx2<false>(runs, n, end);
        return;
    }
#endif
#if defined(__SSE2__)
    if constexpr (FOUR_AT_ONCE) {
        // Soft texels (a particle's) are mostly neither clear nor opaque: looking for either costs more
        // than it saves.
        if (!opaque) {
            for (int r = 0; r < n; ++r) {
                std::uint8_t* out = runs[r].out;
                const std::uint8_t* in = runs[r].in;
                int i = 0;
                for (; i + 4 <= runs[r].count; i += 4, out += 16, in += 16)
                    mixFourOver(out, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
                for (; i < runs[r].count; ++i, out += 4, in += 4) {
                    const std::uint32_t texel = load(in);
                    blendPixel<Blend::Over>(out, texel, texel >> ALPHA_SHIFT & 0xffu);
                }
            }
            return;
        }
    }
#endif
    (void)end, (void)opaque;
    for (int r = 0; r < n; ++r) blendRowOver(runs[r].out, runs[r].in, runs[r].count);
}

inline void blendRowOver(std::uint8_t* out, const std::uint8_t* in, int count) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (FOUR_AT_ONCE) {
#if defined(VELMORA_RASTER_AVX2)
        if (cpu::has(cpu::Level::Avx2)) {
            blendRowOverAvx2(out, in, count);
            return;
        }
#endif
        for (; i + 4 <= count; i += 4, out += 16, in += 16)
            blendFourOver(out, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    }
#endif
    for (; i < count; ++i, out += 4, in += 4) {
        std::uint32_t texel = load(in);
        blendPixel<Blend::Over>(out, texel, texel >> ALPHA_SHIFT & 0xffu);
    }
}

// Fixed point with 32 fraction bits. Values are stepped in unsigned arithmetic so that the absurd
// gradients of a sliver of a triangle wrap instead of overflowing; reads clamp where that could happen.
constexpr double FIXED_ONE = 4294967296.0;
constexpr double FIXED_LIMIT = 1073741824.0;  // 2^30: far beyond any texel or colour value

inline std::uint64_t toFixed(double v) {
    return std::uint64_t(std::int64_t(std::clamp(v, -FIXED_LIMIT, FIXED_LIMIT) * FIXED_ONE));
}

inline std::int64_t wholePart(std::uint64_t fixed) { return std::int64_t(fixed) >> 32; }

inline int wholePart(std::uint64_t fixed, int lo, int hi) {
    return int(std::clamp<std::int64_t>(wholePart(fixed), lo, hi));
}

// The least whole number not below v, for v well inside the int range.
inline double ceilSmall(double v) {
    double whole = double(std::int64_t(v));
    return whole < v ? whole + 1 : whole;
}

// std::floor and std::ceil but for the sign of a zero, in a few instructions where the build's vector
// level has no rounding instruction. At 2^52 and beyond (and for NaN) a double is its own whole part.
constexpr double ALL_WHOLE = 4503599627370496.0;
inline double floorOf(double v) {
    if (!(std::fabs(v) < ALL_WHOLE)) return v;
    const double whole = double(std::int64_t(v));
    return whole > v ? whole - 1 : whole;
}
inline double ceilOf(double v) {
    if (!(std::fabs(v) < ALL_WHOLE)) return v;
    return ceilSmall(v);
}

// An attribute that varies linearly over the screen.
struct Plane {
    double origin = 0, dx = 0, dy = 0;
    double x0 = 0, y0 = 0;
    double at(double x, double y) const { return origin + dx * (x - x0) + dy * (y - y0); }
};

Plane planeOf(const Vertex& a, const Vertex& b, const Vertex& c, double det, double va, double vb, double vc) {
    double ex1 = double(b.x) - a.x, ey1 = double(b.y) - a.y, ex2 = double(c.x) - a.x, ey2 = double(c.y) - a.y;
    Plane p;
    p.origin = va;
    p.x0 = a.x;
    p.y0 = a.y;
    p.dx = ((vb - va) * ey2 - (vc - va) * ey1) / det;
    p.dy = ((vc - va) * ex1 - (vb - va) * ex2) / det;
    return p;
}

// An edge of the outline, crossing the rows whose centres lie in [top, bottom) at
// x = x0 + (y − top) · slope. Always set up from its upper end, so that two shapes sharing an edge see
// the same crossings and each pixel centre on it goes to exactly one of them.
struct Edge {
    double x0 = 0, top = 0, bottom = 0, slope = 0;
    Edge() = default;
    Edge(const Vertex& p, const Vertex& q) {
        const Vertex& upper = p.y <= q.y ? p : q;
        const Vertex& lower = p.y <= q.y ? q : p;
        x0 = upper.x, top = upper.y, bottom = lower.y;
        double height = double(lower.y) - upper.y;
        slope = height > 0 ? (double(lower.x) - upper.x) / height : 0;
    }
    bool crosses(double y) const { return top <= y && y < bottom; }
    double xAt(double y) const { return x0 + (y - top) * slope; }
};

enum class Shade {
    Plain,   // texture colour as it is (white vertices)
    Tinted,  // times one colour
    Varying, // times the colour interpolated at each pixel
};

struct Span {
    const std::uint8_t* texels;
    std::size_t texWidth;
    int sLo, sHi, tLo, tHi;  // texel indices the triangle may read
    std::uint64_t s, t, ds, dt;
    Color4B tint;
    std::uint64_t colour[4], dColour[4];
};

#if defined(VELMORA_RASTER_AVX2)
// An upright row that steps through its texels no faster than one a pixel (a picture shown at its own
// size or larger): eight pixels' texels lie among the eight from the first one's, so one load and one
// shuffle fetch them, the columns stepped in 64-bit lanes exactly as one by one. Then "over" or added
// light, tinted or not, as fillSpan's four-at-a-time loops blend. Stops short of the row's last eight
// texels (a load there could pass the texture's end) and of the last few pixels; returns the pixels done.
// Bytes (in 16-bit lanes) times the tint's, as mul255 rounds them.
__attribute__((target("avx2"))) inline __m256i tintedAvx2(__m256i c, __m256i tint16) {
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(c, tint16), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha (lane 3 of its four 16-bit lanes) as a fraction of 256, in all four.
__attribute__((target("avx2"))) inline __m256i alphaFractionsAvx2(__m256i half) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(half, 0xff), 0xff);
    return _mm256_add_epi16(a, _mm256_srli_epi16(a, 7));
}

template <Blend B, Shade S>
__attribute__((target("avx2"))) int fillUprightAvx2(std::uint8_t* out, int count, const std::uint8_t* line,
                                                   std::size_t texWidth, std::uint64_t s, std::uint64_t ds,
                                                   Color4B tint) {
    const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi16(128);
    const __m256i alphaMask = _mm256_set1_epi32(std::int32_t(ALPHA_MASK));
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i tint16 = _mm256_setr_epi16(short(tint.r), short(tint.g), short(tint.b), short(tint.a), short(tint.r),
                                             short(tint.g), short(tint.b), short(tint.a), short(tint.r), short(tint.g),
                                             short(tint.b), short(tint.a), short(tint.r), short(tint.g), short(tint.b),
                                             short(tint.a));
    const std::int64_t sd = std::int64_t(s), d = std::int64_t(ds);
    __m256i first = _mm256_setr_epi64x(sd, sd + d, sd + 2 * d, sd + 3 * d);
    __m256i second = _mm256_add_epi64(first, _mm256_set1_epi64x(4 * d));
    const __m256i eight = _mm256_set1_epi64x(8 * d);
    int i = 0;
    for (; i + 8 <= count; i += 8, out += 32) {
        const std::uint64_t base = std::uint64_t(wholePart(s));
        if (base + 8 > texWidth) break;
        // Columns of pixels 0-3 in the even words, of 4-7 moved to the odd ones, then put in order.
        const __m256i columns = _mm256_permutevar8x32_epi32(
            _mm256_blend_epi32(_mm256_srli_epi64(first, 32), _mm256_and_si256(second, _mm256_set1_epi64x(~0xffffffffll)), 0xaa),
            order);
        const __m256i picks = _mm256_sub_epi32(columns, _mm256_set1_epi32(std::int32_t(base)));
        __m256i source = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + base * 4)), picks);
        first = _mm256_add_epi64(first, eight), second = _mm256_add_epi64(second, eight);
        s += 8 * ds;
        if constexpr (S == Shade::Tinted)
            source = _mm256_packus_epi16(tintedAvx2(_mm256_unpacklo_epi8(source, zero), tint16),
                                         tintedAvx2(_mm256_unpackhi_epi8(source, zero), tint16));
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        if constexpr (B == Blend::Over) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(source, alphaMask), alphaMask)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), source);
                continue;
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), blendEightOverAvx2(source, under));
        } else {
            // Each colour byte times its pixel's alpha as a fraction of 256, added with saturation.
            const __m256i lo = _mm256_unpacklo_epi8(source, zero), hi = _mm256_unpackhi_epi8(source, zero);
            const __m256i addLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lo, alphaFractionsAvx2(lo)), round), 8);
            const __m256i addHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(hi, alphaFractionsAvx2(hi)), round), 8);
            const __m256i light = _mm256_andnot_si256(alphaMask, _mm256_packus_epi16(addLo, addHi));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_adds_epu8(under, light));
        }
    }
    return i;
}
#endif

// An upright row that may go eight pixels at a time (see fillUprightAvx2): the pixels done.
template <Blend B, Shade S>
inline int fillUprightWide(std::uint8_t*& out, int count, const std::uint8_t* line, std::size_t texWidth,
                           std::uint64_t& s, std::uint64_t ds, Color4B tint) {
#if defined(VELMORA_RASTER_AVX2)
    if constexpr (FOUR_AT_ONCE && (B == Blend::Over || B == Blend::Add) && S != Shade::Varying) {
        if (std::int64_t(ds) > 0 && ds <= std::uint64_t(1) << 32 && count >= 8 && cpu::has(cpu::Level::Avx2)) {
            const int done = fillUprightAvx2<B, S>(out, count, line, texWidth, s, ds, tint);
            out += 4 * done, s += ds * std::uint64_t(done);
            return done;
        }
    }
#endif
    (void)out, (void)count, (void)line, (void)texWidth, (void)s, (void)ds, (void)tint;
    return 0;
}

// `Clamped`: the span's texture coordinates may stray outside the triangle's texels (rounding at
// its edges), so each read is clamped.
template <Blend B, Shade S, bool Clamped>
void fillSpan(std::uint8_t* out, int count, const Span& span) {
    // Locals throughout: the stores through `out` could otherwise alias the span and force reloads.
    const std::uint8_t* const texels = span.texels;
    const std::size_t texWidth = span.texWidth;
    const int sLo = span.sLo, sHi = span.sHi, tLo = span.tLo, tHi = span.tHi;
    std::uint64_t s = span.s, t = span.t;
    const std::uint64_t ds = span.ds, dt = span.dt;
    const Color4B tint = span.tint;
    std::uint64_t colour[4] = {}, dColour[4] = {};
    if constexpr (S == Shade::Varying) {
        for (int k = 0; k < 4; ++k) colour[k] = span.colour[k], dColour[k] = span.dColour[k];
    }
    if constexpr (!Clamped && S == Shade::Plain) {
        if (dt == 0) {
            // An upright picture reads along one row of texels; shown at its own size, texel by texel.
            const std::uint8_t* line = texels + std::size_t(wholePart(t)) * texWidth * 4;
            if (ds == std::uint64_t(1) << 32) {
                const std::uint8_t* in = line + std::size_t(wholePart(s)) * 4;
                if constexpr (B == Blend::Over) {
                    blendRowOver(out, in, count);
                    return;
                }
                for (int i = 0; i < count; ++i, out += 4, in += 4) {
                    std::uint32_t texel = load(in);
                    blendPixel<B>(out, texel, texel >> ALPHA_SHIFT & 0xffu);
                }
                return;
            }
            int i = fillUprightWide<B, S>(out, count, line, texWidth, s, ds, tint);
#if defined(__SSE2__)
            if constexpr (B == Blend::Over && FOUR_AT_ONCE) {
                for (; i + 4 <= count; i += 4, out += 16) {
                    std::uint32_t four[4];
                    for (std::uint32_t& texel : four) {
                        texel = load(line + std::size_t(wholePart(s)) * 4);
                        s += ds;
                    }
                    blendFourOver(out, _mm_loadu_si128(reinterpret_cast<const __m128i*>(four)));
                }
            }
#endif
            for (; i < count; ++i, out += 4) {
                std::uint32_t texel = load(line + std::size_t(wholePart(s)) * 4);
                s += ds;
                blendPixel<B>(out, texel, texel >> ALPHA_SHIFT & 0xffu);
            }
            return;
        }
    }
    int done = 0;
    if constexpr (!Clamped) {
        if (dt == 0) done = fillUprightWide<B, S>(out, count, texels + std::size_t(wholePart(t)) * texWidth * 4, texWidth, s, ds, tint);
    }
#if defined(__SSE2__)
    // Turned, scaled or tinted, "over" or added: four texels fetched one by one, worked on together. A
    // tint multiplies each byte as mul255 does, which is exact in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    auto tinted = [&](__m128i c) {
        const __m128i tintBytes = _mm_cvtsi32_si128(std::int32_t(pack(tint.r, tint.g, tint.b, tint.a)));
        const __m128i tint16 = _mm_unpacklo_epi8(_mm_unpacklo_epi32(tintBytes, tintBytes), zero);
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, tint16), round);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    auto fetchFour = [&] {
        std::uint32_t four[4];
        for (std::uint32_t& texel : four) {
            std::size_t row, column;
            if constexpr (Clamped) {
                row = std::size_t(wholePart(t, tLo, tHi)), column = std::size_t(wholePart(s, sLo, sHi));
            } else {
                row = std::size_t(wholePart(t)), column = std::size_t(wholePart(s));
            }
            texel = load(texels + (row * texWidth + column) * 4);
            s += ds;
            t += dt;
        }
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
    };
    if constexpr (B == Blend::Over && S != Shade::Varying && FOUR_AT_ONCE) {
        for (; done + 4 <= count; done += 4, out += 16) {
            __m128i source = fetchFour();
            if constexpr (S == Shade::Tinted)
                source = _mm_packus_epi16(tinted(_mm_unpacklo_epi8(source, zero)), tinted(_mm_unpackhi_epi8(source, zero)));
            blendFourOver(out, source);
        }
    }
    if constexpr (B == Blend::Add && S != Shade::Varying && FOUR_AT_ONCE) {
        // Added light (particles, mostly): each colour byte times its pixel's alpha as a fraction of 256,
        // added with saturation; alpha kept.
        const __m128i colourBytes = _mm_set1_epi32(std::int32_t(~ALPHA_MASK));
        // Each pixel's alpha (lane 3 of its four) as a fraction of 256, in all four of its lanes.
        auto fractions = [&](__m128i half) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(half, 0xff), 0xff);
            return _mm_add_epi16(a, _mm_srli_epi16(a, 7));
        };
        for (; done + 4 <= count; done += 4, out += 16) {
            const __m128i source = fetchFour();
            __m128i lo = _mm_unpacklo_epi8(source, zero), hi = _mm_unpackhi_epi8(source, zero);
            if constexpr (S == Shade::Tinted) lo = tinted(lo), hi = tinted(hi);
            const __m128i addLo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, fractions(lo)), round), 8);
            const __m128i addHi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, fractions(hi)), round), 8);
            const __m128i light = _mm_and_si128(_mm_packus_epi16(addLo, addHi), colourBytes);
            const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_adds_epu8(under, light));
        }
    }
#endif
    for (int i = done; i < count; ++i, out += 4) {
        std::size_t row, column;
        if constexpr (Clamped) {
            row = std::size_t(wholePart(t, tLo, tHi)), column = std::size_t(wholePart(s, sLo, sHi));
        } else {
            row = std::size_t(wholePart(t)), column = std::size_t(wholePart(s));
        }
        std::uint32_t texel = load(texels + (row * texWidth + column) * 4);
        s += ds;
        t += dt;
        if constexpr (S == Shade::Plain) {
            blendPixel<B>(out, texel, texel >> ALPHA_SHIFT & 0xffu);
        } else {
            std::uint8_t c[4];
            store(c, texel);
            unsigned r, g, b, a;
            if constexpr (S == Shade::Tinted) {
                r = mul255(c[0], tint.r), g = mul255(c[1], tint.g), b = mul255(c[2], tint.b), a = mul255(c[3], tint.a);
            } else {
                r = mul255(c[0], unsigned(wholePart(colour[0], 0, 255)));
                g = mul255(c[1], unsigned(wholePart(colour[1], 0, 255)));
                b = mul255(c[2], unsigned(wholePart(colour[2], 0, 255)));
                a = mul255(c[3], unsigned(wholePart(colour[3], 0, 255)));
                for (int k = 0; k < 4; ++k) colour[k] += dColour[k];
            }
            blendPixel<B>(out, pack(r, g, b, a), a);
        }
    }
}

using SpanFunction = void (*)(std::uint8_t*, int, const Span&);

#if defined(VELMORA_RASTER_AVX2)
// Eight pixels at a time of mix(source, destination, k) with one source and one k.
__attribute__((target("avx2"))) int mixRowAvx2(std::uint8_t* out, int count, std::uint32_t source, unsigned k) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256), half = _mm256_set1_epi16(128);
    const __m256i kw = _mm256_set1_epi16(short(k));
    const __m256i p = _mm256_set1_epi32(std::int32_t(source));
    const __m256i pLo = _mm256_unpacklo_epi8(p, zero), pHi = _mm256_unpackhi_epi8(p, zero);
    int i = 0;
    for (; i + 8 <= count; i += 8, out += 32) {
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        const __m256i lo = mixHalfAvx2(pLo, _mm256_unpacklo_epi8(q, zero), kw, full, half);
        const __m256i hi = mixHalfAvx2(pHi, _mm256_unpackhi_epi8(q, zero), kw, full, half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

// An untextured shape of one colour blended "over": the texel is white, so the source is the colour
// itself, the same for every pixel (as fillSpan would find it pixel by pixel).
void fillSolidOver(std::uint8_t* out, int count, const Span& span) {
    const Color4B c = span.tint;
    const std::uint32_t source = pack(c.r, c.g, c.b, c.a);
    const unsigned a = c.a;
    if (a == 0) return;
    if (a == 255) {
        for (int i = 0; i < count; ++i, out += 4) store(out, source);
        return;
    }
    int i = 0;
#if defined(VELMORA_RASTER_AVX2)
    if (FOUR_AT_ONCE && cpu::has(cpu::Level::Avx2)) {
        i = mixRowAvx2(out, count, source | ALPHA_MASK, fractionOf256(a));
        out += 4 * i;
    }
#endif
    for (; i < count; ++i, out += 4) blendPixel<Blend::Over>(out, source, a);
}

template <Blend B, Shade S>
SpanFunction spanFor(bool clamped) {
    return clamped ? fillSpan<B, S, true> : fillSpan<B, S, false>;
}

template <Blend B>
SpanFunction spanFor(Shade shade, bool clamped) {
    switch (shade) {
    case Shade::Plain: return spanFor<B, Shade::Plain>(clamped);
    case Shade::Tinted: return spanFor<B, Shade::Tinted>(clamped);
    case Shade::Varying: break;
    }
    return spanFor<B, Shade::Varying>(clamped);
}

SpanFunction spanFor(Blend blend, Shade shade, bool clamped) {
    switch (blend) {
    case Blend::Over: return spanFor<Blend::Over>(shade, clamped);
    case Blend::Add: return spanFor<Blend::Add>(shade, clamped);
    case Blend::Modulate: return spanFor<Blend::Modulate>(shade, clamped);
    case Blend::Replace: break;
    }
    return spanFor<Blend::Replace>(shade, clamped);
}

// Whether stepping `count` pixels from `start` keeps to [lo, hi]: both ends inside, and steps small
// enough that the fixed-point sum cannot wrap between them.
bool staysWithin(std::uint64_t start, std::uint64_t step, double stepValue, int count, int lo, int hi) {
    if (!(std::fabs(stepValue) * count < FIXED_LIMIT)) return false;
    std::int64_t first = wholePart(start), last = wholePart(start + step * std::uint64_t(count - 1));
    return first >= lo && first <= hi && last >= lo && last <= hi;
}

bool finite(const Vertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v);
}

// The texel indices that coordinates from `least` to `most` (in texels) cover, within the texture.
void texelRange(double least, double most, int size, int& lo, int& hi) {
    lo = int(std::clamp(floorOf(least), 0.0, double(size - 1)));
    hi = int(std::clamp(ceilOf(most) - 1, double(lo), double(size - 1)));
}

const std::uint8_t WHITE_TEXEL[4] = {255, 255, 255, 255};

// The first column whose pixel centre is not left of x, within the clip's columns.
inline double columnWithin(double x, double clipLeft, double clipRight) {
    return std::clamp(ceilSmall(std::clamp(x - 0.5, clipLeft - 1, clipRight + 1)), clipLeft, clipRight);
}

// The first k in [0, n] for which `holds` is true, `holds` being false then true along k.
template <class Holds>
int firstWhere(int n, Holds holds) {
    int lo = 0, hi = n;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Rows of a queued frame are drawn this many at a time, so that the band of the picture stays in the
// cache while every shape crossing it is drawn.
constexpr int BAND_ROWS = 32;
// A band changed here and there is drawn again in at most this many windows of columns, those less than
// WINDOW_GAP apart taken as one.
constexpr std::size_t MAX_WINDOWS = 8;
constexpr int WINDOW_GAP = 32;

// Whether rows y0 to y1 − 1 of an upright picture at its own height, from column x, read texel rows
// that counting finds: each row down reads the next one. Where the sums of Plane::at(x + 0.5, y + 0.5)
// (the part across first) stay under 2^20, rounded by less than 2^-31, and the first row's lies more
// than 2^-20 from a whole number, every row's does, by the same fraction. `first`: row y0's whole part.
bool countedRows(const Plane& t, int x, int y0, int y1, int& first) {
    constexpr double LIMIT = 1048576.0, NEAR = 1.0 / 1048576;
    if (!(t.dy == 1.0 && std::fabs(t.y0) < LIMIT && y1 < LIMIT && y0 > -LIMIT)) return false;
    const double across = t.origin + t.dx * ((x + 0.5) - t.x0);
    const double top = across + t.dy * ((y0 + 0.5) - t.y0), bottom = across + t.dy * ((y1 - 0.5) - t.y0);
    const double whole = floorOf(top);
    if (!(std::fabs(top) < LIMIT && std::fabs(bottom) < LIMIT && top - whole > NEAR && top - whole < 1 - NEAR))
        return false;
    first = int(whole);
    return true;
}

// Positions and texture coordinates compared bit for bit: -0 and +0 (or two NaNs) are not taken as one.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// The fields every shape's rows read come first and the flags beside them, so that a small shape's
// drawing touches few cache lines (a frame of particles keeps more shapes than the cache holds); the
// edges and colour planes, which only turned or shaded shapes read, come last.
struct SoftwareRasterizer::Shape {
    int count = 0;
    int firstRow = 0, endRow = 0;  // rows drawn, within the clip
    // An upright rectangle covers the same columns on every row: `rectX`, `rectCount` (0: none).
    int rectX = 0, rectCount = 0;
    bool rectangle = false;
    // And when its texture's columns do not change down the rows, every row starts at the same one.
    bool sameColumns = false, sameColumnsWithin = false, sameColumnsSteady = false;
    // Clear texels leave a pixel as it was under this blend, so a row's clear ends need no drawing.
    bool skipsClear = false;
    // Opaque texels write their own colour whatever was under them: this shape hides what it covers
    // there. `solid`: untextured in an opaque colour, so it covers every pixel it draws.
    bool hides = false, solid = false;
    // Its exact rows are the texels of one texel row, blended over as they are.
    bool rowOfTexels = false;
    // Every row reads its texel row across the same columns, and opaque texels come out as they are.
    bool repeatsRows = false;
    // A small picture (see prepareSmall): only the fields up to and with `small…` are set.
    bool small = false;
    Shade shade = Shade::Plain;
    Blend blend = Blend::Over;
    std::uint64_t sameS = 0;
    const TexelRow* rows = nullptr;
    const std::uint8_t* smallTexels = nullptr;  // texel row 0 at the column the rows start at
    int smallTexelRow = 0;                      // the texel row of firstRow, the rest counted on
    std::uint32_t smallTexelPitch = 0;
    Plane t;
    Span span{};
    Plane s;
    SpanFunction fillExact = nullptr, fillClamped = nullptr;
    double clipLeft = 0, clipRight = 0;
    Edge edges[4];
    Plane colour[4];
};

// What a queued shape was made from: the same key and the same clear, the same pixels.
struct SoftwareRasterizer::ShapeKey {
    Vertex corners[4];
    int count = 0;
    Blend blend = Blend::Over;
    PixelRect clip;
    bool textured = false;
    std::uint64_t textureId = 0, textureVersion = 0;
    // Columns the shape may draw in: its corners' reach, a pixel wider, within the clip.
    int columnsFrom = 0, columnsTo = 0;
};

// One row of a shape: `count` pixels from column x, the attributes at the first one.
struct SoftwareRasterizer::RowSpan {
    int x = 0, count = 0;
    std::uint64_t s = 0, t = 0;
    std::uint64_t colour[4] = {};
    bool exact = false;
    // The texel column read moves one way only along the row (no fixed-point wrap).
    bool steady = false;
};

namespace {

// firstWhere, looking first around `guess`: a few steps from a good guess, a halving search otherwise.
template <class Holds>
int firstWhereNear(int n, double guess, Holds holds) {
    int k = int(std::clamp(guess, 0.0, double(n)));
    for (int step = 0; step < 4; ++step) {
        if (k < n && !holds(k)) {
            ++k;
        } else if (k > 0 && holds(k - 1)) {
            --k;
        } else {
            return k;
        }
    }
    return firstWhere(n, holds);
}

// stepsReading for rows that step through texels in any way but one by one. Each end is where the
// stepped coordinate meets a column's edge, found by the steps themselves near where the division puts it.
template <class Row, class Shape>
void stepsReadingScaled(const Shape& shape, const Row& row, int lo, int hi, int& from, int& to) {
    const int n = row.count;
    const Span& span = shape.span;
    auto column = [&](int k) {
        return wholePart(row.s + span.ds * std::uint64_t(k), span.sLo, span.sHi);
    };
    // The step at which the coordinate reaches column c.
    const double start = double(std::int64_t(row.s)), step = double(std::int64_t(span.ds));
    auto reaching = [&](double c) { return step != 0 ? (c * FIXED_ONE - start) / step : 0.0; };
    if (std::int64_t(span.ds) >= 0) {
        from = firstWhereNear(n, reaching(lo), [&](int k) { return column(k) >= lo; });
        to = firstWhereNear(n, reaching(hi + 1.0), [&](int k) { return column(k) > hi; });
    } else {
        from = firstWhereNear(n, reaching(hi + 1.0), [&](int k) { return column(k) <= hi; });
        to = firstWhereNear(n, reaching(lo), [&](int k) { return column(k) < lo; });
    }
    if (to < from) to = from;
}

// The pixels of a row (offsets from its first) whose texel column lies in [lo, hi]; none when empty.
template <class Row, class Shape>
inline void stepsReading(const Shape& shape, const Row& row, int lo, int hi, int& from, int& to) {
    if (lo < 0 || hi < lo) {
        from = to = 0;
        return;
    }
    if (row.exact && shape.span.ds == std::uint64_t(1) << 32) {
        // A picture at its own size: one texel a pixel.
        const std::int64_t c0 = wholePart(row.s);
        from = int(std::clamp<std::int64_t>(lo - c0, 0, row.count));
        to = int(std::clamp<std::int64_t>(hi - c0 + 1, from, row.count));
        return;
    }
    stepsReadingScaled(shape, row, lo, hi, from, to);
}

// The texel row a row of an upright shape reads (the same for all its pixels).
template <class Row, class Shape>
const SoftwareRasterizer::TexelRow& texelRowOf(const Shape& shape, const Row& row) {
    return shape.rows[wholePart(row.t, shape.span.tLo, shape.span.tHi)];
}

// Two intervals of columns [a0, a1) and [b0, b1) as one: their union when they meet, else the longer.
void keepCovered(std::int32_t& a0, std::int32_t& a1, std::int32_t b0, std::int32_t b1) {
    if (b0 >= b1) return;
    if (a0 >= a1) {
        a0 = b0, a1 = b1;
    } else if (b0 <= a1 && a0 <= b1) {
        a0 = std::min(a0, b0), a1 = std::max(a1, b1);
    } else if (b1 - b0 > a1 - a0) {
        a0 = b0, a1 = b1;
    }
}

} // namespace

SoftwareRasterizer::SoftwareRasterizer(std::uint8_t* pixels, int width, int height, int pitch)
    : _pixels(pixels), _width(width), _height(height), _pitch(pitch), _clip{0, 0, width, height}, _columnsTo(width) {}

SoftwareRasterizer::~SoftwareRasterizer() = default;

bool SoftwareRasterizer::hasQueued() const { return _queued > 0; }

void SoftwareRasterizer::dropQueued() {
    _queued = 0;
    _queueRows.clear();
}

void SoftwareRasterizer::setClip(const PixelRect& clip) { _clip = clip.intersect(PixelRect{0, 0, _width, _height}); }

void SoftwareRasterizer::drawTriangle(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                                      Blend blend) {
    const Vertex* corners[3] = {&a, &b, &c};
    _lastKept = false;
    drawConvex(texture, corners, 3, blend);
}

void SoftwareRasterizer::drawParallelogram(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                                           const Vertex& d, Blend blend) {
    const Vertex* corners[4] = {&a, &b, &c, &d};
    _lastKept = false;
    drawConvex(texture, corners, 4, blend);
}

void SoftwareRasterizer::queueTriangle(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                                       Blend blend) {
    const Vertex* corners[3] = {&a, &b, &c};
    queueConvex(texture, corners, 3, blend);
}

void SoftwareRasterizer::queueParallelogram(const Texture* texture, const Vertex& a, const Vertex& b,
                                            const Vertex& c, const Vertex& d, Blend blend) {
    const Vertex* corners[4] = {&a, &b, &c, &d};
    queueConvex(texture, corners, 4, blend);
}

bool SoftwareRasterizer::anyOpaqueRun(const Texture& texture, int lo, int hi) const {
    // Particles come in crowds of one picture: the last answer is kept, for texels known by id and version.
    OpaqueRuns& last = _lastOpaqueRuns;
    if (texture.id == 0 || last.id != texture.id || last.version != texture.version || last.rows != texture.rows ||
        last.lo != lo || last.hi != hi) {
        last = {texture.rows, texture.id, texture.version, lo, hi, false};
        for (int r = lo; r <= hi && !last.any; ++r) last.any = texture.rows[r].opaqueFirst >= 0;
    }
    return last.any;
}

bool SoftwareRasterizer::prepareSmall(const Texture* texture, const Vertex* const* corners, Blend blend,
                                      Shape& shape) const {
    // Each test below is one prepare() makes, on the same values in the same order of operations, so
    // that the fields set are those it would set.
    if (blend != Blend::Over || !texture || !texture->rgba || texture->width <= 0 || texture->height <= 0 ||
        !texture->rows || !_pixels || _clip.empty())
        return false;
    const Vertex &a = *corners[0], &b = *corners[1], &c = *corners[2], &d = *corners[3];
    const auto word = [](const Color4B& k) { return pack(k.r, k.g, k.b, k.a); };
    // Straight across, down, back and up: the outline of prepare()'s rectangles as sprites give it.
    if (!(a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x && a.x != b.x && b.y != c.y) ||
        (word(a.color) & word(b.color) & word(c.color)) != 0xffffffffu)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!finite(*corners[i])) return false;
    const double det = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
    if (!(std::fabs(det) > 1e-9)) return false;
    const int texWidth = texture->width, texHeight = texture->height;
    const double w = texWidth, h = texHeight;
    double uLeast = a.u, uMost = a.u, vLeast = a.v, vMost = a.v;
    for (int i = 1; i < 4; ++i) {
        uLeast = std::min(uLeast, double(corners[i]->u)), uMost = std::max(uMost, double(corners[i]->u));
        vLeast = std::min(vLeast, double(corners[i]->v)), vMost = std::max(vMost, double(corners[i]->v));
    }
    int sLo, sHi, tLo, tHi;
    texelRange(vLeast * h, vMost * h, texHeight, tLo, tHi);
    // A picture with opaque texels hides what is under it, which the general way works out.
    if (anyOpaqueRun(*texture, tLo, tHi)) return false;
    texelRange(uLeast * w, uMost * w, texWidth, sLo, sHi);
    const Plane s = planeOf(a, b, c, det, a.u * w, b.u * w, c.u * w);
    const Plane t = planeOf(a, b, c, det, a.v * h, b.v * h, c.v * h);
    const std::uint64_t ds = toFixed(s.dx);
    if (ds != std::uint64_t(1) << 32 || toFixed(t.dx) != 0 || s.dy != 0) return false;
    double top = a.y, bottom = a.y;
    for (int i = 0; i < 4; ++i) {
        top = std::min(top, double(corners[i]->y));
        bottom = std::max(bottom, double(corners[i]->y));
    }
    const double firstRow = std::max(double(_clip.y), ceilOf(top - 0.5));
    const double endRow = std::min(double(_clip.y + _clip.h), ceilOf(bottom - 0.5));
    if (firstRow >= endRow) return false;
    const double clipLeft = _clip.x, clipRight = _clip.x + _clip.w;
    const double left = columnWithin(std::min(b.x, d.x), clipLeft, clipRight);
    const double right = columnWithin(std::max(b.x, d.x), clipLeft, clipRight);
    if (!(left < right)) return false;
    const int rectX = int(left), rectCount = int(right) - int(left);
    const std::uint64_t sameS = toFixed(s.at(rectX + 0.5, firstRow + 0.5));
    if (!staysWithin(sameS, ds, s.dx, rectCount, sLo, sHi) || !(std::fabs(s.dx) * rectCount < FIXED_LIMIT)) return false;
    int texelRow = 0;
    if (!countedRows(t, rectX, int(firstRow), int(endRow), texelRow) || texelRow < tLo ||
        texelRow + (int(endRow) - int(firstRow) - 1) > tHi)
        return false;
    shape.count = 4;
    shape.firstRow = int(firstRow), shape.endRow = int(endRow);
    shape.rectX = rectX, shape.rectCount = rectCount;
    shape.rectangle = shape.sameColumns = shape.sameColumnsWithin = shape.sameColumnsSteady = true;
    shape.skipsClear = shape.rowOfTexels = shape.small = true;
    shape.hides = shape.solid = shape.repeatsRows = false;
    shape.shade = Shade::Plain;
    shape.blend = blend;
    shape.sameS = sameS;
    shape.rows = texture->rows;
    shape.smallTexels = texture->rgba + std::size_t(wholePart(sameS)) * 4;
    shape.smallTexelRow = texelRow;
    shape.smallTexelPitch = std::uint32_t(texWidth) * 4;
    return true;
}

bool SoftwareRasterizer::prepare(const Texture* texture, const Vertex* const* corners, int count, Blend blend,
                                 Shape& shape) const {
    if (!_pixels || _clip.empty()) return false;
    shape.small = false;
    for (int i = 0; i < count; ++i)
        if (!finite(*corners[i])) return false;
    // The attributes' planes come from the first three corners; the fourth of a parallelogram agrees.
    const Vertex &a = *corners[0], &b = *corners[1], &c = *corners[2];
    double det = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
    if (!(std::fabs(det) > 1e-9)) return false;  // no area

    shape.count = count;
    double top = a.y, bottom = a.y;
    for (int i = 0; i < count; ++i) {
        top = std::min(top, double(corners[i]->y));
        bottom = std::max(bottom, double(corners[i]->y));
    }
    // Rows and columns whose pixel centres are inside: top and left edges included, bottom and right not.
    double firstRow = std::max(double(_clip.y), ceilOf(top - 0.5));
    double endRow = std::min(double(_clip.y + _clip.h), ceilOf(bottom - 0.5));
    if (firstRow >= endRow) return false;
    shape.firstRow = int(firstRow);
    shape.endRow = int(endRow);
    shape.clipLeft = _clip.x;
    shape.clipRight = _clip.x + _clip.w;
    shape.rectangle = false;
    if (count == 4) {
        // Two edges straight down and two straight across (which cross no row centre): every row
        // drawn meets the two upright ones, at the same x.
        int upright = 0, across = 0;
        double xs[2] = {0, 0};
        for (int i = 0; i < 4; ++i) {
            const Vertex &p = *corners[i], &q = *corners[(i + 1) % 4];
            if (p.x == q.x && p.y != q.y && upright < 2) xs[upright++] = p.x;
            else if (p.y == q.y) ++across;
        }
        if (upright == 2 && across == 2) {
            shape.rectangle = true;
            double left = columnWithin(std::min(xs[0], xs[1]), shape.clipLeft, shape.clipRight);
            double right = columnWithin(std::max(xs[0], xs[1]), shape.clipLeft, shape.clipRight);
            shape.rectX = int(left);
            shape.rectCount = left < right ? int(right) - int(left) : 0;
        }
    }
    // A rectangle's rows need no edges.
    if (!shape.rectangle)
        for (int i = 0; i < count; ++i) shape.edges[i] = Edge(*corners[i], *corners[(i + 1) % count]);

    // Every field a shape of this kind reads is set below (the slot is reused, so the rest may hold an
    // earlier shape's values): s and t are set per row, the colour steps only for varying colour.
    Span& span = shape.span;
    span.tint = Color4B();
    bool textured = texture && texture->rgba && texture->width > 0 && texture->height > 0;
    span.texels = textured ? texture->rgba : WHITE_TEXEL;
    int texWidth = textured ? texture->width : 1, texHeight = textured ? texture->height : 1;
    span.texWidth = std::size_t(texWidth);
    double w = texWidth, h = texHeight;
    shape.s = planeOf(a, b, c, det, a.u * w, b.u * w, c.u * w);
    shape.t = planeOf(a, b, c, det, a.v * h, b.v * h, c.v * h);
    double uLeast = a.u, uMost = a.u, vLeast = a.v, vMost = a.v;
    for (int i = 1; i < count; ++i) {
        uLeast = std::min(uLeast, double(corners[i]->u)), uMost = std::max(uMost, double(corners[i]->u));
        vLeast = std::min(vLeast, double(corners[i]->v)), vMost = std::max(vMost, double(corners[i]->v));
    }
    texelRange(uLeast * w, uMost * w, texWidth, span.sLo, span.sHi);
    texelRange(vLeast * h, vMost * h, texHeight, span.tLo, span.tHi);
    span.ds = toFixed(shape.s.dx);
    span.dt = toFixed(shape.t.dx);

    shape.shade = Shade::Plain;
    // Compared as words: the bytes one by one cost more than the rest of this test.
    const auto word = [](const Color4B& k) { return pack(k.r, k.g, k.b, k.a); };
    if (!(word(a.color) == word(b.color) && word(a.color) == word(c.color))) {
        shape.shade = Shade::Varying;
        auto channel = [](const Color4B& v, int k) { return double(k == 0 ? v.r : k == 1 ? v.g : k == 2 ? v.b : v.a); };
        for (int k = 0; k < 4; ++k) {
            shape.colour[k] = planeOf(a, b, c, det, channel(a.color, k), channel(b.color, k), channel(c.color, k));
            span.dColour[k] = toFixed(shape.colour[k].dx);
        }
    } else if (word(a.color) != 0xffffffffu) {
        shape.shade = Shade::Tinted;
        span.tint = a.color;
    }
    shape.sameColumns = shape.rectangle && shape.rectCount > 0 && shape.s.dy == 0;
    if (shape.sameColumns) {
        // With no change down the rows, the first pixel's column is the same whatever the row.
        shape.sameS = toFixed(shape.s.at(shape.rectX + 0.5, firstRow + 0.5));
        shape.sameColumnsWithin = staysWithin(shape.sameS, span.ds, shape.s.dx, shape.rectCount, span.sLo, span.sHi);
        shape.sameColumnsSteady = std::fabs(shape.s.dx) * shape.rectCount < FIXED_LIMIT;
    }
    shape.blend = blend;
    shape.fillExact = spanFor(blend, shape.shade, false);
    shape.fillClamped = spanFor(blend, shape.shade, true);
    if (!textured && blend == Blend::Over && shape.shade != Shade::Varying) {
        if (shape.shade == Shade::Plain) span.tint = Color4B(255, 255, 255, 255);
        shape.fillExact = shape.fillClamped = fillSolidOver;
    }

    // What a row can leave out needs the texel row it reads: one per row when the shape is upright.
    const bool upright = span.dt == 0;
    shape.rows = textured && upright ? texture->rows : nullptr;
    shape.skipsClear = shape.rows && (blend == Blend::Over || blend == Blend::Add);
    const bool opaqueColour = shape.shade == Shade::Plain || (shape.shade == Shade::Tinted && span.tint.a == 255);
    const bool writesOwnColour = (blend == Blend::Over || blend == Blend::Replace) && opaqueColour;
    shape.solid = writesOwnColour && !textured;
    shape.hides = writesOwnColour && (shape.rows || shape.solid);
    // Texels with no opaque run among the rows read (a soft particle) hide nothing.
    if (shape.hides && !shape.solid) shape.hides = anyOpaqueRun(*texture, span.tLo, span.tHi);
    // A picture upright at its own size, blended over as it is, reads each row's texels one by one.
    shape.rowOfTexels = textured && blend == Blend::Over && shape.shade == Shade::Plain && upright &&
                        span.ds == std::uint64_t(1) << 32;
    // Worth looking for where at least every other row reads the texel row the row above read.
    shape.repeatsRows = shape.rows && shape.sameColumns && shape.shade == Shade::Plain &&
                        (blend == Blend::Over || blend == Blend::Replace) && std::fabs(shape.t.dy) <= 0.5;
    return true;
}

bool SoftwareRasterizer::rowOf(const Shape& shape, int y, RowSpan& row) const {
    double centreY = y + 0.5;
    if (shape.rectangle) {
        if (shape.rectCount <= 0) return false;
        row.x = shape.rectX;
        row.count = shape.rectCount;
    } else {
        // A convex outline crosses each row inside it twice.
        double leftX = INFINITY, rightX = -INFINITY;
        for (int i = 0; i < shape.count; ++i) {
            if (!shape.edges[i].crosses(centreY)) continue;
            double x = shape.edges[i].xAt(centreY);
            leftX = std::min(leftX, x), rightX = std::max(rightX, x);
        }
        if (!(leftX < rightX)) return false;
        double left = columnWithin(leftX, shape.clipLeft, shape.clipRight);
        double right = columnWithin(rightX, shape.clipLeft, shape.clipRight);
        if (left >= right) return false;
        row.x = int(left);
        row.count = int(right) - row.x;
    }
    double centreX = row.x + 0.5;
    row.t = toFixed(shape.t.at(centreX, centreY));
    if (shape.shade == Shade::Varying) {
        // Rounded to the nearest byte when read.
        for (int k = 0; k < 4; ++k) row.colour[k] = toFixed(shape.colour[k].at(centreX, centreY) + 0.5);
    }
    const Span& span = shape.span;
    const bool tWithin = staysWithin(row.t, span.dt, shape.t.dx, row.count, span.tLo, span.tHi);
    if (shape.sameColumns) {
        row.s = shape.sameS;
        row.exact = shape.sameColumnsWithin && tWithin;
        row.steady = shape.sameColumnsSteady;
        return true;
    }
    row.s = toFixed(shape.s.at(centreX, centreY));
    row.exact = staysWithin(row.s, span.ds, shape.s.dx, row.count, span.sLo, span.sHi) && tWithin;
    row.steady = std::fabs(shape.s.dx) * row.count < FIXED_LIMIT;
    return true;
}

// Pixels `from` to `to` of a row, their attributes stepped from the row's first pixel exactly as a
// whole row's are, so a row drawn in parts has the bytes it has drawn whole.
inline void SoftwareRasterizer::fillPart(const Shape& shape, const RowSpan& row, int y, int from, int to) {
    if (from >= to) return;
    std::uint8_t* out = _pixels + std::size_t(y) * std::size_t(_pitch) + std::size_t(row.x + from) * 4;
    _pixelsDrawn += std::uint64_t(to - from);
    if (shape.rowOfTexels && row.exact) {
        // As fillSpan steps it: texel column s + k for pixel k, on the row t.
        const std::uint8_t* in = shape.span.texels +
                                 (std::size_t(wholePart(row.t)) * shape.span.texWidth + std::size_t(wholePart(row.s) + from)) * 4;
        blendRowOver(out, in, to - from);
        return;
    }
    Span span = shape.span;
    const std::uint64_t k = std::uint64_t(from);
    span.s = row.s + span.ds * k;
    span.t = row.t + span.dt * k;
    if (shape.shade == Shade::Varying) {
        for (int c = 0; c < 4; ++c) span.colour[c] = row.colour[c] + span.dColour[c] * k;
    }
    (row.exact ? shape.fillExact : shape.fillClamped)(out, to - from, span);
}

// A row of a shape but for the columns [hideFrom, hideTo) (which a later shape covers) and its clear ends,
// within the columns being drawn.
bool SoftwareRasterizer::partsOf(const Shape& shape, const RowSpan& row, int hideFrom, int hideTo, RowParts& parts) const {
    int from = std::max(0, _columnsFrom - row.x), to = std::min(row.count, _columnsTo - row.x);
    if (from >= to) return false;
    if (shape.skipsClear && row.steady) {
        const TexelRow& texels = texelRowOf(shape, row);
        int shownFrom = 0, shownTo = row.count;
        stepsReading(shape, row, texels.firstShown, texels.lastShown, shownFrom, shownTo);
        from = std::max(from, shownFrom), to = std::min(to, shownTo);
        if (from >= to) return false;
    }
    parts.from = from, parts.to = to;
    parts.hide0 = std::clamp(hideFrom - row.x, from, to), parts.hide1 = std::clamp(hideTo - row.x, parts.hide0, to);
    return true;
}

void SoftwareRasterizer::fillParts(const Shape& shape, const RowSpan& row, int y, const RowParts& parts) {
    if (parts.hide0 >= parts.hide1) {
        fillPart(shape, row, y, parts.from, parts.to);
        return;
    }
    fillPart(shape, row, y, parts.from, parts.hide0);
    fillPart(shape, row, y, parts.hide1, parts.to);
}

void SoftwareRasterizer::fillRowAround(const Shape& shape, const RowSpan& row, int y, int hideFrom, int hideTo) {
    RowParts parts;
    if (partsOf(shape, row, hideFrom, hideTo, parts)) fillParts(shape, row, y, parts);
}

void SoftwareRasterizer::opaquePixels(const Shape& shape, const RowSpan& row, int& from, int& to) const {
    from = to = 0;
    if (!row.steady) return;
    const TexelRow& texels = texelRowOf(shape, row);
    stepsReading(shape, row, texels.opaqueFirst, texels.opaqueLast, from, to);
}

void SoftwareRasterizer::fillRowsAround(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop,
                                        const RowSpan* kept) {
    RowSpan computed;
    // The row above as this shape drew it: where it read opaque texels it holds their own bytes,
    // whatever was under them.
    struct Drawn {
        bool valid = false;
        RowParts parts;
        std::int64_t texelRow = 0;
        int x = 0;
        bool exact = false;
        int opaqueFrom = 0, opaqueTo = 0;
    } above;
    const std::size_t pitch = std::size_t(_pitch);
    static constexpr std::int32_t NONE_HIDDEN[2] = {0, 0};
    for (int y = y0; y < y1; ++y) {
        const std::int32_t* h = hidden ? hidden + 2 * (y - hiddenTop) : NONE_HIDDEN;
        const RowSpan* row = kept ? &kept[y - hiddenTop] : &computed;
        if (kept ? row->count <= 0 : !rowOf(shape, y, computed)) {
            above.valid = false;
            continue;
        }
        RowParts parts;
        if (!partsOf(shape, *row, h[0], h[1], parts)) {
            above.valid = false;
            continue;
        }
        if (!shape.repeatsRows) {
            fillParts(shape, *row, y, parts);
            continue;
        }
        const std::int64_t texelRow = wholePart(row->t, shape.span.tLo, shape.span.tHi);
        if (!(above.valid && above.parts == parts && above.texelRow == texelRow && above.x == row->x &&
              above.exact == row->exact && above.opaqueFrom < above.opaqueTo)) {
            fillParts(shape, *row, y, parts);
            above = {true, parts, texelRow, row->x, row->exact, 0, 0};
            opaquePixels(shape, *row, above.opaqueFrom, above.opaqueTo);
            continue;
        }
        // A picture shown larger than its texels reads the same texel row for several rows of pixels, the
        // same texels across them: where those are opaque, the row above again; elsewhere drawn.
        std::uint8_t* line = _pixels + std::size_t(y) * pitch + std::size_t(row->x) * 4;
        auto part = [&](int from, int to) {
            if (from >= to) return;
            const int copyFrom = std::clamp(above.opaqueFrom, from, to), copyTo = std::clamp(above.opaqueTo, copyFrom, to);
            fillPart(shape, *row, y, from, copyFrom);
            if (copyFrom < copyTo) {
                std::memcpy(line + std::size_t(copyFrom) * 4, line - pitch + std::size_t(copyFrom) * 4,
                            std::size_t(copyTo - copyFrom) * 4);
                _pixelsDrawn += std::uint64_t(copyTo - copyFrom);
            }
            fillPart(shape, *row, y, copyTo, to);
        };
        if (parts.hide0 >= parts.hide1) {
            part(parts.from, parts.to);
        } else {
            part(parts.from, parts.hide0);
            part(parts.hide1, parts.to);
        }
    }
}

// fillRowAround for the rows y0 to y1 of an upright rectangle at its picture's own size whose columns
// read within its texels on every row (sameColumnsWithin): each row's attributes and ends worked out as
// rowOf and fillRowAround do, without their general cases. `hidden` holds the rows' hidden columns from
// the row `hiddenTop` on.
void SoftwareRasterizer::fillTexelRows(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop) {
    if (hidden)
        fillTexelRowsOf<true>(shape, y0, y1, hidden, hiddenTop);
    else
        fillTexelRowsOf<false>(shape, y0, y1, hidden, hiddenTop);
}

namespace {

// Pixels f to e of a row (`out` and `in` its first pixel and texel) as runs to blend from runs[n] on,
// but for the columns h[0] to h[1] a later shape hides when HIDDEN (x: the row's first column). Returns
// the pixels in them.
template <bool HIDDEN>
inline std::uint64_t addRowRuns(TexelRun* runs, int& n, std::uint8_t* out, const std::uint8_t* in, int f, int e,
                                const std::int32_t* h, int x) {
    if constexpr (HIDDEN) {
        const int hide0 = std::clamp(h[0] - x, f, e), hide1 = std::clamp(h[1] - x, hide0, e);
        if (f < hide0) runs[n++] = {out + std::size_t(f) * 4, in + std::size_t(f) * 4, hide0 - f};
        if (hide1 < e) runs[n++] = {out + std::size_t(hide1) * 4, in + std::size_t(hide1) * 4, e - hide1};
        return std::uint64_t(hide0 - f) + std::uint64_t(e - hide1);
    } else {
        (void)h, (void)x;
        runs[n++] = {out + std::size_t(f) * 4, in + std::size_t(f) * 4, e - f};
        return std::uint64_t(e - f);
    }
}

} // namespace

template <bool HIDDEN>
void SoftwareRasterizer::fillTexelRowsOf(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop) {
    // Locals throughout, as the stores below could otherwise alias the shape and force reloads.
    const Span& span = shape.span;
    const int x = shape.rectX, count = shape.rectCount;
    const int from = std::max(0, _columnsFrom - x), to = std::min(count, _columnsTo - x);
    if (from >= to) return;
    const int c0 = int(wholePart(shape.sameS));
    const int tLo = span.tLo, tHi = span.tHi;
    const TexelRow* const texelRows = shape.skipsClear && shape.sameColumnsSteady ? shape.rows : nullptr;
    const std::uint8_t* const texels = span.texels + std::size_t(c0) * 4;
    const std::size_t texelPitch = span.texWidth * 4, pitch = std::size_t(_pitch);
    // Plane::at(x + 0.5, y + 0.5) as it sums: the part across first, the same for every row.
    const Plane& plane = shape.t;
    const double across = plane.origin + plane.dx * ((x + 0.5) - plane.x0), down = plane.dy, top = plane.y0;
    const double least = tLo, beyond = tHi + 1.0;
    std::uint8_t* out = _pixels + std::size_t(y0) * pitch + std::size_t(x) * 4;
    const std::uint8_t* const end = _pixels + std::size_t(_height) * pitch;
    // Such a shape with texel rows hides what is under it exactly when some of those rows hold opaque
    // texels (a soft particle holds none).
    const bool opaque = !shape.rows || shape.hides;
    constexpr int MAX_RUNS = 2 * BAND_ROWS;
    TexelRun runs[MAX_RUNS];
    int n = 0;
    std::uint64_t drawn = 0;
    // A picture at its own height reads the next texel row on each row down (see countedRows).
    int countedFrom = 0;
    const bool counted = countedRows(plane, x, y0, y1, countedFrom);
    countedFrom -= y0;
    for (int y = y0; y < y1; ++y, out += pitch) {
        // Inside [tLo, tHi + 1) (tLo is never negative) the texel row is the whole part, as toFixed() and
        // wholePart() would find it.
        int t;
        bool within;
        if (counted) {
            t = countedFrom + y;
            within = t >= tLo && t <= tHi;
        } else {
            const double v = across + down * ((y + 0.5) - top);
            within = v >= least && v < beyond;
            t = within ? int(v) : 0;
        }
        if (!within) {
            // A rounding outside its texel rows at the edge: the general way.
            blendRunsOver(runs, n, end, opaque);
            n = 0;
            RowSpan row;
            const std::int32_t* h = HIDDEN ? hidden + 2 * (y - hiddenTop) : nullptr;
            if (rowOf(shape, y, row)) fillRowAround(shape, row, y, h ? h[0] : 0, h ? h[1] : 0);
            continue;
        }
        int f = from, e = to;
        if (texelRows) {
            // Within [0, count] as stepsReading() clamps, which only matters where nothing is left.
            const TexelRow& shown = texelRows[t];
            f = std::max(f, shown.firstShown - c0);
            e = std::min(e, shown.lastShown - c0 + 1);
            if (shown.firstShown < 0 || f >= e) continue;
        }
        drawn += addRowRuns<HIDDEN>(runs, n, out, texels + std::size_t(t) * texelPitch, f, e,
                                    HIDDEN ? hidden + 2 * (y - hiddenTop) : nullptr, x);
        if (n + 2 > MAX_RUNS) {
            blendRunsOver(runs, n, end, opaque);
            n = 0;
        }
    }
    blendRunsOver(runs, n, end, opaque);
    _pixelsDrawn += drawn;
}

void SoftwareRasterizer::fillSmall(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop) {
    if (hidden)
        fillSmallOf<true>(shape, y0, y1, hidden, hiddenTop);
    else
        fillSmallOf<false>(shape, y0, y1, hidden, hiddenTop);
}

template <bool HIDDEN>
void SoftwareRasterizer::fillSmallOf(const Shape& shape, int y0, int y1, const std::int32_t* hidden, int hiddenTop) {
    const int x = shape.rectX;
    const int from = std::max(0, _columnsFrom - x), to = std::min(shape.rectCount, _columnsTo - x);
    if (from >= to) return;
    const int c0 = int(wholePart(shape.sameS));
    const TexelRow* const texelRows = shape.rows;
    const std::uint8_t* const texels = shape.smallTexels;
    const std::size_t texelPitch = shape.smallTexelPitch, pitch = std::size_t(_pitch);
    const int countedFrom = shape.smallTexelRow - shape.firstRow;
    std::uint8_t* out = _pixels + std::size_t(y0) * pitch + std::size_t(x) * 4;
    const std::uint8_t* const end = _pixels + std::size_t(_height) * pitch;
    TexelRun runs[2 * BAND_ROWS];
    int n = 0;
    std::uint64_t drawn = 0;
    for (int y = y0; y < y1; ++y, out += pitch) {
        // Within [0, count] as stepsReading() clamps, which only matters where nothing is left.
        const int t = countedFrom + y;
        const TexelRow& shown = texelRows[t];
        const int f = std::max(from, shown.firstShown - c0), e = std::min(to, shown.lastShown - c0 + 1);
        if (shown.firstShown < 0 || f >= e) continue;
        drawn += addRowRuns<HIDDEN>(runs, n, out, texels + std::size_t(t) * texelPitch, f, e,
                                    HIDDEN ? hidden + 2 * (y - hiddenTop) : nullptr, x);
    }
    blendRunsOver(runs, n, end, false);
    _pixelsDrawn += drawn;
}

void SoftwareRasterizer::drawConvex(const Texture* texture, const Vertex* const* corners, int count, Blend blend) {
    Shape shape;
    if (!prepare(texture, corners, count, blend, shape)) return;
    RowSpan row;
    for (int y = shape.firstRow; y < shape.endRow; ++y) {
        if (rowOf(shape, y, row)) fillRowAround(shape, row, y, 0, 0);
    }
}

void SoftwareRasterizer::queueConvex(const Texture* texture, const Vertex* const* corners, int count, Blend blend) {
    // Slots are kept from frame to frame: prepare() sets every field a shape of its kind reads.
    if (_queued == _queue.size()) _queue.emplace_back();
    Shape& shape = _queue[_queued];
    if (!(count == 4 && prepareSmall(texture, corners, blend, shape)) && !prepare(texture, corners, count, blend, shape))
        return;
    ++_queued;
    _queueRows.push_back({shape.firstRow, shape.endRow});
    // Key slots are kept too, and every field of one is written.
    if (_keys.size() < _queued) _keys.emplace_back();
    ShapeKey& key = _keys[_queued - 1];
    for (int i = 0; i < count; ++i) key.corners[i] = *corners[i];
    key.count = count;
    key.blend = blend;
    key.clip = _clip;
    // prepare() has decided whether the texture is usable: untextured shapes read the white texel.
    key.textured = shape.small || shape.span.texels != WHITE_TEXEL;
    key.textureId = key.textured ? texture->id : 0;
    key.textureVersion = key.textured ? texture->version : 0;
    double left = corners[0]->x, right = corners[0]->x;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, double(corners[i]->x));
        right = std::max(right, double(corners[i]->x));
    }
    key.columnsFrom = int(std::clamp(floorOf(left) - 1, double(_clip.x), double(_clip.x + _clip.w)));
    key.columnsTo = int(std::clamp(ceilOf(right) + 1, double(key.columnsFrom), double(_clip.x + _clip.w)));
}

SoftwareRasterizer::BandChange SoftwareRasterizer::bandChange(std::size_t band, std::uint32_t clear,
                                                              std::vector<std::pair<int, int>>& windows) const {
    if (!_lastKept || clear != _lastClear || band + 1 >= _lastBandStart.size()) return BandChange::All;
    auto same = [](const ShapeKey& a, const ShapeKey& b) {
        if (a.textured && a.textureId == 0) return false;
        if (a.count != b.count || a.blend != b.blend || !(a.clip == b.clip) || a.textured != b.textured ||
            a.textureId != b.textureId || a.textureVersion != b.textureVersion)
            return false;
        for (int i = 0; i < a.count; ++i) {
            const Vertex &p = a.corners[i], &q = b.corners[i];
            if (!sameBits(p.x, q.x) || !sameBits(p.y, q.y) || !sameBits(p.u, q.u) || !sameBits(p.v, q.v) ||
                !(p.color == q.color))
                return false;
        }
        return true;
    };
    const int* last = _lastBandShapes.data() + _lastBandStart[band];
    const std::size_t lastCount = _lastBandStart[band + 1] - _lastBandStart[band];
    const int* now = _frameBandShapes.data() + _frameBandStart[band];
    const std::size_t count = _frameBandShapes.size() - _frameBandStart[band];
    auto lastKey = [&](std::size_t k) -> const ShapeKey& { return _lastKeys[std::size_t(last[k])]; };
    auto key = [&](std::size_t k) -> const ShapeKey& { return _keys[std::size_t(now[k])]; };
    // The shapes the two frames share at the start and at the end of the band; those in between differ.
    std::size_t before = 0, after = 0;
    while (before < count && before < lastCount && same(key(before), lastKey(before))) ++before;
    while (after < count - before && after < lastCount - before &&
           same(key(count - 1 - after), lastKey(lastCount - 1 - after)))
        ++after;
    // Where no shape that differs reaches, the same shapes in the same order leave the same pixels: the
    // columns the differing shapes reach, then and now, as a few windows (snow falling over a still
    // picture changes a little here and there along each band).
    windows.clear();
    for (std::size_t k = before; k < count - after; ++k)
        if (key(k).columnsFrom < key(k).columnsTo) windows.push_back({key(k).columnsFrom, key(k).columnsTo});
    for (std::size_t k = before; k < lastCount - after; ++k)
        if (lastKey(k).columnsFrom < lastKey(k).columnsTo) windows.push_back({lastKey(k).columnsFrom, lastKey(k).columnsTo});
    if (windows.empty()) return BandChange::None;
    std::sort(windows.begin(), windows.end());
    // Windows close together go as one, as each costs a pass over the band's shapes; a band with many
    // merges them across wider gaps until few are left.
    for (int gap = WINDOW_GAP;; gap *= 2) {
        std::size_t merged = 0;
        for (std::size_t k = 1; k < windows.size(); ++k) {
            if (windows[k].first <= windows[merged].second + gap)
                windows[merged].second = std::max(windows[merged].second, windows[k].second);
            else
                windows[++merged] = windows[k];
        }
        windows.resize(merged + 1);
        if (windows.size() <= MAX_WINDOWS) break;
    }
    return BandChange::Columns;
}

void SoftwareRasterizer::clearRowAround(int y, std::uint32_t colour, int keepFrom, int keepTo) {
    std::uint8_t* line = _pixels + std::size_t(y) * std::size_t(_pitch);
    auto fill = [&](int from, int to) {
        for (int x = from; x < to; ++x) store(line + std::size_t(x) * 4, colour);
    };
    const int first = std::max(0, _columnsFrom), end = std::min(_width, _columnsTo);
    keepFrom = std::clamp(keepFrom, first, std::max(first, end));
    keepTo = std::clamp(keepTo, keepFrom, std::max(first, end));
    if (keepFrom >= keepTo) {
        fill(first, end);
        return;
    }
    fill(first, keepFrom);
    fill(keepTo, end);
}

// One band's shapes (_bandShapes, in order) within the columns being drawn, over the clear if any.
void SoftwareRasterizer::drawBand(int bandTop, int bandEnd, const std::uint32_t* clear) {
    // From the last shape back: what the shapes after each one cover on each row of the band.
    // Each shape's rows of _hidden are written below before they are read; only what the last one
    // sees, nothing covered, starts at zero.
    const std::size_t shapes = _bandShapes.size();
    if (_hidden.size() < 2 * BAND_ROWS * (shapes + 1)) _hidden.resize(2 * BAND_ROWS * (shapes + 1));
    if (_bandRows.size() < BAND_ROWS * shapes) _bandRows.resize(BAND_ROWS * shapes);
    std::int32_t* covered = _hidden.data() + 2 * BAND_ROWS * shapes;
    std::fill(covered, covered + 2 * BAND_ROWS, 0);
    // The shapes after the last one that hides anything have nothing hidden (particles over a room).
    std::size_t hiddenFrom = shapes;
    for (std::size_t j = shapes; j-- > 0;) {
        const Shape& shape = _queue[std::size_t(_bandShapes[j])];
        const int y0 = std::max(bandTop, shape.firstRow), y1 = std::min(bandEnd, shape.endRow);
        std::int32_t* before = _hidden.data() + 2 * BAND_ROWS * j;
        RowSpan* rows = _bandRows.data() + BAND_ROWS * j;
        if (!shape.hides) {
            if (hiddenFrom < shapes)
                std::copy(covered + 2 * (y0 - bandTop), covered + 2 * (y1 - bandTop), before + 2 * (y0 - bandTop));
            continue;
        }
        if (hiddenFrom == shapes) hiddenFrom = j;
        for (int y = y0; y < y1; ++y) {
            std::int32_t* c = covered + 2 * (y - bandTop);
            before[2 * (y - bandTop)] = c[0];
            before[2 * (y - bandTop) + 1] = c[1];
            // Kept for drawing the row below.
            RowSpan& row = rows[y - bandTop];
            if (!rowOf(shape, y, row)) {
                row.count = 0;
                continue;
            }
            int from = 0, to = row.count;
            if (!shape.solid) {
                if (!row.steady) continue;
                const TexelRow& texels = texelRowOf(shape, row);
                stepsReading(shape, row, texels.opaqueFirst, texels.opaqueLast, from, to);
            }
            keepCovered(c[0], c[1], row.x + from, row.x + to);
        }
    }
    if (clear) {
        for (int y = bandTop; y < bandEnd; ++y)
            clearRowAround(y, *clear, covered[2 * (y - bandTop)], covered[2 * (y - bandTop) + 1]);
    }
    for (std::size_t j = 0; j < shapes; ++j) {
        const Shape& shape = _queue[std::size_t(_bandShapes[j])];
        const int y0 = std::max(bandTop, shape.firstRow), y1 = std::min(bandEnd, shape.endRow);
        // A shape after the last that hides has nothing hidden: its rows of _hidden were not written.
        static constexpr std::int32_t NONE_HIDDEN[2 * BAND_ROWS] = {};
        const bool hasHidden = hiddenFrom < shapes && j <= hiddenFrom;
        const std::int32_t* hidden = hasHidden ? _hidden.data() + 2 * BAND_ROWS * j : NONE_HIDDEN;
        if (shape.small) {
            fillSmall(shape, y0, y1, hasHidden ? hidden : nullptr, bandTop);
            continue;
        }
        const RowSpan* rows = _bandRows.data() + BAND_ROWS * j;
        if (shape.rowOfTexels && shape.sameColumnsWithin) {
            fillTexelRows(shape, y0, y1, hasHidden ? hidden : nullptr, bandTop);
            continue;
        }
        fillRowsAround(shape, y0, y1, hidden, bandTop, shape.hides ? rows : nullptr);
    }
}

void SoftwareRasterizer::drawQueued(const Color4B* clear) {
    const std::uint32_t clearWord = clear ? pack(clear->r, clear->g, clear->b, clear->a) : 0;
    if (!_pixels) {
        dropQueued();
        return;
    }
    _frameBandShapes.clear();
    _frameBandStart.clear();
    // Each band's shapes in the order they came, sorted out at once by counting.
    const std::size_t bands = std::size_t((_height + BAND_ROWS - 1) / BAND_ROWS);
    _bandStarts.assign(bands + 1, 0);
    for (const auto& [first, end] : _queueRows)
        for (int b = first / BAND_ROWS; b <= (end - 1) / BAND_ROWS; ++b) ++_bandStarts[std::size_t(b) + 1];
    for (std::size_t b = 0; b < bands; ++b) _bandStarts[b + 1] += _bandStarts[b];
    _bandFill.assign(_bandStarts.begin(), _bandStarts.end() - 1);
    _bandLists.resize(_bandStarts[bands]);
    for (int i = 0; i < int(_queueRows.size()); ++i)
        for (int b = _queueRows[std::size_t(i)].first / BAND_ROWS; b <= (_queueRows[std::size_t(i)].second - 1) / BAND_ROWS; ++b)
            _bandLists[_bandFill[std::size_t(b)]++] = i;
    for (int bandTop = 0; bandTop < _height; bandTop += BAND_ROWS) {
        const int bandEnd = std::min(_height, bandTop + BAND_ROWS);
        const std::size_t band = std::size_t(bandTop / BAND_ROWS);
        _bandShapes.assign(_bandLists.begin() + std::ptrdiff_t(_bandStarts[band]),
                           _bandLists.begin() + std::ptrdiff_t(_bandStarts[band + 1]));
        // Where the shapes are those the picture shows already, nothing would change: the band is left
        // alone, or all but the columns a changed shape reaches.
        _frameBandStart.push_back(_frameBandShapes.size());
        _frameBandShapes.insert(_frameBandShapes.end(), _bandShapes.begin(), _bandShapes.end());
        const BandChange change = clear ? bandChange(_frameBandStart.size() - 1, clearWord, _windows) : BandChange::All;
        if (change == BandChange::None) {
            ++_bandsKept;
            continue;
        }
        if (change == BandChange::All) _windows.assign(1, {0, _width});
        _bandAll.swap(_bandShapes);
        for (const auto& [from, to] : _windows) {
            // Shapes that do not reach a window's columns have nothing to draw there, nor to hide.
            _bandShapes.clear();
            for (int i : _bandAll) {
                const ShapeKey& key = _keys[std::size_t(i)];
                if (change == BandChange::All || (key.columnsTo > from && key.columnsFrom < to)) _bandShapes.push_back(i);
            }
            _columnsFrom = from, _columnsTo = to;
            drawBand(bandTop, bandEnd, clear ? &clearWord : nullptr);
        }
    }
    _columnsFrom = 0, _columnsTo = _width;
    // Only a whole frame can be left alone band by band; shapes drawn over one without a clear change
    // what the picture holds.
    _lastKept = clear != nullptr;
    if (_lastKept) {
        _lastClear = clearWord;
        _frameBandStart.push_back(_frameBandShapes.size());
        _lastKeys.swap(_keys);
        _lastBandShapes.swap(_frameBandShapes);
        _lastBandStart.swap(_frameBandStart);
    }
    dropQueued();
}

} // namespace ve
