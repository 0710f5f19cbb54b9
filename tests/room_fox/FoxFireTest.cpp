// The fire stage at its edges: where a log goes when the pile is let go, and how strikes fill the bar
// and feed the campfire.
#include "FoxRoomFixture.h"

#include <algorithm>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "game/rooms/fox/FoxMediator.h"

namespace fox_room {
namespace {

class FoxFireTest : public FoxRoomTest {
protected:
    void toTheFire() {
        enterFoxRoom();
        if (HasFatalFailure()) return;
        sweepSnow();
        if (HasFatalFailure()) return;
        cutRopes();
    }
    ve::Node* slot(int n) { return ui("shimu" + std::to_string(n) + "_dongwu"); }
    int sparks() {
        int n = 0;
        for (ve::Node* child : foxRoom()->getChildren()) n += dynamic_cast<ve::ParticleSystemQuad*>(child) ? 1 : 0;
        return n;
    }
    float barPercent() {
        ve::Node* progress = foxRoom()->getChildByTag(300);
        auto* bar = progress ? dynamic_cast<ve::ProgressTimer*>(progress->getChildByTag(10)) : nullptr;
        return bar ? bar->getPercentage() : -1;
    }
    ve::ParticleSystemQuad* campfire() { return dynamic_cast<ve::ParticleSystemQuad*>(ui("huoyan")->getChildByTag(2)); }
};

TEST_F(FoxFireTest, WhereTheLogGoesWhenThePileIsLetGo) {
    toTheFire();
    if (HasFatalFailure()) return;
    // Slots 1 and 2 overlap by four points around x = 530.
    struct Case {
        const char* what;
        std::vector<ve::Vec2> path;
        int placed;  // the slot that holds a log afterwards, 0 for none
    };
    const Case cases[] = {
        {"round the slots to nowhere", {{740, 110}, {740, 700}, {300, 700}}, 0},
        {"onto slot 3", {{620, 250}}, 3},
        {"over slot 5, then away", {{530, 290}, {300, 700}}, 5},
        {"where slots 1 and 2 overlap: the later one", {{530, 250}}, 2},
        {"over a laid log only", {{620, 250}}, 0},
    };
    int logs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dragTool(ui("muchai_dongwu"), c.path);
        if (c.placed) ++logs;
        EXPECT_EQ(foxRoom()->getLogCount(), logs);
        if (c.placed) {
            EXPECT_EQ(slot(c.placed)->getOpacity(), 255);
            EXPECT_TRUE(slot(c.placed)->isVisible());
            EXPECT_FALSE(shown("xuxian" + std::to_string(c.placed) + "_dongwu"));
        }
        // Empty slots are no longer shown once the pile is down; it comes back in either case.
        for (ve::Node* s : ui("shimu")->getChildren())
            if (s->getOpacity() != 255) {
                EXPECT_FALSE(s->isVisible()) << s->getName();
            }
        runFor(1.05);
        EXPECT_TRUE(shown("muchai_dongwu"));
        EXPECT_EQ(ui("muchai_dongwu")->getOpacity(), 255);
        EXPECT_EQ(foxRoom()->getDropIcon(), nullptr);
    }
    // Picking the pile up again shows the empty slots as ghosts.
    pickUp(ui("muchai_dongwu"));
    for (ve::Node* s : ui("shimu")->getChildren()) {
        EXPECT_TRUE(s->isVisible()) << s->getName();
        if (s->getOpacity() != 255) {
            EXPECT_EQ(s->getOpacity(), 90) << s->getName();
        }
    }
    up(centreOf(ui("shimu")->getChildren().front()));
    EXPECT_FALSE(shown("dahuoshi2_dongwu"));
}

TEST_F(FoxFireTest, EachStrikeFillsTheBarOnceAndFeedsTheFire) {
    toTheFire();
    if (HasFatalFailure()) return;
    // Log by log: up to the eighth the pile comes back where it was and the stones stay away; the
    // ninth sends the pile 300 to the right over 1 s and brings the stones up from 300 below.
    ve::Node* pile = ui("muchai_dongwu");
    ve::Node* stone = ui("dahuoshi1_dongwu");
    const float pileX = pile->getPositionX(), stoneY = stone->getPositionY();
    layLogs([&](int logs) {
        SCOPED_TRACE(std::to_string(logs) + " logs laid");
        EXPECT_EQ(shown("dahuoshi1_dongwu"), logs == 9);
        EXPECT_EQ(shown("dahuoshi2_dongwu"), logs == 9);
        if (logs < 9) {
            EXPECT_FLOAT_EQ(pile->getPositionX(), pileX);
            runFor(1.05);
            EXPECT_TRUE(shown("muchai_dongwu"));
            EXPECT_EQ(pile->getOpacity(), 255);
            return;
        }
        runFor(0.5);
        EXPECT_NEAR(pile->getPositionX(), pileX + 150, 6) << "half way out";
        EXPECT_LT(stone->getPositionY(), stoneY + 40) << "still rising";
        EXPECT_GT(stone->getPositionY(), stoneY - 300);
        runFor(0.6);
        EXPECT_FLOAT_EQ(pile->getPositionX(), pileX + 300);
        EXPECT_NEAR(stone->getPositionY(), stoneY, 0.01);
    });
    if (HasFatalFailure()) return;
    ve::Vec2 at = centreOf(ui("dahuoshi2_dongwu"));
    down(at);
    frames(1);
    ASSERT_NE(foxRoom()->getDropIcon(), nullptr) << "the stone is in the hand at once";
    ASSERT_NE(foxRoom()->getChildByTag(300), nullptr) << "the bar";
    const ve::Vec2 strike(STRIKE_X, STRIKE_Y), away(300, 50);

    struct Fill {
        float percent, emission;
    };
    const Fill fills[] = {{22, 10}, {44, 20}, {66, 35}, {88, 55}, {100, 300}};
    int strikes = 0;
    for (const Fill& f : fills) {
        const int sparksBefore = sparks();
        const std::vector<ve::Node*> before = foxRoom()->getChildren();
        slide(at, strike);
        // A second strike before the fill is done throws sparks only.
        slide(strike, away, 2);
        slide(away, strike, 2);
        EXPECT_EQ(sparks(), sparksBefore + 2);
        // Every strike's sparks fly from the struck stone's own spot, wherever the finger is.
        for (ve::Node* child : foxRoom()->getChildren()) {
            if (!dynamic_cast<ve::ParticleSystemQuad*>(child) || std::find(before.begin(), before.end(), child) != before.end())
                continue;
            EXPECT_NEAR(child->getPositionX(), stone->getPositionX(), 0.01);
            EXPECT_NEAR(child->getPositionY(), stone->getPositionY(), 0.01);
            EXPECT_EQ(child->getLocalZOrder(), 100);
        }
        runFor(0.3);
        ++strikes;
        EXPECT_EQ(foxRoom()->getStrikeCount(), strikes);
        EXPECT_FLOAT_EQ(barPercent(), f.percent) << "after fill " << strikes;
        ASSERT_NE(campfire(), nullptr);
        EXPECT_FLOAT_EQ(campfire()->getEmissionRate(), f.emission) << "after fill " << strikes;
        slide(strike, away);
        at = away;
        if (strikes == 5) break;
    }
    // The fifth fill takes the stone out of the hand; the stones sink and the snow on the fox melts.
    EXPECT_EQ(foxRoom()->getDropIcon(), nullptr);
    EXPECT_FALSE(shown("dahuoshi2_dongwu"));
    up(at);
    ASSERT_TRUE(waitUntil([this] { return track(2) == "xuebianshui"; }, 2, "the snow melting"));
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 4; }, 3, "the dryer called in"));
    EXPECT_EQ(track(3), "shenshangshuichixu");
}

} // namespace
} // namespace fox_room
