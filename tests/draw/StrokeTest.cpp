// Strokes: dabs, gap strips, the per-tick batches and the release after the stroke.
#include "DrawFixture.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// These tests go through the touch calls and the pending queue, and mostly call update by hand to
// play one tick. A test that releases the manager itself must set the pointer back to null, or
// TearDown would release it a second time.
struct Strokes : DrawTest {
    TestManager* manager = nullptr;
    void TearDown() override {
        if (manager) manager->release();
        DrawTest::TearDown();
    }
    void arm(DRAWTYPE type, bool isAuto, int radius = 3, ve::Sprite* sprite = nullptr) {
        writeSolid("init.png", 64, 64, {200, 200, 200, 255});
        writeSolid("draw.png", 64, 64, {0, 0, 0, 0});
        // The mask is opaque everywhere, so it holds back no pixel and serves to fill the mask
        // cache whose count some tests check.
        writeSolid("mask.png", 64, 64, {0, 0, 0, 255});
        manager = TestManager::make();
        manager->addDrawImage(sprite, "init.png", "draw.png", "mask.png", type, radius, isAuto);
    }
    // Each call queues one dab at the same spot without a touch, so the queue length is exactly n
    // and no gap strips get in.
    void queue(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) manager->decodePointVector(ve::Vec2(10, 10));
    }
};

} // namespace

TEST_F(Strokes, DabAndStripRectangles) {
    arm(DRAWTYPE_COPY, false, 30);
    manager->decodePointVector(ve::Vec2(10.7f, 20.2f));
    manager->decodeLineVector(ve::Vec2(10.7f, 20.2f), true);
    manager->decodeLineVector(ve::Vec2(10.7f, 20.2f), false);
    // The mode is switched between two otherwise equal calls, because a strip's thickness is
    // settled when it is queued: the third rectangle gets the copy width, the fourth the cover
    // width.
    manager->setDrawType(DRAWTYPE_COVER);
    manager->decodeLineVector(ve::Vec2(10.7f, 20.2f), false);
    const auto& q = manager->getPendingRects();
    ASSERT_EQ(q.size(), 4u);
    // The radius is 30, so a dab's x range is 10.7 - 30 = -19.3 to 40.7 and its y range -9.8 to
    // 50.2, cut to -19..40 and -9..50. Rounding down would give -20 and -10 instead. For a copy
    // strip the thin side is 20.2 - 5 = 15.2 to 25.2, cut to 15..25.
    struct Expect {
        int minX, maxX, minY, maxY;
        bool round;
    } expected[] = {{-19, 40, -9, 50, true},   // trunc towards zero: -19.3 -> -19
                    {-19, 40, 15, 25, false},  // copy strips are 5 either side of the path
                    {5, 15, -9, 50, false},
                    {10, 10, -9, 50, false}};  // other modes: one pixel thick
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].minX, expected[i].minX) << i;
        EXPECT_EQ(q[i].maxX, expected[i].maxX) << i;
        EXPECT_EQ(q[i].minY, expected[i].minY) << i;
        EXPECT_EQ(q[i].maxY, expected[i].maxY) << i;
        EXPECT_EQ(q[i].isRound, expected[i].round) << i;
        EXPECT_EQ(q[i].centerX, 10);
        EXPECT_EQ(q[i].centerY, 20);
    }
}

