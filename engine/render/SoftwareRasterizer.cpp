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

inline void blendFourOver(std::uint8_t* out, __m128i source) {
    const __m128i alphaMask = _mm_set1_epi32(std::int32_t(ALPHA_MASK));
    const __m128i alphas = _mm_and_si128(source, alphaMask);
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask));
    if (opaque == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), source);
        return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xffff) return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_srli_epi32(source, 24);
    const __m128i k = _mm_add_epi32(a, _mm_srli_epi32(a, 7));  // alpha as a fraction of 256
    const __m128i kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const __m128i kLo = _mm_unpacklo_epi32(kk, kk), kHi = _mm_unpackhi_epi32(kk, kk);
    const __m128i full = _mm_set1_epi16(256), half = _mm_set1_epi16(128);
    const __m128i p = _mm_or_si128(source, alphaMask);
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    auto mixHalf = [&](__m128i pw, __m128i qw, __m128i kw) {
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(pw, kw), _mm_mullo_epi16(qw, _mm_sub_epi16(full, kw)));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    const __m128i lo = mixHalf(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero), kLo);
    const __m128i hi = mixHalf(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero), kHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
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

// blendFourOver on eight pixels at a time, for processors with 256-bit registers (the build targets
// older ones too): the same mix in 16-bit lanes, so the same bytes. Returns the pixels done, a multiple
// of eight.
__attribute__((target("avx2"))) int blendRowOverAvx2(std::uint8_t* out, const std::uint8_t* in, int count) {
    const __m256i alphaMask = _mm256_set1_epi32(std::int32_t(ALPHA_MASK));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256), half = _mm256_set1_epi16(128);
    int i = 0;
    for (; i + 8 <= count; i += 8, out += 32, in += 32) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i alphas = _mm256_and_si256(source, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaMask)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), source);
            continue;
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1) continue;
        // The unpacks and the pack work within each 128-bit half, four pixels each, as blendFourOver does.
        const __m256i a = _mm256_srli_epi32(source, 24);
        const __m256i k = _mm256_add_epi32(a, _mm256_srli_epi32(a, 7));
        const __m256i kk = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
        const __m256i kLo = _mm256_unpacklo_epi32(kk, kk), kHi = _mm256_unpackhi_epi32(kk, kk);
        const __m256i p = _mm256_or_si256(source, alphaMask);
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        const __m256i lo = mixHalfAvx2(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero), kLo, full, half);
        const __m256i hi = mixHalfAvx2(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero), kHi, full, half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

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
                int i = 0;
#if defined(__SSE2__)
                if constexpr (B == Blend::Over && FOUR_AT_ONCE) {
#if defined(VELMORA_RASTER_AVX2)
                    if (cpu::has(cpu::Level::Avx2)) {
                        i = blendRowOverAvx2(out, in, count);
                        out += 4 * i, in += 4 * i;
                    }
#endif
                    for (; i + 4 <= count; i += 4, out += 16, in += 16)
                        blendFourOver(out, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
                }
#endif
                for (; i < count; ++i, out += 4, in += 4) {
                    std::uint32_t texel = load(in);
                    blendPixel<B>(out, texel, texel >> ALPHA_SHIFT & 0xffu);
                }
                return;
            }
            int i = 0;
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
    lo = int(std::clamp(std::floor(least), 0.0, double(size - 1)));
    hi = int(std::clamp(std::ceil(most) - 1, double(lo), double(size - 1)));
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

// Positions and texture coordinates compared bit for bit: -0 and +0 (or two NaNs) are not taken as one.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

