// The whole repair played by touch, from the selection to free play, looking after every step at what
// a child sees (pictures shown, positions, the tray, the guide arrow and hand, the done button) and hears
// (the sounds the game asked for, and when).
#include <algorithm>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/app/MenuLayer.h"
#include "game/rooms/music/MusicMediator.h"
#include "room_music/MusicRoomFixture.h"

namespace music_test {
namespace {

std::string pictureOf(const ve::Node* node) { return node ? node->getPictureName() : "(none)"; }

} // namespace

TEST_F(MusicRoomTest, TheOpeningShowWaitsForTheCard) {
    ASSERT_NO_FATAL_FAILURE(reachCard());
    // Behind the card: the drum kit out of view on the left, the tray and the drum skin on the right.
    runFor(3);
    expectAt(find("jiazigu"), -768, 0, 1, "drum kit behind the card");
    EXPECT_NEAR(find("tuopan_yueqi")->getPositionX(), 900, 0.5f);
    EXPECT_NEAR(find("gu")->getPositionX(), 300, 0.5f);
    EXPECT_EQ(MusicMediator::musicMediatorInstance, nullptr);
    // The room's music, after the selection's has stopped.
    const auto sounds = heard();
    const auto play = std::find_if(sounds.begin(), sounds.end(),
                                   [](const Heard& h) { return h.op == "playMusic" && h.file == "music.mp3"; });
    ASSERT_NE(play, sounds.end());
    ASSERT_NE(play, sounds.begin());
    EXPECT_EQ(std::prev(play)->op, "stopMusic");

    ASSERT_NO_FATAL_FAILURE(closeCard());
    EXPECT_EQ(MusicMediator::musicMediatorInstance, room());
    // The drum kit slides in over 1 s; the tray follows 0.9 s after it set off, for 1 s.
    runFor(0.85);
    EXPECT_NEAR(find("tuopan_yueqi")->getPositionX(), 900, 0.5f) << "the tray waits";
    EXPECT_GT(find("jiazigu")->getNumberOfRunningActions(), 0u) << "the drum kit is still on its way";
    runFor(0.15);
    expectAt(find("jiazigu"), 0, 0, 1, "drum kit in view");
    runFor(1.0);
    EXPECT_NEAR(find("tuopan_yueqi")->getPositionX(), 600, 0.5f);
    EXPECT_NEAR(find("gu")->getPositionX(), 0, 0.5f);
}

TEST_F(MusicRoomTest, EveryRepairStepByTouchThenFreePlay) {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    MusicMediator* r = room();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MusicMediator::musicMediatorInstance, r);
    // The drum kit in view, the broken parts on it, the guitar not yet there, only the drum skin on the tray.
    expectAt(find("jiazigu"), 0, 0, 1, "drum kit");
    EXPECT_TRUE(shown(find("gu_posun_yueqi")));
    EXPECT_TRUE(shown(find("jiaota_huai_yueqi")));
    EXPECT_TRUE(shown(find("dadiaocha_wan_yueqi")));
    EXPECT_FALSE(shown(find("jita")));
    EXPECT_NEAR(find("tuopan_yueqi")->getPositionX(), 600, 0.5f);
    EXPECT_TRUE(shown(find("gu_yueqi")));
    for (const char* group : {"jiaota", "chuizi", "xian", "jiao"}) EXPECT_FALSE(shown(find(group))) << group;
    for (ve::Node* spot : find("jiaoshui")->getChildren()) EXPECT_EQ(spot->getOpacity(), 120);
    EXPECT_EQ(audio.currentMusic(), "music.mp3");

    // Drum skin: snaps on with its sound, the broken skin fades, the pedal arrives.
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
    EXPECT_EQ(timesOf("tiedongxi.mp3").size(), 1u);
    EXPECT_EQ(find("_gu_yueqi"), nullptr);
    EXPECT_FALSE(shown(find("gu_yueqi")));
    EXPECT_EQ(r->getChildByTag(123), nullptr) << "the arrow stays after the step";
    EXPECT_TRUE(shown(find("jiaota_yueqi")));
    EXPECT_NEAR(find("jiaota")->getPositionX(), 0, 0.5f);
    EXPECT_FALSE(shown(find("gu_posun_yueqi")));
    EXPECT_EQ(find("gu_posun_yueqi")->getOpacity(), 255);

