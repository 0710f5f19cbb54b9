// Hair care played through by real touches: the brush over the hair, the 13 combing steps with their
// frames and guides, the two clips, the finish; the strokes and brush moves that must not count.
#include "QueenRoomFixture.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"

namespace queen_test {
namespace {

using QueenHairCare = QueenRoomTest;

std::string frame(int s, int j) { return "shutoubeimian/shutou" + std::to_string(s) + "_" + std::to_string(j) + "wanghou_dressup"; }

TEST_F(QueenHairCare, TheRoomOpensOnTheFirstTrayPageWithTheQueenAsFound) {
    enterSalon();
    EXPECT_EQ(house(), 0);
    EXPECT_EQ(audio.currentMusic(), "queen.mp3");
    EXPECT_TRUE(isShown(node("page1/shuzi2_wanghou_dressup")));
    EXPECT_TRUE(isShown(node("page1/_shuzi2_wanghou_dressup")));
    EXPECT_FALSE(isShown(node("page1/shuzi_wanghou_dressup"))) << "the comb waits for hair care";
    EXPECT_TRUE(isShown(node("zhengmian/chushihair")));
    EXPECT_FALSE(isShown(node("zhengmian/shuqi_wanghou_dressup")));
    EXPECT_TRUE(isShown(node("brows/zhengchang_brows_wanghou_dressup")));
    EXPECT_TRUE(isShown(node("mouth/zhengchang_mouth_wanghou_dressup")));
    EXPECT_FALSE(isShown(salon()->getRackNode()));
    EXPECT_EQ(node("shutoubeimian")->getLocalZOrder(), 2);
    // The candle burns on the backdrop layer, left of the queen.
    ve::Node* backdrop = GameScene::gameScene->getChildByTag(1110);
    ASSERT_NE(backdrop, nullptr);
    ve::Node* candle = nullptr;
    for (ve::Node* child : backdrop->getChildren())
        if (child->getClassName() == "SkeletonAnimation") candle = child;
    ASSERT_NE(candle, nullptr);
    EXPECT_FLOAT_EQ(candle->getPositionX(), 68);
    EXPECT_FLOAT_EQ(candle->getPositionY(), 747);
    auto* menu = GameScene::gameScene->getMenuLayer();
    EXPECT_EQ(menu->getLocalZOrder(), 10);
    EXPECT_FALSE(menu->_isMenuLocked);
}

// The strokes in the order a child makes them, with the frames each one leaves on screen.
struct Stroke {
    int step, index;  // before the stroke
};

TEST_F(QueenHairCare, BrushThenThirteenStepsThenTheFinishedHairdo) {
    enterSalon();
    startHairCare();
    auto* menu = GameScene::gameScene->getMenuLayer();
    EXPECT_EQ(salon()->getHeadType(), 1);
    EXPECT_TRUE(menu->_isMenuLocked);
    EXPECT_EQ(menu->getLocalZOrder(), 0);
    EXPECT_FALSE(isShown(node("zhuomian_wanghou_dressup"))) << "the dressing table goes with the back view";
    EXPECT_NE(salon()->getChildByTag(50), nullptr);
    EXPECT_FALSE(isShown(node("page1/shuzi2_wanghou_dressup")));
    EXPECT_FALSE(isShown(node("page1/_shuzi2_wanghou_dressup")));
    // The mirror has dropped into place; the back view and the first guide are in, the guide pulsing.
    ve::Node* mirror = node("shutoubeimian/jingzi_wanghou_dressup");
    EXPECT_TRUE(isShown(mirror));
    EXPECT_FLOAT_EQ(mirror->getPositionY(), 560);
    EXPECT_TRUE(isShown(node("shutoubeimian/beiying_wanghou_dressup")));
    EXPECT_TRUE(isShown(node(frame(1, 1))));
    EXPECT_TRUE(isShown(node(frame(1, 2))));
    EXPECT_EQ(node(frame(1, 2))->getOpacity(), 255);
    EXPECT_GT(node(frame(1, 2))->getNumberOfRunningActions(), 0u);
    ve::Node* comb = node("page1/shuzi_wanghou_dressup");
    EXPECT_TRUE(isShown(comb));
    EXPECT_EQ(comb->getPosition(), salon()->getCombHome());

    const Stroke strokes[] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {5, 0}, {5, 1},
                              {6, 0}, {6, 1}, {7, 0}, {7, 1}, {8, 0}, {9, 0}, {9, 1}, {10, 0}, {11, 0}, {12, 0}};
    for (const Stroke& s : strokes) {
        SCOPED_TRACE("step " + std::to_string(s.step) + " index " + std::to_string(s.index));
        FuncState* state = salon()->getFuncState();
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(state->getStep(), s.step);
        ASSERT_EQ(state->getIndex(), s.index);
        EXPECT_TRUE(isShown(node(frame(s.step + 1, 1)))) << "the step's base frame";
        const bool clip = (s.step == 7 || s.step == 12) && s.index == 0;
        if (!clip) {
            EXPECT_TRUE(isShown(node(frame(s.step + 1, s.index + 2)))) << "the stroke's guide";
            combStroke(strokeFor(s.step, s.index));
            continue;
        }
        // A clip step: the comb flew off, the clip tray and the clip slid in.
        EXPECT_FALSE(isShown(node("page1/shuzi_wanghou_dressup")));
        EXPECT_TRUE(isShown(node("shutoubeimian/tuopan_wanghou_dressup")));
        const std::size_t clicks = effectTimes("tiedongxi.mp3").size();
        fastenClip();
        EXPECT_EQ(effectTimes("tiedongxi.mp3").size(), clicks + 1);
        ve::Node* fastened = node(frame(s.step + 1, 2));
        EXPECT_TRUE(isShown(fastened)) << "the clip stays in the hair";
        EXPECT_EQ(fastened->getOpacity(), 255);
        if (s.step == 7) {
            EXPECT_EQ(salon()->getFuncState()->getIndex(), 1);
            EXPECT_TRUE(isShown(node("page1/shuzi_wanghou_dressup"))) << "the comb comes back for the last stroke";
            EXPECT_TRUE(isShown(node(frame(8, 3))));
        }
    }

