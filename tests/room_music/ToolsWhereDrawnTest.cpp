// Every repair tool as a new player uses it: taken from the tray, carried until the end the pack draws
// as working (the string's loose end, the glue's nozzle; the drum skin, pedal and hammer work with the
// whole of their picture) lies on the middle of the broken part, and the repair happens; the placed
// hammer and the strings are tapped where the guide hand's finger is drawn.
#include "room_music/MusicRoomFixture.h"
#include "engine/scene/Sprite.h"
#include "game/mediator/GameOther.h"
#include "game/rooms/music/MusicMediator.h"
#include "support/ToolEnds.h"

namespace music_test {
namespace {

class MusicToolsWhereDrawn : public MusicRoomTest {
protected:
    // Picks the tool up, carries its working end (or middle) onto the target's middle and lets go.
    void repairWith(const std::string& tool, const std::string& target, bool byCentre) {
        const ve::Vec2 at = pickUp(tool);
        ASSERT_NE(room()->getDropIcon(), nullptr);
        ve::Node* goal = find(target);
        ASSERT_NE(goal, nullptr);
        const ve::Vec2 to = support::carryTo(game, room(), at, centreOf(goal), byCentre);
        up(to);
        runFor(FRAME);
    }
    // Taps where the guide hand's finger is drawn.
    void tapWhereTheHandPoints() {
        ve::Node* hand = room()->getPlayerNode()->getChildByTag(100);
        ASSERT_NE(hand, nullptr) << "no guide hand";
        const auto tip = support::drawnWorkingEnd(dynamic_cast<ve::Sprite*>(hand));
        ASSERT_TRUE(tip) << "the hand's picture records no fingertip";
        tap(*tip);
    }
};

TEST_F(MusicToolsWhereDrawn, EveryRepairHappensWhereTheToolIsDrawnAndTheHandsPointWhereATapCounts) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    // The new skin, the pedal and the hammer work with their whole picture.
    ASSERT_NO_FATAL_FAILURE(repairWith("gu_yueqi", "gu_posun_yueqi", false));
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 1 && trayResting(find("tuopan_yueqi")); }, 3, "the new skin on"));
    ASSERT_NO_FATAL_FAILURE(repairWith("jiaota_yueqi", "jiaota_huai_yueqi", false));
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 2 && trayResting(find("tuopan_yueqi")); }, 3, "the new pedal on"));
    ASSERT_NO_FATAL_FAILURE(repairWith("chuizi/chuizi_yueqi", "dadiaocha_wan_yueqi", false));
    ASSERT_TRUE(runUntil([&] { return room()->getChildTouchMode() == 1; }, 2, "the hammer on the cymbal"));
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(runUntil([&] { return room()->getPlayerNode()->getChildByTag(100) != nullptr; }, 3, "the guide hand"));
        ASSERT_NO_FATAL_FAILURE(tapWhereTheHandPoints());
        ASSERT_TRUE(runUntil([&] { return room()->getHammerStep() == k; }, 4, "a hammer tap where the hand points"));
    }
    ASSERT_TRUE(runUntil([&] { return room()->getAnniuSprite() && room()->getAnniuSprite()->getNumberOfRunningActions() == 0; },
                         3, "the done button"));
    ASSERT_NO_FATAL_FAILURE(parkDrums());

    // The string's loose end on the broken string.
    ASSERT_NO_FATAL_FAILURE(repairWith("xian/xian_yueqi", "duanxian_yueqi", false));
    ASSERT_TRUE(room()->musicStringPlayable());
    ASSERT_TRUE(runUntil([&] { return find("jita")->getNumberOfRunningActions() == 0; }, 2, "the guitar's close-up"));
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(runUntil([&] { return room()->getPlayerNode()->getChildByTag(100) != nullptr &&
                                          find("xiaozhudonghua1_yueqi")->getNumberOfRunningActions() == 0; },
                             3, "the guide hand"));
        ASSERT_NO_FATAL_FAILURE(tapWhereTheHandPoints());
        ASSERT_TRUE(runUntil([&] { return room()->getPluckCount() == k; }, 3, "a pluck where the hand points"));
        if (k == 1) runFor(0.2);
    }
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 5 && trayResting(find("tuopan_yueqi")); }, 7, "the glue's tray"));

    // The glue's nozzle on each spot in turn.
    ve::Vec2 finger = takeGlue();
    for (int spot = 1; spot <= 6; ++spot) {
        SCOPED_TRACE(spot);
        ve::Node* node = find("jiaoshui/jiaoshui_dian" + std::to_string(spot) + "_yueqi");
        finger = support::carryTo(game, room(), finger, centreOf(node), false, 8);
        EXPECT_GT(node->getOpacity(), 120) << "the spot under the nozzle took no glue";
    }
    ASSERT_TRUE(runUntil([&] { return room()->getGlueCount() == 6; }, 3, "the sixth count"));
    up(finger);
    runFor(FRAME);
}

} // namespace
} // namespace music_test
