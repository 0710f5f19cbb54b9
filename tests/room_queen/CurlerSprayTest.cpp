// The curler curls each side of the fringe once and comes back to the tray after each; the setting
// spray's mist follows its nozzle and two seconds of spraying make the hair sparkle.
#include "QueenRoomFixture.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "game/mediator/GameOther.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/services/GameEffectLayer.h"

namespace queen_test {
namespace {

using QueenCurler = QueenRoomTest;

TEST_F(QueenCurler, EachSideCurlsOnceAndTheCurlerComesBackEachTime) {
    enterSalon();
    turnTrayTo(1);
    ve::Node* curler = node("page2/juanfaqi_wanghou_dressup");
    ve::Node* right = node("liuhaidonghua")->getChildByTag(102);
    ve::Node* left = node("liuhaidonghua")->getChildByTag(101);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    struct Side {
        const char* what;
        ve::Node* spot;
        const char* curled;
        const char* straight;
        ve::Vec2 finger;  // the curler's working end is 50 left of and 20 above the finger
        ve::Node* other;
        bool otherShown;  // the other side's spot, still straight or already curled
        float copyShift;  // where the curler's copy works, beside the spot
    };
    const Side sides[] = {
        {"right first", right, "liuhai2_2wanghou_dressup", "liuhai1_2wanghou_dressup", {492, 570}, left, true, -50},
        {"then left", left, "liuhai2_1wanghou_dressup", "liuhai1_1wanghou_dressup", {380, 570}, right, false, 50},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.what);
        const ve::Vec2 from = pickUp(curler);
        // Only the sides still straight show their spot, pulsing.
        EXPECT_TRUE(isShown(side.spot));
        EXPECT_GT(side.spot->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(isShown(side.other), side.otherShown) << "a curled side shows no spot";
        const std::size_t clicks = effectTimes("tiedongxi.mp3").size();
        ve::Node* player = salon()->getPlayerNode();
        const std::vector<ve::Node*> before = player->getChildren();
        const ve::Vec2 spotAt = side.spot->getPosition();
        slide(from, side.finger, 10);
        EXPECT_EQ(effectTimes("tiedongxi.mp3").size(), clicks + 1);
        EXPECT_EQ(salon()->getDropIcon(), nullptr) << "the curler left the hand for the curl";
        EXPECT_FALSE(isShown(right));
        EXPECT_FALSE(isShown(left));
        const double upAt = now();
        up(side.finger);
        EXPECT_FALSE(isShown(curler));
        // The curler's copy works beside the spot, 50 points outward of it (left of the right spot, right
        // of the left one): down by 100 over 1 s and up again before the curl.
        ve::Node* copy = nullptr;
        for (ve::Node* child : player->getChildren())
            if (std::find(before.begin(), before.end(), child) == before.end()) copy = child;
        ASSERT_NE(copy, nullptr) << "no copy of the curler on the queen";
        ASSERT_FALSE(effectTimes("tiedongxi.mp3").empty());
        const double curlAt = effectTimes("tiedongxi.mp3").back();
        const struct {
            double after;
            float down;
        } path[] = {{0.5, 50}, {1.0, 100}, {1.5, 50}, {2.0, 0}};
        for (const auto& p : path) {
            runUntil(curlAt + p.after);
            EXPECT_NEAR(copy->getPositionX(), spotAt.x + side.copyShift, 0.01) << p.after << " s after the curl";
            EXPECT_NEAR(copy->getPositionY(), spotAt.y - p.down, 3) << p.after << " s after the curl";
            if (p.after < 2) {
                EXPECT_FALSE(isShown(node(std::string("liuhaidonghua/") + side.curled))) << "no curl before 2 s";
            }
        }
        // Down and up, then the curl: the curled picture fades in and she is pleased.
        runUntil(upAt + 2.2);
        EXPECT_TRUE(isShown(node(std::string("liuhaidonghua/") + side.curled)));
        runFor(0.6);
        EXPECT_TRUE(isShown(node("brows/kaixin_brows_wanghou_dressup")));
        runFor(0.5);
        EXPECT_FALSE(isShown(node(std::string("liuhaidonghua/") + side.straight)));
        EXPECT_EQ(node(std::string("liuhaidonghua/") + side.straight)->getOpacity(), 255);
        // Down and up once more, then back to the tray.
        runFor(1.2);
        EXPECT_TRUE(isShown(curler));
        EXPECT_TRUE(isShown(node("page2/_juanfaqi_wanghou_dressup"))) << "its shadow is back too";
        runFor(1.0);
    }
    // Both curled: a third drag shows no spot and curls nothing.
    const std::size_t clicks = effectTimes("tiedongxi.mp3").size();
    const ve::Vec2 from = pickUp(curler);
    EXPECT_FALSE(isShown(right));
    EXPECT_FALSE(isShown(left));
    slide(from, {492, 570}, 10);
    slide({492, 570}, {380, 570}, 10);
    up({380, 570});
    runFor(0.5);
    EXPECT_EQ(effectTimes("tiedongxi.mp3").size(), clicks);
    EXPECT_TRUE(isShown(curler));
}

class QueenSprayTest : public QueenRoomTest {
protected:
    // The live mist of the spray in the hand, or none.
    ve::ParticleSystemQuad* mist() const {
        for (const EFFECTPARTICLE& e : GameEffectLayer::getInstance()->getEffects())
            if (e.keyNode == salon()->getDropIcon() && e.keyNode) return e.particle;
        return nullptr;
    }
    ve::Node* spray = nullptr;
    void takeSpray() {
        turnTrayTo(1);
        spray = node("page2/dingxing_wanghou_dressup");
        pickUp(spray);
    }
    // Sprays to and fro over the hair for `seconds`, one move a frame.
    void sprayFor(double seconds) {
        const int count = int(seconds * 60 + 0.5);
        for (int i = 0; i < count; ++i) {
            move({380.f + float(i % 40) * 4, 640});
            frames(1);
        }
    }
};

TEST_F(QueenSprayTest, TheMistFollowsTheNozzleAndTwoSecondsMakeTheHairSparkle) {
    enterSalon();
    takeSpray();
    ve::ParticleSystemQuad* particles = mist();
    ASSERT_NE(particles, nullptr) << "the mist starts with the drag";
    EXPECT_EQ(particles->getParent(), salon());
    move({400, 640});
    frames(1);
    const ve::Vec2 a = particles->getPosition();
    move({500, 600});
    frames(1);
    const ve::Vec2 b = particles->getPosition();
    // The mist moves with the finger (the nozzle shifts a little while the spray's lift still grows it).
    EXPECT_NEAR(b.x - a.x, 100, 2);
    EXPECT_NEAR(b.y - a.y, -40, 2);
    // The nozzle is above and left of the finger, not under it.
    EXPECT_LT(b.x, 500);
    EXPECT_GT(b.y, 600);

    sprayFor(1.8);
    EXPECT_FALSE(salon()->isSprayDone());
    EXPECT_TRUE(GameOther::starVector.empty());
    sprayFor(0.4);
    EXPECT_TRUE(salon()->isSprayDone());
    ASSERT_FALSE(GameOther::starVector.empty());
    EXPECT_EQ(GameOther::starVector.at(0)->getParent(), node("zhengmian/shuqi_wanghou_dressup"));

    up({400, 640});
    EXPECT_EQ(mist(), nullptr);
    EXPECT_FALSE(particles->isEmitting()) << "the mist stops when the spray is put down";
    runFor(0.9);
    EXPECT_FALSE(GameOther::starVector.empty()) << "the sparkle stays for 1 s";
    runFor(0.2);
    EXPECT_TRUE(GameOther::starVector.empty());
    EXPECT_FALSE(salon()->isSprayDone());

    // Spraying again brings it back.
    runFor(0.5);
    pickUp(spray);
    sprayFor(2.2);
    EXPECT_FALSE(GameOther::starVector.empty());
    up({400, 640});
}

// Put down at 1.9 s, the spray's pending sparkle still comes when its 2 s are up, and stays.
TEST_F(QueenSprayTest, PutDownJustBeforeTwoSecondsStillSparkles) {
    enterSalon();
    takeSpray();
    sprayFor(1.9);
    up({400, 640});
    EXPECT_TRUE(GameOther::starVector.empty());
    runFor(0.2);
    EXPECT_TRUE(salon()->isSprayDone());
    EXPECT_FALSE(GameOther::starVector.empty());
    runFor(2.0);
    EXPECT_FALSE(GameOther::starVector.empty());
}

} // namespace
} // namespace queen_test
