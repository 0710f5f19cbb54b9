// The room selection: each area opens its room in the same game scene behind the loading picture, the
// back key leads back, a second quick choice is refused, the menu keeps its touches, and the fox walks.
#include "ProbeRoom.h"
#include "support/GameTest.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/app/AnimeLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/SelectScene.h"

namespace scenes {
using support::GameTest;
namespace {

SelectScene* selection(GameScene* scene) {
    return scene ? dynamic_cast<SelectScene*>(scene->getChildByTag(GameScene::TAG_MEDIATOR)) : nullptr;
}

// The index of the music call for `file` in the audio calls, or -1.
int musicCall(const ve::RecordingAudioEngine& audio, const std::string& file) {
    const auto& calls = audio.calls();
    for (int i = int(calls.size()) - 1; i >= 0; --i)
        if (calls[std::size_t(i)].op == "playMusic" && calls[std::size_t(i)].file == file) return i;
    return -1;
}

struct RoomCase {
    int area;
    int house;
    const char* music;
    const char* card;
};

TEST_F(GameTest, EveryAreaOpensItsRoomAndTheBackKeyLeadsBackOnceTheCardIsClosed) {
    const RoomCase cases[] = {
        {0, 1, "dress.mp3", "chahua3_velmora"}, {1, 0, "queen.mp3", "chahua4_velmora"},
        {2, 2, "med.mp3", "chahua1_velmora"},   {3, 5, "music.mp3", "chahua2_velmora"},
        {4, 6, "fox.mp3", "chahua5_velmora"},
    };
    const char* const allCards[] = {"chahua1_velmora", "chahua2_velmora", "chahua3_velmora", "chahua4_velmora",
                                    "chahua5_velmora"};
    launchToSelection();
    GameScene* scene = game();
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.house);
        const std::size_t built = roomsBuilt().size();
        chooseArea(c.area);
        ASSERT_EQ(roomsBuilt().size(), built + 1);
        EXPECT_EQ(roomsBuilt().back(), c.house);
        EXPECT_EQ(GameScene::_houseIndex, c.house);
        // Rebuilt in place: the same game scene, its layers at their depths.
        EXPECT_EQ(game(), scene);
        EXPECT_EQ(GameScene::gameScene, scene);
        const std::pair<int, int> layers[] = {{GameScene::TAG_BACKDROP, 0}, {GameScene::TAG_MAIN, 1},
                                              {GameScene::TAG_MEDIATOR, 2}, {GameScene::TAG_MENU, 10},
                                              {GameScene::TAG_EFFECTS, 11}, {GameScene::TAG_INTERLUDE, 20}};
        for (auto [tag, z] : layers) {
            ve::Node* layer = scene->getChildByTag(tag);
            ASSERT_NE(layer, nullptr) << tag;
            EXPECT_EQ(layer->getLocalZOrder(), z) << tag;
        }
        EXPECT_EQ(scene->getChildrenCount(), 6u);
        EXPECT_EQ(GameMain::gameMainInstance->getMediator(), scene->getChildByTag(GameScene::TAG_MEDIATOR));
        EXPECT_EQ(audio.currentMusic(), c.music);
        // Only the instrument room stops the music before its own starts.
        const int call = musicCall(audio, c.music);
        ASSERT_GT(call, 0);
        EXPECT_EQ(audio.calls()[std::size_t(call - 1)].op == "stopMusic", c.house == 5);
        for (const char* card : allCards) {
            ve::Node* node = find(card);
            ASSERT_NE(node, nullptr) << card;
            EXPECT_EQ(node->isVisible(), std::string(card) == c.card) << card;
        }
        EXPECT_NE(MenuLayer::leftMenuSprite, nullptr);

        // The card blocks the back key until it is closed.
        backKey();
        runFor(0.4);
        EXPECT_EQ(roomsBuilt().size(), built + 1);
        closeCard();
        backKey();
        runFor(0.4);
        EXPECT_EQ(roomsBuilt().size(), built + 2);
        EXPECT_EQ(roomsBuilt().back(), 4);
        EXPECT_NE(selection(game()), nullptr);
    }
}

TEST_F(GameTest, AreasCountInTheSceneFilesOrderWhateverTheirDepth) {
    struct Area {
        const char* name;
        float x, y;
        int house;
    };
    const Area areas[] = {{"quyu_dressup", 200, 690, 1},
                          {"quyu_wanghou", 568, 690, 0},
                          {"quyu_liliaoshi", 200, 420, 2},
                          {"quyu_yueqi", 568, 420, 5},
                          {"quyu_dongwu", 580, 170, 6}};
    // The pack's five areas, each given a lower depth than the one before it, so the first is drawn last.
    nlohmann::json children = nlohmann::json::array();
    int z = int(std::size(areas));
    for (const Area& a : areas)
        children.push_back({{"class", "sprite"}, {"name", a.name}, {"picture", std::string(a.name) + ".png"},
                            {"x", a.x}, {"y", a.y}, {"z", --z}});
    const nlohmann::json file = {{"version", 1},
                                 {"root", {{"name", "select"}, {"w", 768}, {"h", 1024}, {"children", children}}}};
    std::filesystem::create_directories(path("pack"));
    std::ofstream(path("pack/select.csb")) << file.dump();
    assetFolder = path("pack");

    launchToSelection();
    for (const Area& a : areas) {
        SCOPED_TRACE(a.name);
        tapNode(find(a.name));
        runFor(0.3);
        EXPECT_EQ(roomsBuilt().back(), a.house);
        closeCard();
        backKey();
        runFor(0.4);
        ASSERT_EQ(roomsBuilt().back(), 4);
    }
}

