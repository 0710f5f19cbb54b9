// The three pixel rules, the index rule and the mask test on small pictures with known bytes.
#include "DrawFixture.h"

namespace {

// Bounds come in pairs per axis, minX, maxX, minY, maxY, and both ends are included, so box(1, 1,
// 2, 2) is the single pixel (1, 2). The centre matters for round rectangles and for the distance
// weights of cover mode; the plain copy and clear boxes leave it at 0.
DrawRect box(int minX, int maxX, int minY, int maxY, bool round = false, int cx = 0, int cy = 0) {
    DrawRect r;
    r.minX = minX, r.maxX = maxX, r.minY = minY, r.maxY = maxY, r.centerX = cx, r.centerY = cy, r.isRound = round;
    return r;
}

// The tests here call the pixel operations directly or hand over a batch with setBatch, so no
// touch, queue or tick is involved. The manager stays null until arm or the test itself makes one,
// which is why TearDown checks it.
struct Painting : DrawTest {
    TestManager* manager = nullptr;
    void TearDown() override {
        if (manager) manager->release();
        DrawTest::TearDown();
    }
    // Init: grey 200 with alpha 255; draw: black with alpha 0; optional mask.
    void arm(DRAWTYPE type, int radius, int w = 8, int h = 6, const std::string& mask = "") {
        // The pictures must be on disk before addDrawImage, which takes them by file name. With
        // init alpha 255 and draw alpha 0, the alpha byte alone tells whether a pixel was copied.
        writeSolid("init.png", w, h, {200, 200, 200, 255});
        writeSolid("draw.png", w, h, {0, 0, 0, 0});
        manager = TestManager::make();
        manager->addDrawImage(nullptr, "init.png", "draw.png", mask, type, radius, false);
    }
};

} // namespace

TEST_F(Painting, IndexRuleAddressesRowsFromTheTop) {
    arm(DRAWTYPE_COPY, 1, 4, 3);
    // y = height is the top row (bytes 0..3), x = 0, y = 1 the bottom-left pixel, y = 0 nothing.
    EXPECT_EQ(DrawManager::pixelIndex(0, 3, 4, 3), 0);
    // The index is 4 * ((height - y) * width + x): here (3 - 1) * 4 + 0 = 8 pixels, or byte 32.
    EXPECT_EQ(DrawManager::pixelIndex(0, 1, 4, 3), 4 * 8);
    // (3 - 0) * 4 + 3 = 15 pixels gives byte 60, while a 4 x 3 picture ends after 48 bytes.
    EXPECT_EQ(DrawManager::pixelIndex(3, 0, 4, 3), 4 * 15);  // past the data: addresses nothing
    ve::Image* init = manager->getInitImage();
    manager->onDrawCopyImage(0, 3);
    EXPECT_EQ(init->getData()[3], 0) << "top-left pixel copied";
    manager->onDrawCopyImage(0, 1);
    EXPECT_EQ(init->getData()[4 * 8 + 3], 0) << "bottom-left pixel copied";
    // The whole buffer is kept for comparison, so a stray write anywhere in the picture would
    // show, not just one near the addressed pixel.
    std::vector<std::uint8_t> before(init->getData(), init->getData() + init->getDataLen());
    manager->onDrawCopyImage(2, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(init->getData(), init->getData() + init->getDataLen()), before);
}

TEST_F(Painting, MaskTest) {
    // Mask: left half transparent, right half alpha 1.
    writePicture("mask.png", 4, 2, [](int x, int) { return Rgba{9, 9, 9, std::uint8_t(x < 2 ? 0 : 1)}; });
    arm(DRAWTYPE_COPY, 1, 4, 2, "mask.png");
    // The mask uses the same index rule with its own size, 4 x 2 or 32 bytes. (2, 1) is pixel (2 -
    // 1) * 4 + 2 = 6 with alpha 1, which is enough to pass; (0, 0) is pixel 8, byte 32, just past
    // the end; (-9, 50) gives (2 - 50) * 4 - 9 = -201.
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{0, 1, false}, {1, 2, false}, {2, 1, true}, {3, 2, true},
                 {0, 0, true},   // beyond the mask's data
                 {-9, 50, true}}; // negative index
    for (const Case& c : cases) EXPECT_EQ(manager->getIsRange(c.x, c.y), c.inside) << c.x << "," << c.y;

    manager->setRangeImage(nullptr);
    for (const Case& c : cases) EXPECT_TRUE(manager->getIsRange(c.x, c.y));
}

TEST_F(Painting, CopyRespectsTheMaskAndClearIgnoresIt) {
    writePicture("mask.png", 8, 6, [](int x, int) { return Rgba{0, 0, 0, std::uint8_t(x < 4 ? 0 : 255)}; });
    arm(DRAWTYPE_COPY, 10, 8, 6, "mask.png");
    // The box overhangs the 8 x 6 picture on all four sides, so the walk has to clip it before
    // painting.
    manager->setBatch({box(-5, 20, -5, 20)});
    manager->drawCopyData();
    EXPECT_TRUE(manager->isChanged());
    ve::Image* init = manager->getInitImage();
    EXPECT_EQ(pixelAt(init, 1, 3).a, 255) << "under the transparent mask the pixel keeps its value";
    EXPECT_EQ(pixelAt(init, 5, 3).a, 0) << "inside the mask it becomes the draw pixel";

    manager->setBatch({box(-5, 20, -5, 20)});
    manager->drawClearData();
    EXPECT_EQ(pixelAt(init, 1, 3).r, 120) << "clear blends even where the mask is transparent (200 * 0.6)";
}