TEST_F(Strokes, GapFillLaysOneStripPerWholePixel) {
    // The strip count is the longer axis of the move, taken without sign and rounded to the
    // nearest whole number: 37.4 gives 37, -37.6 gives 38, and -10.4 gives 10 because it outweighs
    // the 2.2 sideways. A move of zero length lays none, and neither does any move with isAuto
    // off.
    struct Case {
        float dx, dy;
        bool isAuto;
        std::size_t strips;
    } cases[] = {{37.4f, 2.2f, true, 37}, {37.6f, 2.2f, true, 38}, {-37.6f, 2.2f, true, 38},
                 {2.2f, -10.4f, true, 10}, {0, 12.0f, true, 12},    {0, 0, true, 0},
                 {37.6f, 2.2f, false, 0}};
    for (const Case& c : cases) {
        arm(DRAWTYPE_COPY, c.isAuto);
        manager->onBeganTouch(ve::Vec2(30, 30));
        manager->onMovedTouch(ve::Vec2(30 + c.dx, 30 + c.dy), true);
        // The began dab, the moved dab, then the strips.
        EXPECT_EQ(manager->getPendingRects().size(), 2 + c.strips) << c.dx << "," << c.dy;
        EXPECT_EQ(manager->getLastSample(), ve::Vec2(30 + c.dx, 30 + c.dy));
        // Each case arms a fresh manager, so the old one has to go first, and the null keeps
        // TearDown from touching it if a later step fails.
        manager->release();
        manager = nullptr;
    }
}

TEST_F(Strokes, VerticalStripsFollowThePath) {
    arm(DRAWTYPE_COPY, true);
    manager->onBeganTouch(ve::Vec2(30, 30));
    manager->onMovedTouch(ve::Vec2(30, 33), false);
    const auto& q = manager->getPendingRects();
    // Two dabs come first, then three strips for the three pixels of the move, which is why the
    // loop below starts at index 2. The strips begin at the old sample, with centres at y 30, 31
    // and 32; the moved dab already covers 33.
    ASSERT_EQ(q.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q[2 + i].centerX, 30) << "infinite slope: no sideways drift";
        EXPECT_EQ(q[2 + i].centerY, 30 + i);
    }
    EXPECT_EQ(manager->getLastSample(), ve::Vec2(30, 30)) << "updateLast false keeps the previous sample";
}

TEST_F(Strokes, TicksDrainBoundedBatches) {
    // A tick takes at most 100 rectangles in copy and clear mode but 50 in cover mode. From 250,
    // copy leaves 150, 50 and 0, the last batch being only half full, while cover needs five
    // ticks.
    struct Case {
        DRAWTYPE type;
        std::vector<std::size_t> remaining;
    } cases[] = {{DRAWTYPE_COPY, {150, 50, 0}}, {DRAWTYPE_CLEAR, {150, 50, 0}}, {DRAWTYPE_COVER, {200, 150, 100, 50, 0}}};
    for (const Case& c : cases) {
        arm(c.type, false);
        queue(250);
        for (std::size_t left : c.remaining) {
            manager->update(0.05f);
            EXPECT_EQ(manager->getPendingRects().size(), left);
            // What a tick moves from the queue into the batch is also painted within that tick, so
            // nothing is carried over to the next one.
            EXPECT_TRUE(manager->getBatchRects().empty());
        }
        manager->release();
        manager = nullptr;
    }
}

TEST_F(Strokes, ReleaseHappensOnTheTickAfterTheQueueEmpties) {
    ve::Sprite* sprite = ve::Sprite::create();
    arm(DRAWTYPE_COPY, false, 3, sprite);
    manager->onBeganTouch(ve::Vec2(10, 10));
    // With the began dab this makes 121 rectangles, more than the 100 of one copy tick, so the
    // queue empties on the second update and the release can come no earlier than the third.
    queue(120);
    manager->onEndTouch();
    manager->update(0.05f);
    manager->update(0.05f);
    EXPECT_TRUE(manager->getPendingRects().empty());
    EXPECT_EQ(manager->getDrawIconCount(), 1u) << "still held on the tick that applied the last batch";
    EXPECT_EQ(manager->getSprite(), sprite);
    manager->update(0.05f);
    EXPECT_EQ(manager->getDrawIconCount(), 0u);
    EXPECT_EQ(manager->getRangeIconCount(), 0u);
    EXPECT_EQ(manager->getInitIconCount(), 1u) << "the init cache outlives the stroke";
    EXPECT_EQ(manager->getSprite(), nullptr);
    EXPECT_FALSE(manager->isTouchEnd());
    // A touch fed in after the release, without a new addDrawImage, paints nothing.
    manager->onBeganTouch(ve::Vec2(20, 20));
    // The touch is still accepted, but the draw picture was let go with the stroke, so the tick
    // has nothing to paint from.
    manager->update(0.05f);
    EXPECT_FALSE(manager->isChanged());
}

