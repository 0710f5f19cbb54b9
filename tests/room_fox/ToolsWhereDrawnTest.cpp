// Every rescue tool as a new player uses it: carried until the end the pack draws as working (the
// broom's bristles, the scissors' jaws, the dryer's nozzle, the bottle's teat; the logs and the struck
// stone work with the middle of their picture) lies on the middle of what it is for, and the step
// happens, stage after stage from the snow to the fed fox.
#include "FoxRoomFixture.h"
#include "engine/scene/SkeletonAnimation.h"
#include "engine/scene/Sprite.h"
#include "game/rooms/fox/FoxMediator.h"
#include "support/ToolEnds.h"

namespace fox_room {
namespace {

class FoxToolsWhereDrawn : public FoxRoomTest {
protected:
    ve::Vec2 carry(const ve::Vec2& finger, const ve::Vec2& target, bool byCentre = false, int steps = 10) {
        return support::carryTo(*this, foxRoom(), finger, target, byCentre, steps);
    }
    // Where a bone of the fox is drawn.
    ve::Vec2 bone(const char* name) const {
        const ve::SkeletonBone* b = fox()->findBone(name);
        return b ? fox()->convertToWorldSpace(ve::Vec2(b->worldX, b->worldY)) : ve::Vec2();
    }
};

TEST_F(FoxToolsWhereDrawn, EveryRescueToolActsWhereItsWorkingEndIsDrawn) {
    enterFoxRoom();
    ASSERT_FALSE(HasFatalFailure());

    // The broom's bristles over each patch of snow in turn.
    ve::Vec2 at = pickUp(ui("tiaozhou_dongwu"));
    ve::Node* snowField = foxRoom()->getPlayerNode();
    for (int round = 0; round < 3; ++round)
        for (ve::Node* patch : snowField->getChildren()) {
            if (!patch->isVisible() || patch->getNumberOfRunningActions() > 0 || !foxRoom()->getDropIcon()) continue;
            at = carry(at, centreOf(patch), false, 6);
            frames(2);
            EXPECT_TRUE(!patch->isVisible() || patch->getNumberOfRunningActions() > 0) << patch->getName() << " under the bristles";
        }
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 2; }, 8, "the snow swept and the scissors called in"));
    up(at);
    ASSERT_TRUE(waitUntil([this] { return ui("jiandao_dongwu")->getNumberOfRunningActions() == 0; }, 2, "the scissors in"));

    // The scissors' jaws on the rope.
    at = carry(pickUp(ui("jiandao_dongwu")), centreOf(ui("shengzi1_1_dongwu")));
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getRopeCuts() == 3; }, 3, "three cuts"));
    up(at);
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 3 && foxRoom()->getChildTouchMode() == 0; }, 8, "the fire's logs"));

    // Each log with its middle in a slot.
    for (int slot = 1; slot <= 9; ++slot) {
        SCOPED_TRACE(slot);
        ve::Node* pile = ui("muchai_dongwu");
        ASSERT_TRUE(waitUntil([&] { return pile->isVisible() && pile->getOpacity() == 255; }, 2, "the pile back"));
        at = carry(pickUp(pile), centreOf(ui("shimu" + std::to_string(slot) + "_dongwu")));
        up(at);
        frames(2);
        EXPECT_EQ(foxRoom()->getLogCount(), slot);
    }
    ve::Node* struck = ui("dahuoshi1_dongwu");
    ASSERT_TRUE(waitUntil([&] { return struck->isVisible() && struck->getNumberOfRunningActions() == 0; }, 3, "the stones"));

    // The stone in the hand strikes with its middle.
    ve::Node* stone = ui("dahuoshi2_dongwu");
    down(centreOf(stone));
    frames(1);
    at = centreOf(stone);
    for (int strike = 1; strike <= 5; ++strike) {
        SCOPED_TRACE(strike);
        at = carry(at, centreOf(struck), false, 6);
        ASSERT_TRUE(waitUntil([&] { return foxRoom()->getStrikeCount() == strike; }, 1, "a strike"));
        if (!foxRoom()->getDropIcon()) break;
        at = carry(at, centreOf(struck) + ve::Vec2(0, -120), false, 4);
    }
    up(at);
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 4; }, 6, "the hair dryer"));
    ASSERT_TRUE(waitUntil([this] { return shown("chuiganmaofa") && ui("chuiganmaofa")->getNumberOfRunningActions() == 0; }, 3,
                          "the dryer in"));

    // The dryer's nozzle at the wet fur until the fox is dry.
    at = carry(pickUp(ui("chuifengtong1_dongwu")), bone("body"));
    ASSERT_TRUE(waitUntil([this] { return track(5) == "daiji"; }, 5, "the fox dried"));
    up(at);
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 5; }, 4, "the milk"));
    runFor(1.2);
    ASSERT_NO_FATAL_FAILURE(pourBoth(false));

    // The bottle's teat at the fox's head.
    at = carry(pickUp(ui("naiping")), bone("toubu"));
    ASSERT_TRUE(waitUntil([this] { return track(6) == "chidongxi"; }, 1, "drinking"));
    up(at);
    ASSERT_TRUE(waitUntil([this] { return track(11) == "xiaochixu"; }, 10, "the fox waving and smiling"));
}

} // namespace
} // namespace fox_room
