// The 512-bit runs of the cover, clear and copy walks against the rules they stand for: the run
// functions byte for byte against blendPixel and clearBlend, runs of every length around their steps of
// sixteen pixels, leaving the bytes past a run alone; and whole batches of each mode, on the awkward
// cases, against the one-pixel operations applied to every visited point in batch order.
#include "DrawFixture.h"

#include <random>

#include "game/draw/PixelRows.h"
#include "game/draw/PixelRules.h"
#include "support/CpuLevels.h"

namespace {

// Past the run, bytes that must not change.
constexpr std::size_t GUARD = 64;

// Every init and draw byte (as the pixels of one run) against every weight strictly inside brushes of
// radius 1, 3 and 30, through `run` without the clamp, against the rule.
template <class Run>
void coverEveryPairInsideBrushes(Run run) {
    std::vector<std::uint8_t> init, draw;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) init.push_back(std::uint8_t(a)), draw.push_back(std::uint8_t(b));
    const std::int64_t n = std::int64_t(init.size()) / 4;
    for (std::int32_t radius : {1, 3, 30}) {
        for (std::int32_t d = 0; d < radius; ++d) {
            const float w = DrawCoverManager::coverWeight(radius, d);
            const std::vector<float> keep(std::size_t(n), 1.0f - w), weight(std::size_t(n), w);
            std::vector<std::uint8_t> expected = init, cover = init;
            for (std::size_t i = 0; i < init.size(); ++i) expected[i] = pixelrules::blend(init[i], draw[i], 1.0f - w, w);
            run(cover, draw, keep, weight, n);
            ASSERT_EQ(cover, expected) << "radius " << radius << " distance " << d;
        }
    }
}

TEST(WideRuns, CoverAndClearRunsGiveTheRulesBytesAtEveryLength) {
    if (!pixelrows::hasWideRows()) GTEST_SKIP() << "no 512-bit registers here";
    std::mt19937 rng(20261225);
    // Cover weights of a radius-30 brush: centre, midway, last pixel inside, the radius, past it (a strip's
    // end, negative), and a weight of a radius-1 brush past its edge.
    const float weights[] = {0.2f,
                             (float(30 - 15) / 30.0f) * 0.2f,
                             (float(30 - 29) / 30.0f) * 0.2f,
                             0.0f,
                             (float(30 - 31) / 30.0f) * 0.2f,
                             (float(1 - 2) / 1.0f) * 0.2f};
    for (std::int64_t n : {1, 2, 3, 4, 5, 11, 15, 16, 17, 31, 32, 33, 47, 48, 61}) {
        const auto bytes = std::size_t(4 * n);
        std::vector<std::uint8_t> init(bytes + GUARD), draw(bytes + GUARD);
        for (auto& b : init) b = std::uint8_t(rng() % 4 == 0 ? 255 * (rng() & 1) : rng());
        for (auto& b : draw) b = std::uint8_t(rng() % 4 == 0 ? 255 * (rng() & 1) : rng());
        std::vector<float> keep, weight;
        for (std::int64_t p = 0; p < n; ++p) {
            const float w = weights[rng() % 6];
            keep.push_back(1.0f - w), weight.push_back(w);
        }

        std::vector<std::uint8_t> expected = init, cover = init;
        for (std::int64_t p = 0; p < n; ++p)
            pixelrules::blendPixel(expected.data() + 4 * p, draw.data() + 4 * p, keep[std::size_t(p)], weight[std::size_t(p)]);
        pixelrows::coverRun(cover.data(), draw.data(), keep.data(), weight.data(), n, true);
        EXPECT_EQ(cover, expected) << "cover, " << n << " pixels";

        expected = init;
        std::vector<std::uint8_t> clear = init;
        for (std::size_t b = 0; b < bytes; ++b) expected[b] = pixelrules::blend(init[b], draw[b], 0.6f, 0.4f);
        pixelrows::clearRun(clear.data(), draw.data(), std::int64_t(bytes));
        EXPECT_EQ(clear, expected) << "clear, " << n << " pixels";
    }
}

TEST(WideRuns, CoverWithoutTheClampGivesTheRulesBytesForEveryPairInsideABrush) {
    if (!pixelrows::hasWideRows()) GTEST_SKIP() << "no 512-bit registers here";
    // Every init and draw byte against every weight strictly inside brushes of a few radii: the sums then
    // stay below 256, so skipping the clamp changes no byte.
    coverEveryPairInsideBrushes([](std::vector<std::uint8_t>& cover, const std::vector<std::uint8_t>& draw,
                                   const std::vector<float>& keep, const std::vector<float>& weight, std::int64_t n) {
        pixelrows::coverRun(cover.data(), draw.data(), keep.data(), weight.data(), n, false);
    });
}

