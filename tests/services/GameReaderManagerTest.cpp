/*
 * Checks how a scene file's root is scaled and placed for windows of different sizes, measured
 * against a 768 x 1024 canvas. Each case sets a view on the director first, then reads a scale or
 * loads a small test file with an anchor name and a scale mode, and compares the root's scale,
 * anchor point, position or bounding box. The last tests cover a missing file, child lookup by
 * name and the particle file name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/io/FileUtils.h"
#include "engine/core/ReleasePool.h"
#include "game/mediator/GameOther.h"
#include "game/services/GameReaderManager.h"

namespace {

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        ve::FileUtils::getInstance().setSearchPaths({VELMORA_TEST_DATA "/services"});
    }
    // The tests never free the roots they load, so the pool is emptied after each one. The
    // director's reset then drops the view, so no window size carries over.
    void TearDown() override {
        ve::ReleasePool::getInstance().clear();
        ve::Director::getInstance()->reset();
    }
    // Call this before loading: the placement is worked out from the window at load time, and a
    // root already loaded is not expected to follow a later change.
    static void useWindow(float w, float h) {
        ve::Director::getInstance()->setView(ve::View::createWithSize("test", ve::Size(w, h)));
    }
};

struct ScaleCase {
    float w, h;
    float big, small, width, height;
};

// Width scale is w / 768 and height scale h / 1024; big is the larger of the two and small the
// smaller. For 640 x 960 they are 0.8333 and 0.9375, so big comes from the height, while at 1536 x
// 1024 it comes from the width.
TEST_F(WindowTest, ScalesFollowTheWindow) {
    const ScaleCase cases[] = {
        {768, 1024, 1, 1, 1, 1},
        {640, 960, 0.9375f, 0.833333f, 0.833333f, 0.9375f},
        {720, 1280, 1.25f, 0.9375f, 0.9375f, 1.25f},
        {1536, 1024, 2, 1, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        useWindow(c.w, c.h);
        EXPECT_NEAR(GameOther::getWindowBigScale(), c.big, 1e-5);
        EXPECT_NEAR(GameOther::getWindowSmallScale(), c.small, 1e-5);
        EXPECT_NEAR(GameOther::getWindwoWidthScale(), c.width, 1e-5);
        EXPECT_NEAR(GameOther::getWindwoHeightScale(), c.height, 1e-5);
    }
}

struct PlaceCase {
    float w, h;
    const char* file;
    const char* anchor;
    int mode;
    float sx, sy;
    float ax, ay;  // anchor point afterwards
    float px, py;  // position afterwards
};

TEST_F(WindowTest, ScaleModesAndAnchorsPlaceTheCanvas) {
    const float s640 = 640.0f / 768, s720 = 720.0f / 768;
    // Modes 0 to 4 are smaller scale, larger scale, width, height, and each axis on its own.
    // "center" and "bottom" place the canvas by its middle, the other known anchors here by its
    // lower left corner. Right anchors subtract the scaled width: 640 - 768 * 0.9375 = -80.
    // Centred heights halve what is left over: (1280 - 960) / 2 = 160.
    const PlaceCase cases[] = {
        // The reference window: every mode is 1 and the edge anchors lay the canvas over the window.
        {768, 1024, "canvas.csb", "center", 0, 1, 1, 0.5f, 0.5f, 384, 512},
        {768, 1024, "canvas.csb", "center", 1, 1, 1, 0.5f, 0.5f, 384, 512},
        {768, 1024, "canvas.csb", "bottom", 2, 1, 1, 0.5f, 0.5f, 384, 512},
        {768, 1024, "canvas.csb", "left_center", 3, 1, 1, 0, 0, 0, 0},
        {768, 1024, "canvas.csb", "right_center", 4, 1, 1, 0, 0, 0, 0},
        {768, 1024, "canvas.csb", "bottom_right", 0, 1, 1, 0, 0, 0, 0},
        // 640 x 960: fit, cover (40 points over each side), stretch.
        {640, 960, "canvas.csb", "center", 0, s640, s640, 0.5f, 0.5f, 320, 480},
        {640, 960, "canvas.csb", "center", 1, 0.9375f, 0.9375f, 0.5f, 0.5f, 320, 480},
        {640, 960, "canvas.csb", "center", 4, s640, 0.9375f, 0.5f, 0.5f, 320, 480},
        {640, 960, "canvas.csb", "bottom_right", 1, 0.9375f, 0.9375f, 0, 0, -80, 0},
        {640, 960, "canvas.csb", "left_center", 0, s640, s640, 0, 0, 0, (960 - s640 * 1024) / 2},
        // 720 x 1280 by width: the bottom anchor leaves the top 320 points uncovered.
        {720, 1280, "canvas.csb", "bottom", 2, s720, s720, 0.5f, 0.5f, 360, 480},
        {720, 1280, "canvas.csb", "right_center", 2, s720, s720, 0, 0, 0, 160},
        {720, 1280, "canvas.csb", "center", 3, 1.25f, 1.25f, 0.5f, 0.5f, 360, 640},
        // Unknown modes scale nothing; unknown anchors (case counts) place nothing.
        {720, 1280, "canvas.csb", "center", 5, 1, 1, 0.5f, 0.5f, 360, 640},
        {720, 1280, "canvas.csb", "center", -1, 1, 1, 0.5f, 0.5f, 360, 640},
        {720, 1280, "canvas.csb", "Center", 0, s720, s720, 0, 0, 0, 0},
        {720, 1280, "canvas.csb", "", 0, s720, s720, 0, 0, 0, 0},
        // bottom_left keeps an authored anchor and puts that anchor at the origin.
        {640, 960, "centred.csb", "bottom_left", 0, s640, s640, 0.5f, 0.5f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.file << " '" << c.anchor << "' mode "
                                        << c.mode);
        useWindow(c.w, c.h);
        ve::Node* root = GameReaderManager::getNodeReaderFile(c.file, c.anchor, c.mode);
        ASSERT_NE(root, nullptr);
        // The root comes back without a parent, so attaching it is left to the caller.
        EXPECT_EQ(root->getParent(), nullptr);
        EXPECT_NEAR(root->getScaleX(), c.sx, 1e-5);
        EXPECT_NEAR(root->getScaleY(), c.sy, 1e-5);
        EXPECT_NEAR(root->getAnchorPoint().x, c.ax, 1e-6);
        EXPECT_NEAR(root->getAnchorPoint().y, c.ay, 1e-6);
        EXPECT_NEAR(root->getPositionX(), c.px, 1e-3);
        EXPECT_NEAR(root->getPositionY(), c.py, 1e-3);
    }
}

// The larger scale, 0.9375, makes the canvas 720 x 960. Centred on x = 320 it runs from -40 to
// 680, while the height fits exactly.
TEST_F(WindowTest, CoverModeOverhangsTheNarrowWindow) {
    useWindow(640, 960);
    ve::Node* root = GameReaderManager::getNodeReaderFile("canvas.csb", "center", 1);
    ASSERT_NE(root, nullptr);
    const ve::Rect box = root->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), -40, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 680, 1e-3);
    EXPECT_NEAR(box.getMinY(), 0, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 960, 1e-3);
}

// A root that gives no size is treated as 768 x 1024. At scale 640 / 768 it then fills the width
// exactly, and its middle lies at half the window height, 480.
TEST_F(WindowTest, RootWithoutSizeSpansTheCanvas) {
    useWindow(640, 960);
    ve::Node* root = GameReaderManager::getNodeReaderFile("sizeless.csb", "center", 0);
    ASSERT_NE(root, nullptr);
    const ve::Rect box = root->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 640, 1e-3);
    EXPECT_NEAR(box.getMidY(), 480, 1e-3);
}

TEST_F(WindowTest, MissingFileGivesNoNode) {
    useWindow(768, 1024);
    EXPECT_EQ(GameReaderManager::getNodeReaderFile("nothing_here.csb", "center", 0), nullptr);
}

// "plain" is a direct child but not a sprite, so the node lookup finds it and the sprite lookup
// gives null. "deep" sits further down and neither lookup descends to it. A null parent gives null
// instead of a crash.
TEST_F(WindowTest, LookupsSeeDirectChildrenOnly) {
    useWindow(768, 1024);
    ve::Node* root = GameReaderManager::getNodeReaderFile("canvas.csb", "bottom_left", 0);
    ASSERT_NE(root, nullptr);
    // Two children are named "icon": the first in child order, a sprite, wins.
    ve::Sprite* icon = GameReaderManager::getSpriteFromParent(root, "icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPositionX(), 50);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(root, "icon"), icon);
    EXPECT_NE(GameReaderManager::getNodeFromParent(root, "plain"), nullptr);
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(root, "plain"), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(root, "deep"), nullptr);
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(root, "deep"), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(nullptr, "icon"), nullptr);
}

// Callers pass the bare particle name; the platform suffix and the extension are both added here.
TEST(GameOther, PlatformParticleName) {
    EXPECT_EQ(GameOther::getPlatformPlist("shachong"), "shachong_android.plist");
}

} // namespace