    // After the last clip: the firework at once, the finish 2 s later.
    const double clipped = effectTimes("tiedongxi.mp3").back();
    const auto bursts = effectTimes("buttonclothes.mp3");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0] - clipped, 1.0, 0.05) << "the burst follows the frame's 1 s fade";
    ASSERT_NE(salon()->getFuncState(), nullptr);
    runFor(clipped + 2.9 - now());
    EXPECT_NE(salon()->getFuncState(), nullptr);
    EXPECT_FALSE(isShown(node("zhengmian/shuqi_wanghou_dressup")));
    runFor(0.2);
    EXPECT_EQ(salon()->getFuncState(), nullptr);
    EXPECT_EQ(salon()->getChildByTag(50), nullptr);
    EXPECT_EQ(salon()->getHeadType(), 0);
    EXPECT_TRUE(salon()->isHairCareDone());
    EXPECT_TRUE(isShown(node("zhengmian/shuqi_wanghou_dressup")));
    EXPECT_FALSE(isShown(node("zhengmian/chushihair")));
    runFor(0.3);
    EXPECT_TRUE(isShown(node("brows/kaixin_brows_wanghou_dressup"))) << "she is happy with it";
    EXPECT_TRUE(isShown(node("mouth/kaixin_mouth_wanghou_dressup")));
    EXPECT_TRUE(isShown(node("zhuomian_wanghou_dressup")));
    EXPECT_TRUE(isShown(node("page1/shuzi2_wanghou_dressup")));
    EXPECT_TRUE(isShown(node("page1/_shuzi2_wanghou_dressup")));
    EXPECT_FALSE(menu->_isMenuLocked);
    EXPECT_EQ(menu->getLocalZOrder(), 10);
    // The tray turned to the curler and the spray, and rests there.
    EXPECT_FLOAT_EQ(QueenMediator::_node->getPositionX(), -768);
    EXPECT_EQ(salon()->getCurrentPage(), 1);
    runFor(0.7);
    // The back view has gone up out of sight.
    EXPECT_GT(node("shutoubeimian")->getPositionY(), 1000);
    runFor(1.1);
    EXPECT_TRUE(isShown(node("brows/zhengchang_brows_wanghou_dressup")));
    EXPECT_TRUE(salon()->isContent());
    // With hair care done the tray no longer slides back from the second page to the first.
    pull({234, 40}, {534, 40}, 10);
    up({534, 40});
    runFor(0.4);
    EXPECT_FLOAT_EQ(QueenMediator::_node->getPositionX(), -768);
}

