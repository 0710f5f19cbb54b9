// The rasteriser's rows of an upright picture, shown at its own size or stretched along x, blended
// "over" a picture byte for byte as the documented rule says: alpha k = a + a/128 of 256, every byte
// (source·k + destination·(256 − k) + 128) / 256 with the source's alpha taken as 255. Rows of every
// length from 1 to 21 and alphas at the edges of the fast paths (all opaque, all clear, mixed). A shape
// of one colour and no texture blends by the same rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/SoftwareRasterizer.h"
#include "support/CpuLevels.h"

namespace {

using ve::SoftwareRasterizer;

// Checks the rasteriser's horizontal rows byte by byte against a slow model written here in plain
// integers. Each test fills a picture with a changing pattern, copies it as the expectation,
// applies the model to the pixels the shape covers and then lets SoftwareRasterizer draw into the
// first buffer. The whole buffers are compared, so a write beside the row fails as surely as a
// wrong blend. overByte models "over" in the three tests; its result fits a byte, since 255 · 256
// + 128 shifted down by eight is 255.
std::uint8_t overByte(unsigned source, unsigned destination, unsigned alpha) {
    const unsigned k = alpha + (alpha >> 7);
    return std::uint8_t((source * k + destination * (256 - k) + 128) >> 8);
}

// Everything is built inside the lambda, because drawing changes the picture in place and each
// call must start from the same bytes.
TEST(RasterizerRows, OverBlendIsExactForEveryRowLengthAndAlpha) {
    atEveryCpuLevel([&] {
        // The third row holds the values around the step in k: 127 gives 127, 128 gives 129, and
        // 255 gives 256, which leaves the source byte exact. The fourth has one clear texel among
        // opaque ones, so a group of pixels cannot be taken as opaque from its neighbours.
        const std::vector<std::uint8_t> alphaPatterns[] = {
            {255, 255, 255, 255, 255, 255, 255, 255},
            {0, 0, 0, 0, 0, 0, 0, 0},
            {0, 1, 127, 128, 129, 254, 255, 60},
            {255, 255, 255, 0, 255, 255, 255, 255},
        };
        // The longest row is 21 texels stretched by 2, or 42 pixels. Begun at 3 it ends before
        // pixel 45, which leaves three pixels on the right to show an overrun.
        constexpr int WIDTH = 48, HEIGHT = 1;
        for (const auto& alphas : alphaPatterns) {
            for (int length = 1; length <= 21; ++length) {
                for (int stretch : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << "alphas " << int(alphas[2]) << " length " << length << " stretch "
                                                    << stretch);
                    std::vector<std::uint8_t> texels(std::size_t(length) * 4);
                    for (int x = 0; x < length; ++x) {
                        std::uint8_t* t = &texels[std::size_t(x) * 4];
                        // Each channel runs on its own slope, so swapped channels or a shifted
                        // texel show up. The third one wraps: x = 7 gives 259, stored as 3.
                        t[0] = std::uint8_t(10 * x + 5), t[1] = std::uint8_t(250 - 9 * x), t[2] = std::uint8_t(x * 37);
                        t[3] = alphas[std::size_t(x) % alphas.size()];
                    }
                    std::vector<std::uint8_t> picture(std::size_t(WIDTH) * HEIGHT * 4);
                    // The pattern runs through the alpha bytes too, so the destination is not
                    // opaque and its alpha has to be blended as well.
                    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = std::uint8_t(i * 13 + 7);
                    std::vector<std::uint8_t> expected = picture;

                    const int shown = length * stretch;
                    const int left = 3;  // not on a multiple of four
                    for (int x = 0; x < shown; ++x) {
                        // Whole division picks the texel: at stretch 2, pixels 4 and 5 both show
                        // texel 2.
                        const std::uint8_t* t = &texels[std::size_t(x / stretch) * 4];
                        std::uint8_t* e = &expected[std::size_t(left + x) * 4];
                        for (int c = 0; c < 3; ++c) e[c] = overByte(t[c], e[c], t[3]);
                        // With alpha 128, k is 129, and a destination alpha of 46 becomes (255 ·
                        // 129 + 46 · 127 + 128) / 256 = 151.
                        e[3] = overByte(255, e[3], t[3]);
                    }

                    SoftwareRasterizer raster(picture.data(), WIDTH, HEIGHT, WIDTH * 4);
                    SoftwareRasterizer::Texture texture{texels.data(), length, 1};
                    const ve::Color4B white(255, 255, 255, 255);
                    const float x0 = float(left), x1 = float(left + shown);
                    // The corners go round the rectangle, with texture coordinates from 0 to 1
                    // over its whole width. White leaves the texels as they are, so only the blend
                    // is measured.
                    raster.drawParallelogram(&texture, {x0, 0, 0, 0, white}, {x1, 0, 1, 0, white}, {x1, 1, 1, 1, white},
                                             {x0, 1, 0, 1, white}, SoftwareRasterizer::Blend::Over);
                    ASSERT_EQ(picture, expected);
                }
            }
        }
    });
}

