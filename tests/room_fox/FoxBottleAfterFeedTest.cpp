// The bottle once the fox has drunk: a finger still down is no longer holding it.
#include "FoxRoomFixture.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/rooms/fox/FoxMediator.h"

namespace fox_room {
namespace {

class FoxBottleAfterFeed : public FoxRoomTest {};

TEST_F(FoxBottleAfterFeed, AFingerKeptDownAfterTheBottleComesBackDoesNotTakeItUpAgain) {
    enterFoxRoom();
    ASSERT_NO_FATAL_FAILURE(sweepSnow());
    ASSERT_NO_FATAL_FAILURE(cutRopes());
    ASSERT_NO_FATAL_FAILURE(layLogs());
    ASSERT_NO_FATAL_FAILURE(strikeStones());
    ASSERT_NO_FATAL_FAILURE(dryFox());
    ASSERT_NO_FATAL_FAILURE(pourBoth(false));

    ve::Node* feeding = ui("weishi");
    const float groupX = feeding->getPositionX();
    const ve::Vec2 head(FEED_X, FEED_Y);
    slide(pickUp(ui("naiping")), head);
    ASSERT_TRUE(waitUntil([this] { return track(6) == "chidongxi"; }, 1, "drinking"));
    // Three frames a second apart, then the empty bottle flies back to the group.
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getDropTargetNode() == nullptr; }, 5, "the bottle back"));
    ASSERT_TRUE(ui("naiping")->isVisible());

    // The finger, never lifted, wanders over the fox's head again.
    for (int i = 1; i <= 12; ++i) {
        move(head + ve::Vec2(float(i), float(i)));
        frames(1);
    }
    EXPECT_EQ(foxRoom()->getDropTargetNode(), nullptr) << "the empty bottle was taken up again";
    EXPECT_EQ(foxRoom()->getDropIcon(), nullptr);
    up(head);
    ASSERT_TRUE(waitUntil([this] { return track(11) == "xiaochixu"; }, 10, "the fox waving and smiling"));
    seconds(1);
    EXPECT_NEAR(feeding->getPositionX(), groupX - 700, 0.5f) << "the feeding group left once";
}

} // namespace
} // namespace fox_room
