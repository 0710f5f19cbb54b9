/*
 * Looks through rows of RGBA texels, reading only alpha, for the first and last texel that is not
 * fully clear and the longest run of alpha 255. Both scans go through the same row scanner: one
 * fills structs, the other a flat list of four numbers a row. texelRowsFromSummary turns that list
 * back into structs, so the order of the four numbers has to stay the same on both sides.
 */
#include "engine/render/TexelRows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ve {

namespace {

// Bit i set where pixel i of four has alpha 255, and where it has alpha 0.
inline void alphaMasks(const std::uint8_t* four, unsigned& opaque, unsigned& clear) {
#if defined(__SSE2__)
    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
    // The shift leaves just the alpha in each 32-bit lane, and movemask gathers one bit a lane,
    // pixel 0 in bit 0.
    const __m128i alpha = _mm_srli_epi32(texels, 24);
    opaque = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)))));
    clear = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()))));
#else
    opaque = clear = 0;
    for (int i = 0; i < 4; ++i) {
        opaque |= unsigned(four[4 * i + 3] == 255) << i;
        clear |= unsigned(four[4 * i + 3] == 0) << i;
    }
#endif
}

SoftwareRasterizer::TexelRow scanRow(const std::uint8_t* line, int width) {
    SoftwareRasterizer::TexelRow row;
    std::int32_t runStart = -1, bestLength = 0;
    auto pixel = [&](std::int32_t x, bool opaque, bool clear) {
        if (!clear) {
            if (row.firstShown < 0) row.firstShown = x;
            row.lastShown = x;
        }
        if (opaque) {
            if (runStart < 0) runStart = x;
            // Strictly longer, so the first of two equal runs stays: opaque texels 0 to 1 and 4 to
            // 5 give 0 and 1.
            if (x - runStart + 1 > bestLength) {
                bestLength = x - runStart + 1;
                row.opaqueFirst = runStart;
                row.opaqueLast = x;
            }
        } else {
            runStart = -1;
        }
    };
    std::int32_t x = 0;
    // Little-endian words hold alpha in their top byte; elsewhere the bytes are read one by one.
    const bool words = [] {
        const std::uint32_t one = 1;
        std::uint8_t first;
        std::memcpy(&first, &one, 1);
        return first == 1;
    }();
    if (words) {
        for (; x + 4 <= width; x += 4) {
            unsigned opaque, clear;
            alphaMasks(line + std::size_t(x) * 4, opaque, clear);
            if (opaque == 0xf && runStart >= 0 && row.lastShown == x - 1) {
                // The common case inside a picture: a run goes on by four.
                row.lastShown = x + 3;
                // With a run from 2 and x at 8, the run now reaches 11 and is 10 long.
                if (x + 3 - runStart + 1 > bestLength) {
                    bestLength = x + 3 - runStart + 1;
                    row.opaqueFirst = runStart;
                    row.opaqueLast = x + 3;
                }
                continue;
            }
            // Clear texels change nothing while no run is open. An open run has to go through
            // pixel() to be ended, or the next opaque texels would be counted into it across the
            // gap.
            if (clear == 0xf && runStart < 0) continue;
            for (int i = 0; i < 4; ++i) pixel(x + i, opaque >> i & 1, clear >> i & 1);
        }
    }
    // The last width % 4 texels, or the whole row where the words are not little-endian.
    for (; x < width; ++x) {
        const std::uint8_t a = line[std::size_t(x) * 4 + 3];
        pixel(x, a == 255, a == 0);
    }
    return row;
}

} // namespace

void scanTexelRows(const std::uint8_t* rgba, int width, int height, std::vector<SoftwareRasterizer::TexelRow>& rows) {
    rows.clear();
    if (!rgba || width <= 0 || height <= 0) return;
    rows.resize(std::size_t(height));
    for (int y = 0; y < height; ++y) rows[std::size_t(y)] = scanRow(rgba + std::size_t(y) * std::size_t(width) * 4, width);
}

void summariseTexelRows(const std::uint8_t* rgba, int width, int height, std::vector<std::int32_t>& out) {
    out.clear();
    if (!rgba || width <= 0 || height <= 0) return;
    out.reserve(std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const SoftwareRasterizer::TexelRow row = scanRow(rgba + std::size_t(y) * std::size_t(width) * 4, width);
        out.insert(out.end(), {row.firstShown, row.lastShown, row.opaqueFirst, row.opaqueLast});
    }
}

bool texelRowsFromSummary(const std::vector<std::int32_t>& summary, int height,
                          std::vector<SoftwareRasterizer::TexelRow>& rows) {
    rows.clear();
    // Exactly four numbers a row: a height of 3 needs 12.
    if (height <= 0 || summary.size() != std::size_t(height) * 4) return false;
    rows.resize(std::size_t(height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::int32_t* r = summary.data() + 4 * y;
        rows[y] = {r[0], r[1], r[2], r[3]};
    }
    return true;
}

} // namespace ve