// A stroke that is too short, goes the wrong way, or moves more across than along leaves the step as
// it is; the right stroke after it counts.
TEST_F(QueenHairCare, StrokesThatDoNotCount) {
    enterSalon();
    startHairCare();
    struct Case {
        const char* what;
        int step, index;
        ve::Vec2 along;
    };
    const Case cases[] = {
        {"down, shorter than half the guide", 0, 0, {0, -100}},
        {"up at a downward step", 0, 0, {0, 160}},
        {"more across than along", 0, 0, {170, -150}},
        {"sideways", 0, 0, {-160, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        combStroke(c.along);
        EXPECT_EQ(salon()->getFuncState()->getStep(), c.step);
        EXPECT_EQ(salon()->getFuncState()->getIndex(), c.index);
    }
    combStroke({0, -160});
    EXPECT_EQ(salon()->getFuncState()->getStep(), 1);
    // Step 1 asks for three upward strokes; a downward one among them does not count.
    combStroke({0, 160});
    combStroke({0, -160});
    EXPECT_EQ(salon()->getFuncState()->getIndex(), 1);
    combStroke({0, 160});
    combStroke({0, 160});
    EXPECT_EQ(salon()->getFuncState()->getStep(), 2);
    combStroke({0, -160});
    // Step 3: left, then down; down first does not count.
    combStroke({0, -160});
    EXPECT_EQ(salon()->getFuncState()->getIndex(), 0);
    combStroke({-160, 0});
    EXPECT_EQ(salon()->getFuncState()->getIndex(), 1);
    EXPECT_FALSE(isShown(node(frame(4, 2)))) << "the guide of the stroke done goes";
    EXPECT_TRUE(isShown(node(frame(4, 3))));
    combStroke({0, -160});
    EXPECT_EQ(salon()->getFuncState()->getStep(), 4);
    EXPECT_FALSE(isShown(node(frame(4, 1))));
    EXPECT_FALSE(isShown(node(frame(4, 3))));
    EXPECT_TRUE(isShown(node(frame(5, 1))));
}

// The brush opens hair care only within 80 points of the hair (with its working end 50 left of and 10
// above the finger), and never again once the hairdo is done.
TEST_F(QueenHairCare, TheBrushStartsHairCareOnlyNearTheHair) {
    enterSalon();
    // The test square reaches 40 points around the hair picture's lower-left quarter, x 303.5 to 386.
    struct Case {
        ve::Vec2 finger;
        bool starts;
    };
    const Case cases[] = {{{477, 510}, false}, {{620, 700}, false}, {{395, 360}, false}, {{475, 510}, true}};
    ve::Node* brush = node("page1/shuzi2_wanghou_dressup");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.finger.x) + "," + std::to_string(c.finger.y));
        // Round the hair, from the right, so that only the last point is tried near it.
        slide(pickUp(brush), {720, 300}, 6);
        slide({720, 300}, {720, c.finger.y}, 6);
        move(c.finger);
        frames(1);
        EXPECT_EQ(salon()->getHeadType() == 1, c.starts);
        EXPECT_EQ(salon()->getChildByTag(123) != nullptr, !c.starts) << "the arrow shows the way while dragging";
        if (ve::Node* arrow = salon()->getChildByTag(123)) {
            // It swings by 50 from 100 left of where the hair is drawn.
            ve::Node* hair = node("zhengmian/shuqi_wanghou_dressup");
            const ve::Vec2 start = hair->getParent()->convertToWorldSpace(hair->getPosition()) - ve::Vec2(100, 0);
            EXPECT_NEAR(arrow->getPositionY(), start.y, 0.5f);
            EXPECT_GE(arrow->getPositionX(), start.x - 0.5f);
            EXPECT_LE(arrow->getPositionX(), start.x + 50.5f);
        }
        up(c.finger);
        runFor(1.0);
        EXPECT_EQ(salon()->getChildByTag(123), nullptr);
    }
}

// A clip let go away from its frame flies back to the clip tray and its faint guide goes.
TEST_F(QueenHairCare, AClipPutDownOffTargetGoesBack) {
    enterSalon();
    startHairCare();
    combToTheClip();
    ASSERT_EQ(salon()->getFuncState()->getStep(), 7);
    ve::Node* clip = node("shutoubeimian/faka_wanghou_dressup");
    ASSERT_TRUE(waitUntil([&] { return clip->getNumberOfRunningActions() == 0 && !salon()->getDropTargetNode(); }, 2,
                         "the clip tray in and the comb away"));
    const ve::Vec2 home = clip->getPosition();
    const ve::Vec2 at = centreOf(clip);
    pull(at, at + ve::Vec2(0, 60), 6);
    ve::Node* target = node(frame(8, 2));
    EXPECT_TRUE(isShown(target));
    EXPECT_EQ(target->getOpacity(), 90) << "a faint guide while the clip is held";
    // Up the right edge, clear of the frame.
    slide(at + ve::Vec2(0, 60), {700, 900}, 8);
    up({700, 900});
    EXPECT_FALSE(isShown(target));
    runFor(0.5);
    EXPECT_TRUE(isShown(clip));
    EXPECT_EQ(clip->getPosition(), home);
    EXPECT_EQ(salon()->getFuncState()->getIndex(), 0);
    fastenClip();
    EXPECT_EQ(salon()->getFuncState()->getIndex(), 1);
}

} // namespace
} // namespace queen_test
