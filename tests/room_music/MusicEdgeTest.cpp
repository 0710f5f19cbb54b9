// The instrument room's edge cases: taps while something still moves, glue spots touched twice, the
// glue put down early or late, tools dropped off their targets, steps that cannot be skipped, the
// cymbal hit while it fades in, the guitar's notes, and leaving the room half repaired.
#include <algorithm>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/scene/ParticleSystem.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/rooms/music/MusicMediator.h"
#include "room_music/MusicRoomFixture.h"

namespace music_test {
namespace {

int particlesOn(ve::Node* room) {
    int n = 0;
    for (ve::Node* child : room->getChildren())
        if (dynamic_cast<ve::ParticleSystemQuad*>(child)) ++n;
    return n;
}

} // namespace

// Each tool let go away from its target flies home, the tray comes back, and the step stays where it
// was; taken again it does its work. A tool dragged to another step's target does nothing.
TEST_F(MusicRoomTest, ToolsDroppedOffTheirTargetFlyBackAndCanBeTakenAgain) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    MusicMediator* r = room();
    struct Miss {
        const char* tool;
        ve::Vec2 to;  // where the finger lets go
    };
    // Where each tool's guide arrow starts its 50-point swing: beside the part it mends (the part's
    // position taken through the player node, then moved by the offset), or at a spot of its own.
    const struct {
        const char* tool;
        const char* part;
        ve::Vec2 offset;
    } arrows[] = {
        {"gu_yueqi", "gu_posun_yueqi", {-100, 0}},      {"jiaota_yueqi", "jiaota_huai_yueqi", {-100, 0}},
        {"chuizi/chuizi_yueqi", nullptr, {476, 589}},   {"xian/xian_yueqi", "duanxian_yueqi", {-100, 0}},
        {"jiao/jiaoshui1_yueqi", "liewen_yueqi", {-260, 250}},
    };
    auto expectArrow = [&](const char* toolPath) {
        for (const auto& a : arrows) {
            if (std::string(a.tool) != toolPath) continue;
            ve::Node* arrow = r->getChildByTag(123);
            ASSERT_NE(arrow, nullptr) << toolPath << ": no guide arrow";
            const ve::Vec2 start =
                a.part ? r->getPlayerNode()->convertToWorldSpace(find(a.part)->getPosition()) + a.offset : a.offset;
            EXPECT_NEAR(arrow->getPositionY(), start.y, 0.5f) << toolPath;
            EXPECT_GE(arrow->getPositionX(), start.x - 0.5f) << toolPath;
            EXPECT_LE(arrow->getPositionX(), start.x + 50.5f) << toolPath;
        }
    };
    auto missThenCheck = [&](const Miss& miss) {
        ve::Node* tool = find(miss.tool);
        ASSERT_TRUE(tool && shown(tool)) << miss.tool;
        const ve::Vec2 home = tool->getPosition();
        const int step = r->getStep();
        const ve::Vec2 at = pickUp(miss.tool);
        ASSERT_NE(r->getDropIcon(), nullptr) << miss.tool;
        EXPECT_FALSE(tool->isVisible()) << miss.tool;
        ASSERT_NO_FATAL_FAILURE(expectArrow(miss.tool));
        carry(at, miss.to);
        EXPECT_EQ(r->getChildByTag(123), nullptr) << miss.tool << ": the arrow stays";
        ASSERT_TRUE(runUntil([&] { return !r->getDropTargetNode(); }, 1, "the flight home"));
        runFor(1.2);
        EXPECT_TRUE(tool->isVisible()) << miss.tool;
        EXPECT_EQ(tool->getPosition().x, home.x) << miss.tool;
        EXPECT_NEAR(find("tuopan_yueqi")->getPositionX(), 600, 0.5f) << miss.tool << ": the tray is not back";
        EXPECT_EQ(r->getStep(), step) << miss.tool;
    };
    // The drum skin on the cymbal, and in the air.
    ASSERT_NO_FATAL_FAILURE(missThenCheck({"gu_yueqi", centreOf(find("dadiaocha_wan_yueqi")) + ve::Vec2(75, -45)}));
    ASSERT_NO_FATAL_FAILURE(missThenCheck({"gu_yueqi", {600, 700}}));
    EXPECT_TRUE(shown(find("gu_posun_yueqi")));
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
    // The pedal on the drum skin's place.
    ASSERT_NO_FATAL_FAILURE(missThenCheck({"jiaota_yueqi", centreOf(find("gu_posun_yueqi")) + r->getGrabOffset()}));
    ASSERT_NO_FATAL_FAILURE(fitPedal());
    ASSERT_NO_FATAL_FAILURE(missThenCheck({"chuizi/chuizi_yueqi", {150, 300}}));
    EXPECT_EQ(r->getChildTouchMode(), 0);
    ASSERT_NO_FATAL_FAILURE(placeHammer());
    ASSERT_NO_FATAL_FAILURE(beatCymbal());
    ASSERT_NO_FATAL_FAILURE(parkDrums());
    ASSERT_NO_FATAL_FAILURE(missThenCheck({"xian/xian_yueqi", {150, 300}}));
    EXPECT_TRUE(shown(find("duanxian_yueqi")));
    EXPECT_FALSE(r->musicStringPlayable());
    ASSERT_NO_FATAL_FAILURE(fitString());
    ASSERT_NO_FATAL_FAILURE(pluckTwice());
    ASSERT_NO_FATAL_FAILURE(missThenCheck({"jiao/jiaoshui1_yueqi", {700, 900}}));
    expectAt(find("jita"), 0, 0, 1, "guitar back after an early put-down");
    ASSERT_NO_FATAL_FAILURE(glueAll());
}