TEST_F(Strokes, ASpriteForgottenMidStrokeIsLetGoAtOnceWithItsQueue) {
    ve::Sprite* sprite = ve::Sprite::create();
    sprite->retain();
    arm(DRAWTYPE_COPY, false, 3, sprite);
    manager->onBeganTouch(ve::Vec2(10, 10));
    queue(250);
    // Another sprite changes nothing.
    ve::Sprite* other = ve::Sprite::create();
    manager->forgetSprite(other);
    EXPECT_EQ(manager->getSprite(), sprite);
    // The began dab and the 250 queued ones are all still there.
    EXPECT_EQ(manager->getPendingRects().size(), 251u);
    // The sprite and the queue are dropped inside this call, before another tick runs, so the
    // owner may destroy the sprite right afterwards. No onEndTouch follows, so forgetting alone
    // must also lead to the pictures being let go.
    manager->forgetSprite(sprite);
    EXPECT_EQ(manager->getSprite(), nullptr);
    EXPECT_TRUE(manager->getPendingRects().empty());
    // Gone with its room: the next ticks touch neither it nor the cached picture.
    sprite->release();
    manager->update(0.05f);
    EXPECT_FALSE(manager->isChanged());
    // Every queued dab was centred on this pixel, so a single one painted late would have changed
    // its 200.
    EXPECT_EQ(pixelAt(manager->getInitImageIcon("init.png"), 10, 10).r, 200);
    EXPECT_EQ(manager->getDrawIconCount(), 0u) << "the stroke's pictures are let go as after its end";
}

TEST_F(Strokes, ATapReplacesTheSpriteTextureOnce) {
    ve::Sprite* sprite = ve::Sprite::create();
    sprite->retain();
    arm(DRAWTYPE_COPY, false, 3, sprite);
    manager->onBeganTouch(ve::Vec2(10, 10));
    // The texture is kept for comparison because painting hands the sprite a new texture object
    // instead of changing the old one; the new one has the size of the init picture.
    ve::Texture2D* before = sprite->getTexture();
    manager->update(0.05f);
    ve::Texture2D* painted = sprite->getTexture();
    EXPECT_NE(painted, before);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->getPixelsWide(), 64);
    manager->update(0.05f);  // nothing pending: no new texture
    EXPECT_EQ(sprite->getTexture(), painted);
    sprite->release();
}

TEST_F(Strokes, AddSpriteTextureNeedsAChangeAndASprite) {
    ve::Sprite* sprite = ve::Sprite::create();
    sprite->retain();
    arm(DRAWTYPE_COPY, false, 3, sprite);
    manager->addSpriteTexture();
    EXPECT_EQ(sprite->getTexture(), nullptr) << "nothing changed yet";
    // Arming again with a null sprite detaches the earlier one. The stroke still paints the init
    // picture, but the old sprite must not receive a texture from it.
    manager->addDrawImage(nullptr, "init.png", "draw.png", "", DRAWTYPE_COPY, 3, false);
    manager->onBeganTouch(ve::Vec2(10, 10));
    manager->update(0.05f);
    EXPECT_TRUE(manager->isChanged());
    EXPECT_EQ(sprite->getTexture(), nullptr) << "no sprite attached";
    sprite->release();
}