// The 256-bit cover (bytes 1 and 2 worked in place, scaled by a power of two) against the rule: every
// pair of bytes at every weight inside a few brushes without the clamp, and the odd weights (the radius,
// past it) with it, at lengths around its steps of eight, the last few pixels under its mask.
TEST(WideRuns, CoverInEightsGivesTheRulesBytesForEveryPairAndOddWeight) {
    if (!pixelrows::hasAvx2Rows()) GTEST_SKIP() << "no 256-bit registers here";
    coverEveryPairInsideBrushes([](std::vector<std::uint8_t>& cover, const std::vector<std::uint8_t>& draw,
                                   const std::vector<float>& keep, const std::vector<float>& weight, std::int64_t n) {
        ASSERT_EQ(pixelrows::coverEights(cover.data(), draw.data(), keep.data(), weight.data(), n, false,
                                         cover.data() + cover.size(), draw.data() + draw.size()),
                  n);
    });
    std::mt19937 rng(20270103);
    const float odd[] = {0.2f, (float(30 - 29) / 30.0f) * 0.2f, 0.0f, (float(30 - 31) / 30.0f) * 0.2f,
                         (float(1 - 2) / 1.0f) * 0.2f};
    for (std::int64_t length : {1, 3, 7, 8, 9, 15, 16, 17, 61}) {
        const auto bytes = std::size_t(4 * length);
        std::vector<std::uint8_t> a(bytes + GUARD), b(bytes + GUARD);
        for (auto& x : a) x = std::uint8_t(rng() % 4 == 0 ? 255 * (rng() & 1) : rng());
        for (auto& x : b) x = std::uint8_t(rng() % 4 == 0 ? 255 * (rng() & 1) : rng());
        std::vector<float> keep, weight;
        for (std::int64_t p = 0; p < length; ++p) {
            const float w = odd[rng() % 5];
            keep.push_back(1.0f - w), weight.push_back(w);
        }
        std::vector<std::uint8_t> expected = a, cover = a;
        for (std::int64_t p = 0; p < length; ++p)
            pixelrules::blendPixel(expected.data() + 4 * p, b.data() + 4 * p, keep[std::size_t(p)], weight[std::size_t(p)]);
        const std::int64_t done = pixelrows::coverEights(cover.data(), b.data(), keep.data(), weight.data(), length, true,
                                                         cover.data() + cover.size(), b.data() + b.size());
        for (std::int64_t p = done; p < length; ++p)
            pixelrules::blendPixel(cover.data() + 4 * p, b.data() + 4 * p, keep[std::size_t(p)], weight[std::size_t(p)]);
        EXPECT_EQ(cover, expected) << length << " pixels";
    }
}

DrawRect dab(int cx, int cy, int r) {
    DrawRect rect;
    rect.minX = cx - r, rect.maxX = cx + r, rect.minY = cy - r, rect.maxY = cy + r;
    rect.centerX = cx, rect.centerY = cy, rect.isRound = true;
    return rect;
}

DrawRect strip(int minX, int maxX, int minY, int maxY, int cx, int cy) {
    DrawRect rect;
    rect.minX = minX, rect.maxX = maxX, rect.minY = minY, rect.maxY = maxY;
    rect.centerX = cx, rect.centerY = cy, rect.isRound = false;
    return rect;
}

// The plain walk: every point of every rectangle in batch order, through the one-pixel operations.
void onePixelAtATime(TestManager* manager, const std::vector<DrawRect>& rects, DRAWTYPE type) {
    const int w = manager->getInitImage()->getWidth(), h = manager->getInitImage()->getHeight();
    const std::int64_t r = manager->getRadius();
    for (const DrawRect& rect : rects)
        for (int x = rect.minX; x <= rect.maxX; ++x)
            for (int y = rect.minY; y <= rect.maxY; ++y) {
                if (x < 0 || x > w - 1 || y < 0 || y > h) continue;
                const std::int64_t dx = x - rect.centerX, dy = y - rect.centerY;
                if (rect.isRound && !(dx * dx + dy * dy < r * r)) continue;
                if (type == DRAWTYPE_COPY) manager->onDrawCopyImage(x, y);
                if (type == DRAWTYPE_COVER) manager->onDrawCoverImage(rect, x, y);
                if (type == DRAWTYPE_CLEAR) manager->onDrawClearImage(x, y);
            }
}