TEST_F(GameTest, RoomSwitchShowsTheLoadingPictureOverTheOldRoomForAFifthOfASecond) {
    launchToSelection();
    chooseArea(0);
    // chooseArea waited for the build; go back and watch a switch frame by frame.
    closeCard();
    const double press = now();
    backKey();
    runFor(2 * FRAME);
    ve::Node* loading = find("setloading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getParent(), game());
    EXPECT_EQ(loading->getLocalZOrder(), 100);
    EXPECT_FALSE(game()->getChildByTag(GameScene::TAG_MENU)->isVisible());
    EXPECT_EQ(GameScene::_houseIndex, 4);
    EXPECT_EQ(roomsBuilt().back(), 1);
    runUntil(press + 0.3);
    EXPECT_EQ(find("setloading"), nullptr);
    EXPECT_EQ(roomsBuilt().back(), 4);
    const double builtAt = events("room").back()["t"].get<double>();
    EXPECT_NEAR(builtAt - press, 0.2 + FRAME, FRAME + 1e-3);
    // A selection built anew (the trace's room events, not its address, which the new one may reuse).
    EXPECT_EQ(roomsBuilt(), (std::vector<int>{4, 1, 4}));
    EXPECT_TRUE(game()->getChildByTag(GameScene::TAG_MENU)->isVisible());
}

TEST_F(GameTest, TwoQuickTouchesOnTwoAreasOpenOnlyTheFirstRoom) {
    launchToSelection();
    ve::Node* root = selection(game())->getAreaRoot();
    ASSERT_GE(root->getChildrenCount(), 5u);
    const int pressesBefore = effectCount("buttonup.mp3");
    tapNode(root->getChildren()[3]);
    runFor(FRAME);
    tapNode(root->getChildren()[1]);
    runFor(0.6);
    EXPECT_EQ(roomsBuilt(), (std::vector<int>{4, 5}));
    EXPECT_EQ(effectCount("buttonup.mp3"), pressesBefore + 1);
}

TEST_F(GameTest, SelectionTouchesOnTheMenuOrOutsideTheAreasOpenNoRoom) {
    launchToSelection();
    // The selection's menu has no back button.
    EXPECT_EQ(MenuLayer::leftMenuSprite, nullptr);
    openMenu();
    ASSERT_NE(MenuLayer::homeMenuSprite, nullptr);
    // Between the houses and away from the menu: folds the menu, opens nothing.
    tap(ve::Vec2(384, 560));
    runFor(0.3);
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
    openMenu();
    tapNode(MenuLayer::_XMenuSprite);
    runFor(0.3);
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
    EXPECT_EQ(roomsBuilt(), std::vector<int>{4});
    EXPECT_TRUE(selection(game())->isTouchEnabled());
}

TEST_F(GameTest, SelectionFoxWalksToAndFroTurningAtEachEnd) {
    launchToSelection("640x960");
    ve::SkeletonAnimation* fox = selection(game())->getFox();
    ASSERT_NE(fox, nullptr);
    const float w = 640.0f / 768, h = 960.0f / 1024;
    ASSERT_NE(fox->getCurrent(1), nullptr);
    EXPECT_EQ(fox->getCurrent(1)->animationName, "zoulu");
    // Wherever the walk is now, follow it to its next turn and the one after.
    const float startScale = fox->getScaleX();
    EXPECT_LT(startScale, 0);
    EXPECT_NEAR(std::fabs(startScale), 0.3f * w, 1e-4);
    EXPECT_NEAR(fox->getPositionY(), 180 * h, 1e-3);
    float minX = fox->getPositionX(), maxX = minX;
    int turns = 0;
    float scale = startScale;
    for (int frame = 0; frame < 60 * 9; ++frame) {
        runFor(FRAME);
        minX = std::min(minX, fox->getPositionX());
        maxX = std::max(maxX, fox->getPositionX());
        if (fox->getScaleX() != scale) ++turns, scale = fox->getScaleX();
    }
    EXPECT_EQ(turns, 2);
    EXPECT_NEAR(minX, 200 * w, 0.5f);
    EXPECT_NEAR(maxX, 355 * w, 0.5f);
}

} // namespace
} // namespace scenes
