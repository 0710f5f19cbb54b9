// The batch walks clip columns instead of testing every point. This compares them, byte for byte, with the
// rules written out literally (visit every point, test bounds and circle, apply the rule) on random strokes.
#include "DrawFixture.h"

#include <cmath>
#include <random>

#include "support/CpuLevels.h"

namespace {

// Keeps a slow, point-by-point model of the brush beside the real manager and demands equal bytes
// after each batch. The model works on Pic copies, so painting the manager's image cannot alter
// the reference. For each batch the test copies the waiting rects, runs literalWalk on the
// reference, then lets update() paint the same rects. That order matters, because update() takes
// them off the queue.
struct Pic {
    int w = 0, h = 0;
    std::vector<std::uint8_t> bytes;
};

Pic copyOf(const ve::Image* image) {
    return {image->getWidth(), image->getHeight(),
            std::vector<std::uint8_t>(image->getData(), image->getData() + image->getDataLen())};
}

// y counts upwards and y = h is the top row. In a 61 by 47 picture (0, 47) gives byte 0, while (0,
// 0) gives 11468, exactly the buffer's size and so past its end.
long long literalIndex(int x, int y, const Pic& p) { return 4LL * ((long long)(p.h - y) * p.w + x); }

// A missing mask, or a point outside the mask's bytes, lets the paint through; only a zero alpha
// blocks it.
bool literalInMask(const Pic* mask, int x, int y) {
    if (!mask) return true;
    long long i = literalIndex(x, y, *mask);
    if (i < 0 || i >= (long long)mask->bytes.size()) return true;
    return mask->bytes[i + 3] != 0;
}

// Rects are applied one after another, since overlapping dabs blend again over the earlier result.
// The draw picture is read at the init picture's index, so both need the same size.
void literalWalk(const std::vector<DrawRect>& rects, Pic& init, const Pic& draw, const Pic* mask, int radius,
                 DRAWTYPE type) {
    for (const DrawRect& rect : rects) {
        for (int x = rect.minX; x <= rect.maxX; ++x) {
            for (int y = rect.minY; y <= rect.maxY; ++y) {
                // y = h is allowed because it is the top row. y = 0 passes here too and is dropped
                // by the index check below.
                if (!(x >= 0 && x <= init.w - 1 && y >= 0 && y <= init.h)) continue;
                // The comparison is strict, so a round dab of radius 1 touches its centre alone.
                // Rects that are not round are filled whole.
                if (rect.isRound &&
                    !((x - rect.centerX) * (x - rect.centerX) + (y - rect.centerY) * (y - rect.centerY) < radius * radius))
                    continue;
                if (type != DRAWTYPE_CLEAR && !literalInMask(mask, x, y)) continue;
                long long i = literalIndex(x, y, init);
                if (i >= (long long)init.bytes.size()) continue;
                if (type == DRAWTYPE_COPY) {
                    for (int c = 0; c < 4; ++c) init.bytes[i + c] = draw.bytes[i + c];
                    continue;
                }
                // These are the clear weights; cover replaces them below.
                float w = 0.4f, keep = 0.6f;
                if (type == DRAWTYPE_COVER) {
                    // Distance is cut to a whole number: an offset of (1, 1) gives 1, (3, 4) gives
                    // 5. With radius 10 a distance of 5 yields weight 0.1 and keep 0.9, and the
                    // weight fades to 0 at the radius.
                    int d;
                    if (x == rect.centerX)
                        d = std::abs(rect.centerY - y);
                    else if (y == rect.centerY)
                        d = std::abs(rect.centerX - x);
                    else
                        d = int(std::sqrt(double((x - rect.centerX) * (x - rect.centerX) +
                                                 (y - rect.centerY) * (y - rect.centerY))));
                    w = (float(radius - d) / float(radius)) * 0.2f;
                    keep = 1.0f - w;
                }
                for (int c = 0; c < 4; ++c)
                    init.bytes[i + c] = std::uint8_t(float(init.bytes[i + c]) * keep + float(draw.bytes[i + c]) * w);
            }
        }
    }
}

} // namespace

TEST_F(DrawTest, FastWalkEqualsTheLiteralRulesOnRandomStrokes) {
    atEveryCpuLevel([&] {
        // Seeding inside the body gives each run of it the same pictures and strokes.
        std::mt19937 rng(20261223);
        const auto noise = noiseFrom(rng);
        const int W = 61, H = 47;
        writePicture("init.png", W, H, noise);
        writePicture("draw.png", W, H, noise);
        writePicture("mask.png", W, H, [&rng](int, int) { return Rgba{0, 0, 0, std::uint8_t(rng() % 3 == 0 ? 0 : 255)}; });

        for (DRAWTYPE type : {DRAWTYPE_COPY, DRAWTYPE_COVER, DRAWTYPE_CLEAR}) {
            for (const char* mask : {"", "mask.png"}) {
                TestManager* manager = TestManager::make();
                std::uniform_int_distribution<int> radiusPick(1, 14);
                const int radius = radiusPick(rng);
                manager->addDrawImage(nullptr, "init.png", "draw.png", mask, type, radius, true);
                // Taken before the first touch, so model and manager start from the same bytes.
                Pic reference = copyOf(manager->getInitImage());
                const Pic draw = copyOf(manager->getDrawImage());
                const Pic maskPic = manager->getRangeImage() ? copyOf(manager->getRangeImage()) : Pic{};
                const Pic* maskRef = manager->getRangeImage() ? &maskPic : nullptr;

                // A stroke that wanders past every edge of the picture.
                std::uniform_real_distribution<float> coord(-20.0f, 80.0f);
                manager->onBeganTouch(ve::Vec2(coord(rng), coord(rng)));
                for (int s = 0; s < 12; ++s) manager->onMovedTouch(ve::Vec2(coord(rng), coord(rng)), true);
                manager->onEndTouch();
                for (int batches = 0; !manager->getPendingRects().empty(); ++batches) {
                    ASSERT_LT(batches, 1000) << "the queue of dabs never drains";
                    // The batch must be as large as what one update() consumes, 50 for cover and
                    // 100 otherwise, or the two sides would paint different amounts. With 120
                    // cover rects waiting, the first batch takes 50.
                    const std::size_t k = std::min<std::size_t>(manager->getPendingRects().size(),
                                                                type == DRAWTYPE_COVER ? 50 : 100);
                    std::vector<DrawRect> batch(manager->getPendingRects().begin(),
                                                manager->getPendingRects().begin() + long(k));
                    literalWalk(batch, reference, draw, maskRef, radius, type);
                    manager->update(0.05f);
                    ASSERT_EQ(copyOf(manager->getInitImage()).bytes, reference.bytes)
                        << "mode " << type << " mask '" << mask << "' radius " << radius;
                }
                manager->clearDrawImage("init.png");
                manager->release();
            }
        }
    });
}