TEST_F(MusicRoomTest, StepsCannotBeSkipped) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    MusicMediator* r = room();
    // Before the repair nothing on the drum kit plays, and no later tool can be taken.
    for (const char* part : {"dagu_quyu", "zuogu_quyu", "shanggu_quyu", "xiaodiaocha_yueqi"}) tap(centreOf(find(part)));
    runFor(0.5);
    for (const char* sound : {"dagu.mp3", "zuogu.mp3", "shanggu.mp3", "zuoca.mp3"}) EXPECT_TRUE(timesOf(sound).empty()) << sound;
    for (const char* tool : {"jiaota_yueqi", "chuizi/chuizi_yueqi", "xian/xian_yueqi", "jiao/jiaoshui1_yueqi"})
        EXPECT_FALSE(shown(find(tool))) << tool;
    EXPECT_EQ(r->getChildByTag(100), nullptr);
    // The hammer's taps wait for the hammer: a tap where it will lie does nothing.
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
    ASSERT_NO_FATAL_FAILURE(fitPedal());
    tap({457, 522});
    runFor(1.5);
    EXPECT_TRUE(timesOf("chuizi.mp3").empty());
    EXPECT_EQ(r->getHammerStep(), 0);
}

TEST_F(MusicRoomTest, HammerTapsDuringTheSwingAndAfterTheFinishDoNothing) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
    ASSERT_NO_FATAL_FAILURE(fitPedal());
    ASSERT_NO_FATAL_FAILURE(placeHammer());
    MusicMediator* r = room();
    tapHammer();
    runFor(0.3);
    tapHammer();  // mid-swing
    runFor(0.5);
    tapHammer();
    ASSERT_TRUE(runUntil([&] { return r->getHammerStep() == 1; }, 3, "the first tap"));
    EXPECT_EQ(timesOf("chuizi.mp3").size(), 2u) << "a tap during the swing swung again";
    // The hammer waits at its second place, the hand beside it.
    ve::Node* hammer = r->getPlayerNode()->getChildByTag(400)->getChildByName("chuizi_yueqi");
    EXPECT_NEAR(hammer->getPositionX(), 584.5f, 0.5f);
    EXPECT_NEAR(hammer->getPositionY(), 485, 0.5f);
    EXPECT_FALSE(static_cast<ve::Sprite*>(hammer)->isFlippedX());
    ASSERT_NE(r->getPlayerNode()->getChildByTag(100), nullptr);
    EXPECT_NEAR(r->getPlayerNode()->getChildByTag(100)->getPositionX(), 624.5f, 0.5f);
    for (int k = 2; k <= 3; ++k) {
        tapHammer();
        ASSERT_TRUE(runUntil([&] { return r->getHammerStep() == k; }, 4, "a hammer tap"));
    }
    EXPECT_EQ(timesOf("chuizi.mp3").size(), 6u);
    // A fourth tap while the hammer flies off, and one after it has gone: no stroke.
    tap({673, 531});
    runFor(1.2);
    EXPECT_EQ(r->getPlayerNode()->getChildByTag(400), nullptr);
    tap({673, 531});
    runFor(1.5);
    EXPECT_EQ(timesOf("chuizi.mp3").size(), 6u);
    EXPECT_EQ(r->getHammerStep(), 3);
}

