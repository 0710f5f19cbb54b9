// The in-room menu as the player uses it: fanning out and folding, the sound switch across rooms,
// home and back buttons.
#include "ProbeRoom.h"
#include "support/GameTest.h"
#include "support/RoomProbe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"

namespace scenes {
using support::GameTest;
namespace {

std::vector<float> volumes(const ve::RecordingAudioEngine& audio, const std::string& op) {
    std::vector<float> values;
    for (const auto& call : audio.calls())
        if (call.op == op) values.push_back(call.value);
    return values;
}

TEST_F(GameTest, SoundSwitchTurnsBothVolumesOffAndOnAndEveryMenuShowsTheState) {
    launchToSelection();
    openMenu();
    EXPECT_EQ(MenuLayer::soundMenuSprite->getPictureName(), "anniu5.png");
    tapNode(MenuLayer::soundMenuSprite);
    EXPECT_FALSE(StartScene::isSound);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0);
    EXPECT_EQ(audio.getEffectsVolume(), 0);
    EXPECT_EQ(MenuLayer::soundMenuSprite->getPictureName(), "anniu6.png");
    // The press folds the menu.
    runFor(0.3);
    EXPECT_EQ(MenuLayer::soundMenuSprite, nullptr);

    // A new room's menu shows the switch as it was left.
    chooseArea(0);
    closeCard();
    openMenu();
    EXPECT_EQ(MenuLayer::soundMenuSprite->getPictureName(), "anniu6.png");
    tapNode(MenuLayer::soundMenuSprite);
    EXPECT_TRUE(StartScene::isSound);
    EXPECT_EQ(MenuLayer::soundMenuSprite->getPictureName(), "anniu5.png");
    EXPECT_EQ(volumes(audio, "musicVolume"), (std::vector<float>{0, 1}));
    EXPECT_EQ(volumes(audio, "effectsVolume"), (std::vector<float>{0, 1}));
}

TEST_F(GameTest, MenuFansOutFoldsBackAndItsHiddenFifthButtonNeverAnswers) {
    // The menu on its own: the doctor room's tools under the hidden button would take the tap.
    support::replaceRoomMediator(2, [] { return ButtonMediator::create(); });
    launchToSelection();
    chooseArea(2);
    closeCard();
    const int presses = effectCount("buttonup.mp3");
    openMenu();
    EXPECT_EQ(effectCount("buttonup.mp3"), presses + 1);
    EXPECT_FALSE(MenuLayer::XMenuSprite->isVisible());
    EXPECT_TRUE(MenuLayer::_XMenuSprite->isVisible());
    ASSERT_NE(MenuLayer::starMenuSprite, nullptr);
    EXPECT_FALSE(MenuLayer::starMenuSprite->isVisible());
    // The buttons fan out in a row across and a column down from the toggle.
    const ve::Vec2 toggle = MenuLayer::XMenuSprite->getPosition();
    EXPECT_FLOAT_EQ(MenuLayer::homeMenuSprite->getPositionY(), toggle.y);
    EXPECT_GT(MenuLayer::homeMenuSprite->getPositionX(), toggle.x);
    float y = toggle.y;
    for (ve::Sprite* button : {MenuLayer::soundMenuSprite, MenuLayer::refreshMenuSprite, MenuLayer::photoMenuSprite,
                               MenuLayer::starMenuSprite}) {
        EXPECT_FLOAT_EQ(button->getPositionX(), toggle.x);
        EXPECT_LT(button->getPositionY(), y);
        y = button->getPositionY();
    }
    tapNode(MenuLayer::starMenuSprite);
    runFor(0.3);
    ASSERT_NE(MenuLayer::homeMenuSprite, nullptr);
    EXPECT_EQ(effectCount("buttonup.mp3"), presses + 1);

    // The fold button brings them home and they go.
    tapNode(MenuLayer::_XMenuSprite);
    EXPECT_EQ(effectCount("buttonup.mp3"), presses + 2);
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
    runFor(0.1);
    ASSERT_NE(MenuLayer::homeMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::homeMenuSprite->getNumberOfRunningActions(), 1u);
    // The toggle, back in sight, folds once more: the buttons still go when the first fold ends.
    tapNode(MenuLayer::XMenuSprite);
    EXPECT_EQ(effectCount("buttonup.mp3"), presses + 3);
    runFor(0.15);
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::starMenuSprite, nullptr);
    EXPECT_EQ(roomsBuilt().back(), 2);
}

TEST_F(GameTest, ABrokenTogglePictureStillLeavesTheRoomItsMenu) {
    // Either picture of the pair broken: the other stands in for it, and the menu still opens and leads home.
    for (const char* broken : {"anniu3.png", "anniu4.png"}) {
        SCOPED_TRACE(broken);
        const std::filesystem::path folder = path(std::string("broken-") + broken);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / broken, std::ios::binary) << std::string(64, 'x');
        assetFolder = folder.string();
        launchToSelection();
        chooseArea(2);
        closeCard();
        ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
        ASSERT_NE(MenuLayer::_XMenuSprite, nullptr);
        EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
        openMenu();
        ASSERT_NE(MenuLayer::homeMenuSprite, nullptr);
        tapNode(MenuLayer::homeMenuSprite);
        runFor(0.5);
        EXPECT_EQ(place(), support::Place::TITLE) << describe();
        end();
        resetProcessState();
    }
    assetFolder.clear();
}

TEST_F(GameTest, HomeLeadsToTheTitleAndBackLeadsToTheSelection) {
    launchToSelection();
    chooseArea(3);
    closeCard();
    // The back button works with the menu folded.
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    tapNode(MenuLayer::leftMenuSprite);
    runFor(0.3);
    EXPECT_EQ(roomsBuilt().back(), 4);

    chooseArea(4);
    closeCard();
    openMenu();
    const std::size_t hides = host.count("hideBaiduBannerJNI");
    tapNode(MenuLayer::homeMenuSprite);
    runFor(0.1);
    EXPECT_EQ(runningLayerClass(), "StartScene");
    EXPECT_EQ(host.count("hideBaiduBannerJNI"), hides + 1);
    // The press's sound, then every effect stopped.
    const auto& calls = audio.calls();
    auto press = std::find_if(calls.rbegin(), calls.rend(),
                              [](const auto& c) { return c.op == "playEffect" && c.file == "buttonup.mp3"; });
    EXPECT_TRUE(std::any_of(calls.rbegin(), press, [](const auto& c) { return c.op == "stopAllEffects"; }));
    EXPECT_EQ(GameScene::gameScene, nullptr);
    EXPECT_EQ(MenuLayer::XMenuSprite, nullptr);
}

} // namespace
} // namespace scenes