struct BatchCase {
    const char* name;
    int drawW, drawH;   // the init picture is 70 x 50
    const char* mask;
    int radius;
    std::vector<DrawRect> rects;
};

TEST_F(DrawTest, BatchesOfEveryModeEqualTheOnePixelOperations) {
    atEveryCpuLevel([&] {
        std::mt19937 rng(7);
        const auto noise = noiseFrom(rng);
        writePicture("init.png", 70, 50, noise);
        writePicture("draw.png", 70, 50, noise);
        writePicture("small.png", 70, 31, noise);  // ends 19 rows early
        writePicture("narrow.png", 33, 50, noise);  // the same bytes as 70 x 23.6 rows
        writePicture("mask.png", 70, 50, [&rng](int, int) { return Rgba{0, 0, 0, std::uint8_t(rng() % 3 ? 255 : 0)}; });

        std::vector<DrawRect> overlapping;
        for (int i = 0; i < 40; ++i) overlapping.push_back(dab(30 + i % 3, 25 + i % 2, 13));
        const std::vector<BatchCase> cases = {
            {"dabs on one spot", 70, 50, "", 13, overlapping},
            {"dabs over every edge", 70, 50, "", 17,
             {dab(0, 25, 17), dab(69, 25, 17), dab(35, 0, 17), dab(35, 50, 17), dab(-5, -5, 17), dab(75, 55, 17),
              dab(2, 48, 17)}},
            {"strips, along and across, past the edges", 70, 50, "", 20,
             {strip(-20, 20, 10, 10, 0, 10), strip(15, 15, -20, 20, 15, 0), strip(50, 90, 49, 51, 70, 50),
              strip(3, 13, 5, 45, 8, 25), strip(0, 69, 1, 1, 35, 1), strip(0, 69, 1, 1, 35, 1),
              strip(11, 32, 40, 40, 11, 40)}},  // one past the radius: a negative cover weight
            // Inside the picture, the bottom row ending 3 pixels before the last byte: too near the end
            // for a whole step of eight.
            {"dabs ending near the pictures' last bytes", 70, 50, "", 5, {dab(65, 5, 5), dab(64, 6, 5), dab(65, 5, 5)}},
            {"a mask", 70, 50, "mask.png", 15, {dab(20, 20, 15), dab(28, 24, 15), strip(0, 69, 30, 33, 35, 31)}},
            {"a draw picture with fewer rows", 70, 31, "", 15, {dab(20, 20, 15), dab(40, 25, 15), strip(0, 69, 18, 22, 35, 20)}},
            {"a narrower draw picture", 33, 50, "", 15, {dab(60, 26, 15), dab(10, 30, 15), strip(0, 69, 25, 28, 35, 26)}},
        };
        for (DRAWTYPE type : {DRAWTYPE_COPY, DRAWTYPE_COVER, DRAWTYPE_CLEAR}) {
            for (const BatchCase& c : cases) {
                const std::string draw = c.drawH == 31 ? "small.png" : c.drawW == 33 ? "narrow.png" : "draw.png";
                TestManager* walked = TestManager::make();
                TestManager* literal = TestManager::make();
                walked->addDrawImage(nullptr, "init.png", draw, c.mask, type, c.radius, false);
                literal->addDrawImage(nullptr, "init.png", draw, c.mask, type, c.radius, false);
                walked->setBatch(c.rects);
                switch (type) {
                case DRAWTYPE_COPY: walked->drawCopyData(); break;
                case DRAWTYPE_COVER: walked->drawCoverData(); break;
                default: walked->drawClearData(); break;
                }
                onePixelAtATime(literal, c.rects, type);
                const ve::Image* a = walked->getInitImage();
                const ve::Image* b = literal->getInitImage();
                EXPECT_EQ(std::vector<std::uint8_t>(a->getData(), a->getData() + a->getDataLen()),
                          std::vector<std::uint8_t>(b->getData(), b->getData() + b->getDataLen()))
                    << "mode " << type << ", " << c.name;
                EXPECT_EQ(walked->isChanged(), literal->isChanged()) << "mode " << type << ", " << c.name;
                walked->release();
                literal->release();
            }
        }
    });
}

} // namespace