TEST_F(Painting, ClearCompoundsTowardsTheDrawPicture) {
    writeSolid("init.png", 2, 2, {255, 255, 255, 255});
    writeSolid("draw.png", 2, 2, {0, 0, 0, 0});
    manager = TestManager::make();
    manager->addDrawImage(nullptr, "init.png", "draw.png", "", DRAWTYPE_CLEAR, 1, false);
    ve::Image* init = manager->getInitImage();
    // Pixel (0, 2) is the first of the top row, so its red byte is byte 0: 255 * 0.6 + 0 * 0.4 =
    // 153.
    manager->onDrawClearImage(0, 2);
    EXPECT_EQ(init->getData()[0], 153);
    // Two rectangles over one pixel in one batch change it twice.
    manager->setBatch({box(1, 1, 2, 2), box(1, 1, 2, 2)});
    manager->drawClearData();
    EXPECT_EQ(init->getData()[4], 91);  // 255 * 0.6 = 153, then 153 * 0.6 = 91.8
}

TEST_F(Painting, CoverWeightsByDistanceFromTheCentre) {
    writeSolid("init.png", 20, 20, {255, 255, 255, 255});
    writeSolid("draw.png", 20, 20, {0, 0, 0, 0});
    manager = TestManager::make();
    manager->addDrawImage(nullptr, "init.png", "draw.png", "", DRAWTYPE_COVER, 4, false);
    ve::Image* init = manager->getInitImage();
    // Only the centre (10, 10) of this box is used. The weight is (radius - distance) / radius *
    // 0.2, so distance 0 gives 0.2 and the pixel becomes 255 * 0.8 = 204.
    manager->onDrawCoverImage(box(0, 0, 0, 0, false, 10, 10), 10, 10);
    EXPECT_EQ(pixelAt(init, 10, 10).r, 204) << "weight 0.2 at the centre";
    manager->setBatch({box(14, 14, 10, 10, false, 10, 10)});  // a strip point exactly at the radius
    manager->drawCoverData();
    EXPECT_EQ(pixelAt(init, 14, 10).r, 255) << "weight 0 at the radius";
    EXPECT_TRUE(manager->isChanged()) << "the pass still counts as a change";
    EXPECT_EQ(DrawCoverManager::coverDistance(box(0, 0, 0, 0, false, 10, 10), 13, 14), 5);
    EXPECT_EQ(DrawCoverManager::coverDistance(box(0, 0, 0, 0, false, 10, 10), 11, 11), 1);  // sqrt 2 truncated
    // A radius of 0 would divide by zero in the weight formula, so it has to be answered
    // separately with 0.
    EXPECT_FLOAT_EQ(DrawCoverManager::coverWeight(0, 0), 0.0f) << "no brush, no strength";
}

TEST_F(Painting, RoundDabsStopStrictlyInsideTheRadius) {
    arm(DRAWTYPE_COPY, 3, 12, 12);
    manager->setBatch({box(2, 8, 2, 8, true, 5, 5)});
    manager->drawCopyData();
    ve::Image* init = manager->getInitImage();
    // A point is painted when dx * dx + dy * dy is below 3 * 3 = 9. (7, 7) gives 4 + 4 = 8 and is
    // painted, (8, 5) gives exactly 9 and is not, and (7, 8) gives 4 + 9 = 13.
    struct Case {
        int x, y;
        bool painted;
    } cases[] = {{5, 5, true}, {8, 5, false}, {5, 2, false}, {7, 7, true}, {7, 8, false}, {2, 5, false}, {3, 5, true}};
    for (const Case& c : cases) EXPECT_EQ(pixelAt(init, c.x, c.y).a == 0, c.painted) << c.x << "," << c.y;
}

TEST_F(Painting, RectanglesPastTheBordersChangeOnlyInsidePixels) {
    arm(DRAWTYPE_COPY, 1, 4, 3);
    ve::Image* init = manager->getInitImage();
    // Column 4 (= width) would wrap into the next row's first pixel if it were not skipped.
    manager->setBatch({box(4, 9, 1, 3), box(-3, -1, 1, 3), box(0, 3, 4, 9), box(0, 3, -4, 0)});
    manager->drawCopyData();
    EXPECT_FALSE(manager->isChanged());
    // Starting at 3 and stepping by 4 visits the alpha bytes, which a copy would have turned from
    // 255 to 0.
    for (std::size_t i = 3; i < init->getDataLen(); i += 4) EXPECT_EQ(init->getData()[i], 255) << i;
    manager->setBatch({});
    manager->drawCopyData();
    EXPECT_FALSE(manager->isChanged()) << "an empty batch clears the change mark";
}

TEST_F(Painting, SmallerDrawPictureLeavesPixelsItDoesNotCover) {
    writeSolid("init.png", 4, 4, {200, 200, 200, 255});
    writeSolid("draw.png", 2, 2, {0, 0, 0, 0});
    manager = TestManager::make();
    manager->addDrawImage(nullptr, "init.png", "draw.png", "", DRAWTYPE_COPY, 1, false);
    // The same byte index serves both pictures, computed from the init picture's 4 x 4 size. (0,
    // 4) is byte 0 and lies within the 16 draw bytes; (0, 1) is pixel 12, byte 48, and has no
    // counterpart there.
    manager->setBatch({box(0, 3, 1, 4)});
    manager->drawCopyData();
    ve::Image* init = manager->getInitImage();
    EXPECT_EQ(pixelAt(init, 0, 4).a, 0) << "the first 4 pixels (16 bytes) exist in the draw picture";
    EXPECT_EQ(pixelAt(init, 0, 1).a, 255) << "the bottom row has no draw pixel";
}