TEST_F(Strokes, CachesKeepPaintUntilCleared) {
    arm(DRAWTYPE_COPY, false, 3);
    ve::Image* init = manager->getInitImage();
    EXPECT_EQ(manager->getInitImageIcon("init.png"), init);
    EXPECT_EQ(manager->getRangeImageIcon(""), nullptr);
    EXPECT_EQ(manager->getRangeImageIcon("mask"), nullptr);
    // The one entry is the mask.png loaded by arm. The two lookups above return null and must not
    // leave empty entries behind.
    EXPECT_EQ(manager->getRangeIconCount(), 1u) << "names without .png add nothing";
    manager->onBeganTouch(ve::Vec2(10, 10));
    manager->update(0.05f);
    EXPECT_EQ(pixelAt(init, 10, 10).a, 0);
    // The init picture is looked up by name, so the second stroke gets the cached and already
    // painted image rather than a fresh load from the file.
    manager->addDrawImage(nullptr, "init.png", "draw.png", "", DRAWTYPE_COPY, 3, false);
    EXPECT_EQ(manager->getInitImage(), init);
    EXPECT_EQ(pixelAt(init, 10, 10).a, 0) << "paint stays from one stroke to the next";
    // The file on disk was never painted, so reloading restores alpha 255. The image object stays
    // the same, which keeps pointers such as init valid.
    manager->clearDrawImage("init.png");
    EXPECT_EQ(pixelAt(init, 10, 10).a, 255);
    EXPECT_EQ(manager->getInitImage(), init) << "reloaded into the same image";
    // No picture of this name was loaded; the test only needs the call to return.
    manager->clearDrawImage("other.png");
}

TEST_F(Strokes, MissingPicturesPaintNothing) {
    manager = TestManager::make();
    manager->addDrawImage(nullptr, "missing.png", "missing2.png", "missing3.png", DRAWTYPE_COPY, 3, true);
    // A failed load still leaves an image object, with no bytes in it. Callers can therefore ask
    // for its length, and the walk finds no pixel to paint.
    ASSERT_NE(manager->getInitImage(), nullptr);
    EXPECT_EQ(manager->getInitImage()->getDataLen(), 0u);
    EXPECT_TRUE(manager->getIsRange(0, 1)) << "an empty mask lets every pixel through";
    manager->onBeganTouch(ve::Vec2(1, 1));
    manager->update(0.05f);
    EXPECT_FALSE(manager->isChanged());
}

TEST_F(Strokes, OneManagerPerSceneTickingOnStage) {
    ve::Scene* scene = ve::Scene::create();
    // A scene must be running before getInstance, because the manager attaches itself to it as a
    // child.
    ve::Director::getInstance()->runWithScene(scene);
    DrawImageManager* a = DrawImageManager::getInstance();
    DrawImageManager* b = DrawImageManager::getInstance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(a->getLocalZOrder(), 1000);
    // The log line is written when a manager is built, so a count of one shows that the second
    // getInstance call made no new one.
    EXPECT_EQ(std::count(_logs.begin(), _logs.end(), "DrawImageManager: DrawImageManger"), 1);

    writeSolid("init.png", 16, 16, {200, 200, 200, 255});
    writeSolid("draw.png", 16, 16, {0, 0, 0, 0});
    a->addDrawImage(nullptr, "init.png", "draw.png", "", DRAWTYPE_COPY, 2, false);
    for (int i = 0; i < 150; ++i) a->decodePointVector(ve::Vec2(5, 5));
    // Unlike the tests above, which call update directly, this frame reaches the manager through
    // the scene, so it also proves that its tick is scheduled. Of 150 dabs one batch of 100 is
    // gone.
    ve::Director::getInstance()->stepFrame(0.05f);
    EXPECT_EQ(a->getPendingRects().size(), 50u) << "one batch per 0.05 s tick";

    ve::Director::getInstance()->reset();
    // instance() only reports the current manager, where getInstance() would create one. The
    // pointers a and b must not be used after the reset.
    EXPECT_EQ(DrawImageManager::instance(), nullptr) << "gone with its scene";
}