struct SoftwareRasterizer::Shape {
    Edge edges[4];
    int count = 0;
    int firstRow = 0, endRow = 0;  // rows drawn, within the clip
    // An upright rectangle covers the same columns on every row: `rectX`, `rectCount` (0: none).
    bool rectangle = false;
    int rectX = 0, rectCount = 0;
    // And when its texture's columns do not change down the rows, every row starts at the same one.
    bool sameColumns = false, sameColumnsWithin = false, sameColumnsSteady = false;
    std::uint64_t sameS = 0;
    double clipLeft = 0, clipRight = 0;
    Plane s, t, colour[4];
    Shade shade = Shade::Plain;
    Blend blend = Blend::Over;
    Span span{};
    SpanFunction fillExact = nullptr, fillClamped = nullptr;
    const TexelRow* rows = nullptr;
    // Clear texels leave a pixel as it was under this blend, so a row's clear ends need no drawing.
    bool skipsClear = false;
    // Opaque texels write their own colour whatever was under them: this shape hides what it covers
    // there. `solid`: untextured in an opaque colour, so it covers every pixel it draws.
    bool hides = false, solid = false;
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

// stepsReading for rows that step through texels in any way but one by one.
template <class Row, class Shape>
void stepsReadingScaled(const Shape& shape, const Row& row, int lo, int hi, int& from, int& to) {
    const int n = row.count;
    const Span& span = shape.span;
    auto column = [&](int k) {
        return wholePart(row.s + span.ds * std::uint64_t(k), span.sLo, span.sHi);
    };
    if (std::int64_t(span.ds) >= 0) {
        from = firstWhere(n, [&](int k) { return column(k) >= lo; });
        to = firstWhere(n, [&](int k) { return column(k) > hi; });
    } else {
        from = firstWhere(n, [&](int k) { return column(k) <= hi; });
        to = firstWhere(n, [&](int k) { return column(k) < lo; });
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

bool SoftwareRasterizer::hasQueued() const { return !_queue.empty(); }

void SoftwareRasterizer::dropQueued() {
    _queue.clear();
    _keys.clear();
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

bool SoftwareRasterizer::prepare(const Texture* texture, const Vertex* const* corners, int count, Blend blend,
                                 Shape& shape) const {
    if (!_pixels || _clip.empty()) return false;
    for (int i = 0; i < count; ++i)
        if (!finite(*corners[i])) return false;
    // The attributes' planes come from the first three corners; the fourth of a parallelogram agrees.
    const Vertex &a = *corners[0], &b = *corners[1], &c = *corners[2];
    double det = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
    if (!(std::fabs(det) > 1e-9)) return false;  // no area

    shape.count = count;
    double top = a.y, bottom = a.y;
    for (int i = 0; i < count; ++i) {
        shape.edges[i] = Edge(*corners[i], *corners[(i + 1) % count]);
        top = std::min(top, double(corners[i]->y));
        bottom = std::max(bottom, double(corners[i]->y));
    }
    // Rows and columns whose pixel centres are inside: top and left edges included, bottom and right not.
    double firstRow = std::max(double(_clip.y), std::ceil(top - 0.5));
    double endRow = std::min(double(_clip.y + _clip.h), std::ceil(bottom - 0.5));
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

    Span& span = shape.span;
    span = Span{};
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
    if (!(a.color == b.color && a.color == c.color)) {
        shape.shade = Shade::Varying;
        auto channel = [](const Color4B& v, int k) { return double(k == 0 ? v.r : k == 1 ? v.g : k == 2 ? v.b : v.a); };
        for (int k = 0; k < 4; ++k) {
            shape.colour[k] = planeOf(a, b, c, det, channel(a.color, k), channel(b.color, k), channel(c.color, k));
            span.dColour[k] = toFixed(shape.colour[k].dx);
        }
    } else if (!(a.color == Color4B(255, 255, 255, 255))) {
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
    Span span = shape.span;
    const std::uint64_t k = std::uint64_t(from);
    span.s = row.s + span.ds * k;
    span.t = row.t + span.dt * k;
    if (shape.shade == Shade::Varying) {
        for (int c = 0; c < 4; ++c) span.colour[c] = row.colour[c] + span.dColour[c] * k;
    }
    _pixelsDrawn += std::uint64_t(to - from);
    (row.exact ? shape.fillExact : shape.fillClamped)(
        _pixels + std::size_t(y) * std::size_t(_pitch) + std::size_t(row.x + from) * 4, to - from, span);
}

// A row of a shape but for the columns [hideFrom, hideTo) (which a later shape covers) and its clear ends,
// within the columns being drawn.
void SoftwareRasterizer::fillRowAround(const Shape& shape, const RowSpan& row, int y, int hideFrom, int hideTo) {
    int from = std::max(0, _columnsFrom - row.x), to = std::min(row.count, _columnsTo - row.x);
    if (from >= to) return;
    if (shape.skipsClear && row.steady) {
        const TexelRow& texels = texelRowOf(shape, row);
        int shownFrom = 0, shownTo = row.count;
        stepsReading(shape, row, texels.firstShown, texels.lastShown, shownFrom, shownTo);
        from = std::max(from, shownFrom), to = std::min(to, shownTo);
    }
    const int hide0 = std::clamp(hideFrom - row.x, from, to), hide1 = std::clamp(hideTo - row.x, hide0, to);
    if (hide0 >= hide1) {
        fillPart(shape, row, y, from, to);
        return;
    }
    fillPart(shape, row, y, from, hide0);
    fillPart(shape, row, y, hide1, to);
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
    _queue.emplace_back();
    if (!prepare(texture, corners, count, blend, _queue.back())) {
        _queue.pop_back();
        return;
    }
    ShapeKey& key = _keys.emplace_back();
    for (int i = 0; i < count; ++i) key.corners[i] = *corners[i];
    key.count = count;
    key.blend = blend;
    key.clip = _clip;
    // prepare() has decided whether the texture is usable: untextured shapes read the white texel.
    key.textured = _queue.back().span.texels != WHITE_TEXEL;
    if (key.textured) key.textureId = texture->id, key.textureVersion = texture->version;
    double left = corners[0]->x, right = corners[0]->x;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, double(corners[i]->x));
        right = std::max(right, double(corners[i]->x));
    }
    key.columnsFrom = int(std::clamp(std::floor(left) - 1, double(_clip.x), double(_clip.x + _clip.w)));
    key.columnsTo = int(std::clamp(std::ceil(right) + 1, double(key.columnsFrom), double(_clip.x + _clip.w)));
}

SoftwareRasterizer::BandChange SoftwareRasterizer::bandChange(std::size_t band, std::uint32_t clear, int& from,
                                                              int& to) const {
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
    // Where no shape that differs reaches, the same shapes in the same order leave the same pixels.
    from = _width, to = 0;
    for (std::size_t k = before; k < count - after; ++k)
        from = std::min(from, key(k).columnsFrom), to = std::max(to, key(k).columnsTo);
    for (std::size_t k = before; k < lastCount - after; ++k)
        from = std::min(from, lastKey(k).columnsFrom), to = std::max(to, lastKey(k).columnsTo);
    if (from >= to) return BandChange::None;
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

void SoftwareRasterizer::drawQueued(const Color4B* clear) {
    const std::uint32_t clearWord = clear ? pack(clear->r, clear->g, clear->b, clear->a) : 0;
    if (!_pixels) {
        dropQueued();
        return;
    }
    _frameBandShapes.clear();
    _frameBandStart.clear();
    RowSpan row;
    for (int bandTop = 0; bandTop < _height; bandTop += BAND_ROWS) {
        const int bandEnd = std::min(_height, bandTop + BAND_ROWS);
        _bandShapes.clear();
        for (int i = 0; i < int(_queue.size()); ++i) {
            if (_queue[std::size_t(i)].firstRow < bandEnd && _queue[std::size_t(i)].endRow > bandTop)
                _bandShapes.push_back(i);
        }
        // Where the shapes are those the picture shows already, nothing would change: the band is left
        // alone, or all but the columns a changed shape reaches.
        _frameBandStart.push_back(_frameBandShapes.size());
        _frameBandShapes.insert(_frameBandShapes.end(), _bandShapes.begin(), _bandShapes.end());
        int from = 0, to = _width;
        const BandChange change = clear ? bandChange(_frameBandStart.size() - 1, clearWord, from, to) : BandChange::All;
        if (change == BandChange::None) {
            ++_bandsKept;
            continue;
        }
        _columnsFrom = from, _columnsTo = to;
        if (change == BandChange::Columns) {
            // Shapes that do not reach those columns have nothing to draw there, nor to hide.
            auto outside = [&](int i) {
                const ShapeKey& key = _keys[std::size_t(i)];
                return key.columnsTo <= from || key.columnsFrom >= to;
            };
            _bandShapes.erase(std::remove_if(_bandShapes.begin(), _bandShapes.end(), outside), _bandShapes.end());
        }
        // From the last shape back: what the shapes after each one cover on each row of the band.
        const std::size_t shapes = _bandShapes.size();
        _hidden.assign(2 * BAND_ROWS * (shapes + 1), 0);
        if (_bandRows.size() < BAND_ROWS * shapes) _bandRows.resize(BAND_ROWS * shapes);
        std::int32_t* covered = _hidden.data() + 2 * BAND_ROWS * shapes;
        for (std::size_t j = shapes; j-- > 0;) {
            const Shape& shape = _queue[std::size_t(_bandShapes[j])];
            const int y0 = std::max(bandTop, shape.firstRow), y1 = std::min(bandEnd, shape.endRow);
            std::int32_t* before = _hidden.data() + 2 * BAND_ROWS * j;
            RowSpan* rows = _bandRows.data() + BAND_ROWS * j;
            for (int y = y0; y < y1; ++y) {
                std::int32_t* c = covered + 2 * (y - bandTop);
                before[2 * (y - bandTop)] = c[0];
                before[2 * (y - bandTop) + 1] = c[1];
                if (!shape.hides) continue;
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
                clearRowAround(y, clearWord, covered[2 * (y - bandTop)], covered[2 * (y - bandTop) + 1]);
        }
        for (std::size_t j = 0; j < shapes; ++j) {
            const Shape& shape = _queue[std::size_t(_bandShapes[j])];
            const int y0 = std::max(bandTop, shape.firstRow), y1 = std::min(bandEnd, shape.endRow);
            const std::int32_t* hidden = _hidden.data() + 2 * BAND_ROWS * j;
            const RowSpan* rows = _bandRows.data() + BAND_ROWS * j;
            for (int y = y0; y < y1; ++y) {
                const std::int32_t* h = hidden + 2 * (y - bandTop);
                if (shape.hides) {
                    if (rows[y - bandTop].count > 0) fillRowAround(shape, rows[y - bandTop], y, h[0], h[1]);
                } else if (rowOf(shape, y, row)) {
                    fillRowAround(shape, row, y, h[0], h[1]);
                }
            }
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