// The big cymbal may be hit while it still fades in after the hammer: it rocks and ends fully shown.
TEST_F(MusicRoomTest, TheRepairedCymbalHitWhileItFadesInEndsFullyShown) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
    ASSERT_NO_FATAL_FAILURE(fitPedal());
    ASSERT_NO_FATAL_FAILURE(placeHammer());
    MusicMediator* r = room();
    for (int k = 1; k <= 3; ++k) {
        tapHammer();
        ASSERT_TRUE(runUntil([&] { return r->getHammerStep() == k; }, 4, "a hammer tap"));
    }
    runFor(0.2);
    ve::Node* cymbal = find("dadiaocha1_2_yueqi");
    ASSERT_LT(cymbal->getOpacity(), 255);
    tap(centreOf(cymbal));
    EXPECT_EQ(timesOf("youca.mp3").size(), 1u);
    runFor(0.1);
    tap(centreOf(cymbal));  // a second hit restarts the rocking
    EXPECT_EQ(timesOf("youca.mp3").size(), 2u);
    runFor(1.5);
    EXPECT_EQ(cymbal->getOpacity(), 255);
    EXPECT_EQ(cymbal->getRotation(), 0);
    EXPECT_EQ(cymbal->getNumberOfRunningActions(), 0u);
}

TEST_F(MusicRoomTest, PlucksDuringTheAnimationAndAfterTheSecondAreRefused) {
    ASSERT_NO_FATAL_FAILURE(repairToTheStrings());
    MusicMediator* r = room();
    pluck();
    runFor(0.7);
    pluck();  // the first pluck still plays
    runFor(1.5);
    EXPECT_EQ(r->getPluckCount(), 1);
    runFor(1.0);
    EXPECT_EQ(r->getPluckCount(), 1) << "a refused pluck played later";
    pluck();
    ASSERT_TRUE(runUntil([&] { return r->getPluckCount() == 2; }, 3, "the second pluck"));
    pluck();  // a third
    runFor(2.5);
    EXPECT_EQ(r->getPluckCount(), 2);
    EXPECT_EQ(find("xiaozhudonghua1_yueqi")->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(find("xiandonghua3_yueqi")->isVisible());
}

TEST_F(MusicRoomTest, AGlueSpotTouchedAgainCountsOnce) {
    ASSERT_NO_FATAL_FAILURE(repairToTheGlue());
    MusicMediator* r = room();
    // Back and forth over the first spot, again after it has counted.
    ve::Vec2 finger = glueOver(takeGlue(), {1, 2, 1, 2, 1});
    runFor(2.5);
    EXPECT_EQ(r->getGlueCount(), 2);
    finger = glueOver(finger, {1, 2, 1});
    runFor(2.5);
    EXPECT_EQ(r->getGlueCount(), 2);
    EXPECT_FALSE(r->musicDoneButtonShown());
    up(finger);
    runFor(FRAME);
}

// Put down with every spot glued before the counts are in, the glue and its tray leave after a second
// while the guitar stays in its close-up for the finish; even taken again quickly, the guitar ends in its place.
TEST_F(MusicRoomTest, TheGluePutDownWithAllSpotsGluedLeavesAndTheFinishStillComes) {
    ASSERT_NO_FATAL_FAILURE(repairToTheGlue());
    MusicMediator* r = room();
    const ve::Vec2 finger = glueOver(takeGlue(), {1, 2, 3, 4, 5, 6});
    up(finger);
    runFor(0.4);
    EXPECT_LT(r->getGlueCount(), 6);
    expectAt(find("jita"), -600, 50, 2, "guitar left in close-up");
    EXPECT_TRUE(shown(find("jiao/jiaoshui1_yueqi"))) << "the glue flew home";
    // Taken again at once, before its tray leaves: the guitar is already close up and stays so.
    const ve::Vec2 again = pickUp("jiao/jiaoshui1_yueqi");
    ASSERT_NE(r->getDropIcon(), nullptr);
    runFor(0.7);
    expectAt(find("jita"), -600, 50, 2, "guitar close-up taken again");
    ASSERT_TRUE(runUntil([&] { return r->getGlueCount() == 6; }, 3, "the sixth count"));
    EXPECT_EQ(r->getDropIcon(), nullptr) << "the finish ends the second drag";
    up(again);
    ASSERT_TRUE(runUntil([&] { return r->getChildTouchMode() == 2; }, 4, "the guitar back"));
    runFor(1.5);
    expectAt(find("jita"), 0, 0, 1, "glued guitar");
    EXPECT_GT(find("tuopan_yueqi")->getPositionX(), 768) << "the tray is out of view";
    EXPECT_GT(find("jiao")->getPositionX(), 168) << "the glue is out of view";
}

TEST_F(MusicRoomTest, TheGluePutDownEarlyComesBackAndFinishesOnTheSecondGo) {
    ASSERT_NO_FATAL_FAILURE(repairToTheGlue());
    MusicMediator* r = room();
    up(glueOver(takeGlue(), {1, 2, 3}));
    runFor(1.2);
    expectAt(find("jita"), 0, 0, 1, "guitar back after three spots");
    EXPECT_NEAR(find("tuopan_yueqi")->getPositionX(), 600, 0.5f);
    runFor(1.0);
    EXPECT_EQ(r->getGlueCount(), 3) << "spots glued before the put-down still count";
    const ve::Vec2 finger = glueOver(takeGlue(), {4, 5, 6});
    expectAt(find("jita"), -600, 50, 2, "close-up again");
    ASSERT_TRUE(runUntil([&] { return r->getGlueCount() == 6; }, 3, "the sixth count"));
    up(finger);
    ASSERT_TRUE(runUntil([&] { return r->getChildTouchMode() == 2; }, 4, "the guitar back"));
    expectAt(find("jita"), 0, 0, 1, "glued guitar");
}

// A crack with a seventh spot (a scene file from elsewhere): the glue finishes once, at the sixth count,
// and the seventh count neither puts up a second done button nor moves the guitar a second time.
TEST_F(MusicRoomTest, AGlueFinishWithASpotToSpareRunsOnce) {
    std::ifstream in(std::string(VELMORA_BUILD_DIR) + "/assets/yueqi.csb");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(scene.is_discarded());
    std::function<nlohmann::json*(nlohmann::json&)> spots = [&](nlohmann::json& node) -> nlohmann::json* {
        if (node.value("name", "") == "jiaoshui") return &node;
        for (auto& child : node["children"])
            if (nlohmann::json* found = spots(child)) return found;
        return nullptr;
    };
    nlohmann::json* group = spots(scene["root"]);
    ASSERT_NE(group, nullptr);
    nlohmann::json seventh = (*group)["children"].back();
    seventh["name"] = "jiaoshui_dian7_yueqi";
    seventh["x"] = 562;
    seventh["y"] = 278;
    (*group)["children"].push_back(seventh);
    std::ofstream(dir / "yueqi.csb") << scene.dump();
    game.assetFolder = dir.string();

    ASSERT_NO_FATAL_FAILURE(repairToTheGlue());
    MusicMediator* r = room();
    const ve::Vec2 finger = glueOver(takeGlue(), {1, 2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(runUntil([&] { return r->getGlueCount() == 7; }, 4, "the seventh count"));
    up(finger);
    ASSERT_TRUE(runUntil([&] { return r->getChildTouchMode() == 2; }, 4, "the guitar back"));
    runFor(2.5);
    int buttons = 0;
    for (ve::Node* child : r->getChildren()) buttons += child->getTag() == 100;
    EXPECT_EQ(buttons, 1);
    expectAt(find("jita"), 0, 0, 1, "glued guitar");
    ASSERT_NO_FATAL_FAILURE(parkGuitar());
    expectAt(find("jita"), 230, -20, 0.9f, "parked guitar");
    EXPECT_EQ(r->getChildByTag(100), nullptr);
}

// The done button after the glue comes up while the guitar is still in its close-up: taps until the
// guitar has come back and stopped do nothing, the next one parks it in its place.
TEST_F(MusicRoomTest, TheDoneButtonWaitsForTheGuitarToStandStill) {
    ASSERT_NO_FATAL_FAILURE(repairToTheGlue());
    MusicMediator* r = room();
    ASSERT_NO_FATAL_FAILURE(glueSixSpots());
    runFor(1.1);  // the button has grown; the crack fades, the guitar has not set off yet
    EXPECT_EQ(find("jita")->getNumberOfRunningActions(), 0u);
    tapDoneButton();
    runFor(0.6);  // the guitar on its way back
    ASSERT_GT(find("jita")->getNumberOfRunningActions(), 0u);
    tapDoneButton();
    EXPECT_TRUE(r->musicDoneButtonShown());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    ASSERT_TRUE(runUntil([&] { return r->getChildTouchMode() == 2 && find("jita")->getNumberOfRunningActions() == 0; }, 3,
                         "the guitar back"));
    ASSERT_NO_FATAL_FAILURE(parkGuitar());
    expectAt(find("jita"), 230, -20, 0.9f, "parked guitar");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(house(), 5) << "the tap that parked the guitar also went to the back button under it";
    // Out and in again: the repair starts over, and so does the music it stopped.
    backKey();
    ASSERT_TRUE(runUntil([&] { return house() == 4 && !room(); }, 3, "the selection"));
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    EXPECT_EQ(audio.currentMusic(), "music.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(room()->getParkCount(), 0);
}

TEST_F(MusicRoomTest, TheRockingGuitarTakesNoTouchAndEachStrumsNotesGoAway) {
    ASSERT_NO_FATAL_FAILURE(repairEverything());
    ASSERT_NO_FATAL_FAILURE(parkGuitar());
    MusicMediator* r = room();
    // The finished steps' star bursts stay; the guitar's notes are counted above them.
    const int stars = particlesOn(r);
    const std::vector<ve::Node*> before = r->getChildren();
    const ve::Vec2 body = centreOf(find("quyu_jita"));
    tap(body);
    EXPECT_EQ(timesOf("jita.mp3").size(), 1u);
    EXPECT_EQ(particlesOn(r), stars + 1);
    // The notes rise from their own spot, whatever part of the guitar was strummed.
    ve::Node* notes = nullptr;
    for (ve::Node* child : r->getChildren())
        if (dynamic_cast<ve::ParticleSystemQuad*>(child) && std::find(before.begin(), before.end(), child) == before.end())
            notes = child;
    ASSERT_NE(notes, nullptr);
    EXPECT_NEAR(notes->getPositionX(), 300, 0.01);
    EXPECT_NEAR(notes->getPositionY(), 450, 0.01);
    EXPECT_EQ(notes->getLocalZOrder(), 100);
    runFor(2);
    tap(body);  // still rocking
    EXPECT_EQ(timesOf("jita.mp3").size(), 1u);
    EXPECT_EQ(particlesOn(r), stars + 1);
    ASSERT_TRUE(runUntil([&] { return find("jita_touming")->getNumberOfRunningActions() == 0; }, 4, "the rocking"));
    EXPECT_EQ(find("jita_touming")->getRotation(), 0);
    tap(body);
    EXPECT_EQ(timesOf("jita.mp3").size(), 2u);
    // Each strum's notes go once they have faded, so playing on leaves nothing behind.
    ASSERT_TRUE(runUntil([&] { return particlesOn(r) == stars; }, 15, "the notes to go"));
}

// Leaving half repaired and coming back starts the repair again from the beginning; so does the menu's
// restart. The room that left no longer answers as running.
TEST_F(MusicRoomTest, LeavingAndComingBackStartsTheRepairAgain) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
    ASSERT_NO_FATAL_FAILURE(fitPedal());
    ASSERT_NO_FATAL_FAILURE(placeHammer());
    tapHammer();
    runFor(0.3);
    backKey();  // mid-swing
    ASSERT_TRUE(runUntil([&] { return house() == 4 && !room(); }, 3, "the selection"));
    EXPECT_EQ(MusicMediator::musicMediatorInstance, nullptr);
    runFor(3);  // whatever the swing had left to do
    runFor(0.3);
    tap(centreOf(find("quyu_yueqi")));
    ASSERT_TRUE(runUntil([&] { return room() && find("chahao_chahua_velmora"); }, 3, "the room again"));
    ASSERT_NO_FATAL_FAILURE(closeCard());
    ASSERT_TRUE(runUntil([&] { return find("tuopan_yueqi")->getNumberOfRunningActions() == 0 &&
                                      find("gu")->getNumberOfRunningActions() == 0; },
                         4, "the opening show"));
    MusicMediator* again = room();
    EXPECT_EQ(MusicMediator::musicMediatorInstance, again);
    EXPECT_EQ(again->getStep(), 0);
    EXPECT_EQ(again->getChildTouchMode(), 0);
    EXPECT_TRUE(shown(find("gu_posun_yueqi")));
    EXPECT_TRUE(shown(find("gu_yueqi")));
    EXPECT_EQ(again->getPlayerNode()->getChildByTag(400), nullptr);
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());

    // The menu's restart builds the room afresh too.
    ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
    tap(centreOf(MenuLayer::XMenuSprite));
    runFor(1.1);
    ASSERT_NE(MenuLayer::refreshMenuSprite, nullptr);
    // A room built anew is told by the trace's room event: the new room may well get the old one's address.
    const std::size_t built = game.roomsBuilt().size();
    tap(centreOf(MenuLayer::refreshMenuSprite));
    ASSERT_TRUE(runUntil([&] { return room() && !game.roomsBuiltSince(built).empty() && find("chahao_chahua_velmora"); }, 3,
                         "the restart"));
    EXPECT_EQ(game.roomsBuiltSince(built), std::vector<int>{5});
    ASSERT_NO_FATAL_FAILURE(closeCard());
    ASSERT_TRUE(runUntil([&] { return room()->getChildTouchMode() == 0 && find("gu")->getNumberOfRunningActions() == 0 &&
                                      find("tuopan_yueqi")->getNumberOfRunningActions() == 0; },
                         4, "the opening show"));
    EXPECT_EQ(room()->getStep(), 0);
    EXPECT_TRUE(shown(find("gu_posun_yueqi")));
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
}

} // namespace music_test