TEST(RasterizerRows, OneColourOverIsExactForEveryRowLengthAndAlpha) {
    atEveryCpuLevel([&] {
        constexpr int WIDTH = 48;
        // 127 and 128 lie on either side of the step in k; 0 and 255 must give back the
        // destination and the source unchanged.
        for (unsigned alpha : {0u, 1u, 127u, 128u, 129u, 254u, 255u}) {
            for (int length = 1; length <= 21; ++length) {
                SCOPED_TRACE(testing::Message() << "alpha " << alpha << " length " << length);
                const ve::Color4B colour(200, 17, 99, std::uint8_t(alpha));
                std::vector<std::uint8_t> picture(std::size_t(WIDTH) * 4);
                for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = std::uint8_t(i * 29 + 3);
                std::vector<std::uint8_t> expected = picture;
                const int left = 5;
                for (int x = left; x < left + length; ++x) {
                    std::uint8_t* e = &expected[std::size_t(x) * 4];
                    // For example, 200 over 71 at alpha 128 gives (200 · 129 + 71 · 127 + 128) /
                    // 256 = 136.
                    e[0] = overByte(200, e[0], alpha), e[1] = overByte(17, e[1], alpha), e[2] = overByte(99, e[2], alpha);
                    e[3] = overByte(255, e[3], alpha);
                }
                SoftwareRasterizer raster(picture.data(), WIDTH, 1, WIDTH * 4);
                const float x0 = float(left), x1 = float(left + length);
                // Without a texture the corner colour is the source. All four corners carry the
                // same one, so nothing varies along the row.
                raster.drawParallelogram(nullptr, {x0, 0, 0, 0, colour}, {x1, 0, 1, 0, colour}, {x1, 1, 1, 1, colour},
                                         {x0, 1, 0, 1, colour}, SoftwareRasterizer::Blend::Over);
                ASSERT_EQ(picture, expected);
            }
        }
    });
}

// A tinted picture: each texel byte times the tint's, rounded to the nearest, then blended "over" by
// the same rule, or added: each colour byte times alpha k of 256, rounded, added with saturation, alpha
// kept. Stretched and at its own size, so that both ways of fetching texels are met.
TEST(RasterizerRows, TintedOverAndAddAreExactForEveryRowLength) {
    atEveryCpuLevel([&] {
        // This is a · b / 255 rounded in whole numbers: 140 · 3 gives (840 + 255) / 510 = 2, where
        // cutting off 420 / 255 would give 1.
        auto times = [](unsigned a, unsigned b) { return (2 * a * b + 255) / 510; };
        // The destination keeps its full weight, so the sum can pass a byte: 240 added to 100 at
        // alpha 255 is 340, held at 255. Without the limit the cast would wrap it to 84.
        auto added = [](unsigned source, unsigned destination, unsigned alpha) {
            const unsigned k = alpha + (alpha >> 7);
            return std::uint8_t(std::min(255u, destination + ((source * k + 128) >> 8)));
        };
        // The first tint changes only colours, the second only alpha, the third both: its alpha 3
        // turns texel alphas of 255 and 140 into 3 and 2.
        const ve::Color4B tints[] = {ve::Color4B(10, 200, 30, 255), ve::Color4B(255, 255, 255, 128), ve::Color4B(77, 0, 255, 3)};
        constexpr int WIDTH = 72;
        for (SoftwareRasterizer::Blend blend : {SoftwareRasterizer::Blend::Over, SoftwareRasterizer::Blend::Add}) {
            for (const ve::Color4B& tint : tints) {
                for (int length = 1; length <= 21; ++length) {
                    for (int stretch : {1, 3}) {
                        SCOPED_TRACE(testing::Message() << "blend " << int(blend) << " tint alpha " << int(tint.a) << " length "
                                                        << length << " stretch " << stretch);
                        std::vector<std::uint8_t> texels(std::size_t(length) * 4);
                        for (int x = 0; x < length; ++x) {
                            std::uint8_t* t = &texels[std::size_t(x) * 4];
                            t[0] = std::uint8_t(11 * x + 3), t[1] = std::uint8_t(240 - 7 * x), t[2] = std::uint8_t(x * 41);
                            t[3] = std::uint8_t(x % 3 == 0 ? 255 : x % 3 == 1 ? 0 : 140);
                        }
                        std::vector<std::uint8_t> picture(std::size_t(WIDTH) * 4);
                        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = std::uint8_t(i * 17 + 1);
                        std::vector<std::uint8_t> expected = picture;
                        const int left = 2, shown = length * stretch;
                        for (int x = 0; x < shown; ++x) {
                            const std::uint8_t* t = &texels[std::size_t(x / stretch) * 4];
                            const unsigned a = times(t[3], tint.a);
                            // The tinted bytes are rounded before they are blended. Folding both
                            // products into one rounding could differ by one, which the exact
                            // comparison would reject.
                            const unsigned c[3] = {times(t[0], tint.r), times(t[1], tint.g), times(t[2], tint.b)};
                            std::uint8_t* e = &expected[std::size_t(left + x) * 4];
                            // Here k counts the colour channels; it is not the alpha weight that
                            // bears this name in the helpers.
                            for (int k = 0; k < 3; ++k)
                                e[k] = blend == SoftwareRasterizer::Blend::Over ? overByte(c[k], e[k], a) : added(c[k], e[k], a);
                            if (blend == SoftwareRasterizer::Blend::Over) e[3] = overByte(255, e[3], a);
                        }
                        SoftwareRasterizer raster(picture.data(), WIDTH, 1, WIDTH * 4);
                        SoftwareRasterizer::Texture texture{texels.data(), length, 1};
                        const float x0 = float(left), x1 = float(left + shown);
                        raster.drawParallelogram(&texture, {x0, 0, 0, 0, tint}, {x1, 0, 1, 0, tint}, {x1, 1, 1, 1, tint},
                                                 {x0, 1, 0, 1, tint}, blend);
                        ASSERT_EQ(picture, expected);
                    }
                }
            }
        }
    });
}

} // namespace