    // Pedal: the new one fades in where the broken one was, the hammer arrives.
    ASSERT_NO_FATAL_FAILURE(fitPedal());
    EXPECT_EQ(timesOf("tiedongxi.mp3").size(), 2u);
    EXPECT_EQ(find("_jiaota_yueqi"), nullptr);
    EXPECT_FALSE(shown(find("jiaota_huai_yueqi")));
    EXPECT_TRUE(shown(find("jiaota1_1_yueqi")));
    EXPECT_EQ(find("jiaota1_1_yueqi")->getOpacity(), 255);
    EXPECT_TRUE(shown(find("chuizi/chuizi_yueqi")));

    // Hammer: a copy lies on the cymbal with the hand beside it, and the tray stops reacting.
    ASSERT_NO_FATAL_FAILURE(placeHammer());
    ve::Node* player = r->getPlayerNode();
    ve::Node* holder = player->getChildByTag(400);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getLocalZOrder(), 1);
    auto* hammer = dynamic_cast<ve::Sprite*>(holder->getChildByName("chuizi_yueqi"));
    ASSERT_NE(hammer, nullptr);
    EXPECT_NEAR(hammer->getPositionX(), 457, 0.5f);
    EXPECT_NEAR(hammer->getPositionY(), 522, 0.5f);
    EXPECT_NEAR(hammer->getRotation(), 30, 0.01f);
    EXPECT_TRUE(hammer->isFlippedX());
    ve::Node* hand = player->getChildByTag(100);
    ASSERT_NE(hand, nullptr);
    EXPECT_NEAR(hand->getPositionX(), 537, 0.5f);
    EXPECT_NEAR(hand->getPositionY(), 612, 0.5f);
    EXPECT_EQ(r->getChildByTag(123), nullptr);
    EXPECT_FALSE(shown(find("chuizi/chuizi_yueqi")));

    // Three taps: two strokes each, 0.6 s apart, then 0.8 s still and 0.4 s to the next pose. Before the
    // third the cymbal stays bent with no done button; each pose has its hand beside the hammer.
    const double firstTap = now();
    const struct {
        float x, y, rotation;
        float handX, handY;
    } poses[] = {{584.5f, 485, 0, 40, 90}, {673, 531, -45, -30, 45}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("hammer tap " + std::to_string(k + 1));
        ASSERT_NO_FATAL_FAILURE(tapHammer());
        runFor(1.0);  // mid-swing
        EXPECT_EQ(r->getHammerStep(), k);
        EXPECT_EQ(player->getChildByTag(100), nullptr) << "no hand while it swings";
        ASSERT_TRUE(runUntil([&] { return r->getHammerStep() == k + 1; }, 2, "the tap's end"));
        if (k == 2) break;
        EXPECT_NEAR(hammer->getPositionX(), poses[k].x, 0.5f);
        EXPECT_NEAR(hammer->getPositionY(), poses[k].y, 0.5f);
        EXPECT_NEAR(hammer->getRotation(), poses[k].rotation, 0.01f);
        EXPECT_FALSE(hammer->isFlippedX());
        ASSERT_NE(player->getChildByTag(100), nullptr) << "the hand for the next tap";
        EXPECT_NEAR(player->getChildByTag(100)->getPositionX(), poses[k].x + poses[k].handX, 0.5f);
        EXPECT_NEAR(player->getChildByTag(100)->getPositionY(), poses[k].y + poses[k].handY, 0.5f);
        EXPECT_TRUE(shown(find("dadiaocha_wan_yueqi"))) << "still bent";
        EXPECT_FALSE(r->musicDoneButtonShown());
        EXPECT_EQ(r->getChildByTag(100), nullptr);
        EXPECT_EQ(r->getChildTouchMode(), 1);
        EXPECT_EQ(timesOf("chuizi.mp3").size(), std::size_t(2 * (k + 1)));
    }
    ASSERT_TRUE(runUntil([&] { return r->getAnniuSprite() && r->getAnniuSprite()->getNumberOfRunningActions() == 0; }, 2,
                         "the done button"));
    const std::vector<double> strokes = timesOf("chuizi.mp3");
    ASSERT_EQ(strokes.size(), 6u);
    EXPECT_NEAR(strokes[0] - firstTap, 0.2, 0.05);
    EXPECT_NEAR(strokes[1] - strokes[0], 0.6, 0.02);
    EXPECT_EQ(timesOf("buttonclothes.mp3").size(), 1u) << "the stars of the finished drum kit";
    EXPECT_EQ(r->getChildTouchMode(), 2);
    EXPECT_TRUE(r->musicDoneButtonShown());
    ve::Node* done = r->getChildByTag(100);
    ASSERT_EQ(done, r->getAnniuSprite());
    EXPECT_EQ(pictureOf(done), "anniu12.png");
    EXPECT_EQ(done->getLocalZOrder(), 1);
    EXPECT_NEAR(done->getScale(), 1, 0.001f);
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    EXPECT_FALSE(MenuLayer::leftMenuSprite->isVisible());
    // Where the back button is drawn, the menu lowered for the banner.
    const ve::Vec2 back = centreOf(MenuLayer::leftMenuSprite);
    EXPECT_NEAR(centreOf(done).x, back.x, 0.5f);
    EXPECT_NEAR(centreOf(done).y, back.y, 0.5f);
    runFor(1);
    EXPECT_EQ(player->getChildByTag(400), nullptr) << "the hammer has left";
    EXPECT_FALSE(shown(find("dadiaocha_wan_yueqi")));
    EXPECT_TRUE(shown(find("dadiaocha1_1_yueqi")));
    EXPECT_TRUE(shown(find("dadiaocha1_2_yueqi")));
    EXPECT_EQ(find("dadiaocha1_2_yueqi")->getOpacity(), 255);

    // Done: the drum kit parks, the guitar slides in, the string arrives.
    ASSERT_NO_FATAL_FAILURE(parkDrums());
    expectAt(find("jiazigu"), -60, -30, 0.9f, "parked drum kit");
    EXPECT_EQ(r->getChildByTag(100), nullptr);
    EXPECT_FALSE(r->musicDoneButtonShown());
    EXPECT_TRUE(MenuLayer::leftMenuSprite->isVisible());
    EXPECT_EQ(r->getParkCount(), 1);
    EXPECT_EQ(r->getChildTouchMode(), 0);
    expectAt(find("jita"), 0, 0, 1, "guitar");
    EXPECT_TRUE(shown(find("jita")));
    EXPECT_TRUE(shown(find("xian/xian_yueqi")));

    // String: restored, the guitar in close-up with the hand on the pick.
    ASSERT_NO_FATAL_FAILURE(fitString());
    EXPECT_FALSE(shown(find("duanxian_yueqi")));
    EXPECT_TRUE(shown(find("xiandonghua1_yueqi")));
    expectAt(find("jita"), -200, -900, 2, "guitar close-up for the strings");
    ASSERT_NE(player->getChildByTag(100), nullptr);
    EXPECT_NEAR(player->getChildByTag(100)->getPositionX(), 350, 0.5f);
    EXPECT_NEAR(player->getChildByTag(100)->getPositionY(), 720, 0.5f);

    // First pluck: the pick swaps its two pictures twice, half a second each, then the next string shows.
    pluck();
    runFor(0.55);
    EXPECT_FALSE(find("xiaozhudonghua1_yueqi")->isVisible());
    EXPECT_TRUE(find("xiaozhudonghua2_yueqi")->isVisible());
    runFor(0.5);
    EXPECT_TRUE(find("xiaozhudonghua1_yueqi")->isVisible());
    ASSERT_TRUE(runUntil([&] { return r->getPluckCount() == 1; }, 2, "the first pluck"));
    EXPECT_FALSE(find("xiandonghua1_yueqi")->isVisible());
    EXPECT_TRUE(find("xiandonghua2_yueqi")->isVisible());
    pluck();
    ASSERT_TRUE(runUntil([&] { return r->getPluckCount() == 2; }, 3, "the second pluck"));
    EXPECT_FALSE(find("xiandonghua2_yueqi")->isVisible());
    EXPECT_TRUE(find("xiandonghua3_yueqi")->isVisible());
    EXPECT_EQ(player->getChildByTag(100), nullptr) << "the hand stays after the plucks";
    EXPECT_FALSE(r->musicStringPlayable());
    EXPECT_EQ(timesOf("buttonclothes.mp3").size(), 2u);
    // Three seconds to look, one to go back; then the glue.
    runFor(2.9);
    expectAt(find("jita"), -200, -900, 2, "guitar still in close-up");
    ASSERT_TRUE(runUntil([&] { return r->getStep() == 5; }, 1.5, "the glue"));
    expectAt(find("jita"), 0, 0, 1, "guitar back");
    ASSERT_TRUE(runUntil([&] { return find("jiao")->getNumberOfRunningActions() == 0; }, 2, "the glue's tray"));
    EXPECT_TRUE(shown(find("jiao/jiaoshui1_yueqi")));

    // Glue: the guitar in close-up, the spots shown; each spot hit turns solid and counts two seconds later.
    const ve::Vec2 held = takeGlue();
    expectAt(find("jita"), -600, 50, 2, "guitar close-up for the glue");
    for (ve::Node* spot : find("jiaoshui")->getChildren()) EXPECT_TRUE(spot->isVisible());
    ASSERT_NE(r->getChildByTag(123), nullptr) << "the arrow to the crack";
    // Spot by spot: solid 0.6 s after the touch, counted 2 s after it; up to the fifth count the glue
    // stays in the hand and no done button shows.
    ve::Vec2 finger = held;
    for (int spot = 1; spot <= 6; ++spot) {
        SCOPED_TRACE("glue spot " + std::to_string(spot));
        ve::Node* dot = find("jiaoshui_dian" + std::to_string(spot) + "_yueqi");
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getOpacity(), 120);
        finger = glueOver(finger, {spot});
        const double touched = now();
        runFor(0.7);
        EXPECT_EQ(dot->getOpacity(), 255);
        EXPECT_EQ(r->getGlueCount(), spot - 1) << "not counted before 2 s";
        if (spot < 6) {
            EXPECT_EQ(find("jiaoshui_dian" + std::to_string(spot + 1) + "_yueqi")->getOpacity(), 120);
        }
        ASSERT_TRUE(runUntil([&] { return r->getGlueCount() == spot; }, 2, "the spot's count"));
        EXPECT_NEAR(now() - touched, 2, 0.2);
        EXPECT_EQ(r->getDropIcon() != nullptr, spot < 6);
        EXPECT_EQ(r->musicDoneButtonShown(), spot == 6);
    }
    // The sixth count ends the drag under the finger and puts the done button up.
    EXPECT_EQ(r->getDropIcon(), nullptr);
    EXPECT_FALSE(shown(find("jiao/jiaoshui1_yueqi")));
    EXPECT_TRUE(r->musicDoneButtonShown());
    up(finger);
    runFor(FRAME);
    ASSERT_TRUE(runUntil([&] { return r->getChildTouchMode() == 2; }, 4, "the guitar back from its close-up"));
    expectAt(find("jita"), 0, 0, 1, "glued guitar");
    EXPECT_EQ(find("liewen_yueqi")->getOpacity(), 0);
    for (ve::Node* spot : find("jiaoshui")->getChildren()) EXPECT_EQ(spot->getOpacity(), 0);
    EXPECT_EQ(r->getChildByTag(123), nullptr);
    EXPECT_EQ(timesOf("buttonclothes.mp3").size(), 3u);
    EXPECT_NEAR(find("tuopan_yueqi")->getPositionX(), 900, 0.5f) << "the empty tray out of view";

    // Done again: the guitar parks and the music stops.
    const double parkTap = now();
    ASSERT_NO_FATAL_FAILURE(parkGuitar());
    expectAt(find("jita"), 230, -20, 0.9f, "parked guitar");
    EXPECT_EQ(r->getChildByTag(100), nullptr);
    EXPECT_TRUE(MenuLayer::leftMenuSprite->isVisible());
    EXPECT_EQ(r->getChildTouchMode(), 2);
    const auto sounds = heard();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
                            [&](const Heard& h) { return h.op == "stopMusic" && h.t >= parkTap - 1e-6; }));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // Free play: every part of both parked instruments answers with its own sound.
    struct Part {
        const char* node;
        const char* sound;
    };
    const Part parts[] = {{"dagu_quyu", "dagu.mp3"},     {"zuogu_quyu", "zuogu.mp3"},
                          {"shanggu_quyu", "shanggu.mp3"}, {"xiaodiaocha_yueqi", "zuoca.mp3"},
                          {"dadiaocha1_2_yueqi", "youca.mp3"}, {"quyu_jita", "jita.mp3"}};
    for (const Part& part : parts) {
        const std::size_t before = timesOf(part.sound).size();
        tap(centreOf(find(part.node)));
        EXPECT_EQ(timesOf(part.sound).size(), before + 1) << part.node;
        runFor(0.2);
    }
    // The bass drum presses the pedal for 0.3 s.
    tap(centreOf(find("dagu_quyu")));
    EXPECT_EQ(pictureOf(find("jiaota1_1_yueqi")), "jiaota1_2_yueqi.png");
    runFor(0.35);
    EXPECT_EQ(pictureOf(find("jiaota1_1_yueqi")), "jiaota1_1_yueqi.png");
}

} // namespace music_test
