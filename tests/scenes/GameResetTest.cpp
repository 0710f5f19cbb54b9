// The game's one reset: after it, a run plays exactly as the first run of the process did, whatever the
// run before it left behind (the sound switched off, rooms visited, a photo taken, a trip to the
// background, choices and a ready rewarded advertisement), trace line for line.
#include "support/GameTest.h"

#include <filesystem>

#include "engine/scene/NodeDump.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"
#include "game/app/PrintScreen.h"

namespace scenes {
using support::GameTest;
namespace {

// Into the queen's salon and out, then into the dress-up room with its menu open; answers the dump of
// the scene there (every picture, the sound button's among them).
std::string play(support::GameSession& game) {
    game.launchToSelection();
    game.chooseArea(1);
    game.closeCard();
    game.backKey();
    game.runFor(0.5);
    game.chooseArea(0);
    game.closeCard();
    game.openMenu();
    return ve::NodeDump::dumpToJson(game.runningScene(), game.now(), 768, 1024);
}

TEST_F(GameTest, ARunAfterTheResetPlaysAsTheFirstRun) {
    const std::string firstDump = play(*this);
    const std::vector<nlohmann::json> first = trace();
    ASSERT_FALSE(first.empty());

    // What a child's run leaves behind.
    tapNode(MenuLayer::soundMenuSprite);
    runFor(0.3);
    openMenu();
    tapNode(MenuLayer::photoMenuSprite);
    runFor(1.0);
    ASSERT_NE(panel(), nullptr);
    background();
    runFor(0.5);
    foreground();
    GameData::getInstance()->setDressIndex(3);
    GameData::getInstance()->hairADVector.assign(50, true);
    ADManager::_isRewardCacheDone = true;
    ADManager::rewardCount = 2;
    ASSERT_FALSE(StartScene::isSound);
    end();
    resetProcessState();

    // A new run with back ends as new as a process's.
    std::filesystem::create_directories(path("second"));
    support::GameSession second(path("second"));
    EXPECT_EQ(play(second), firstDump);
    const std::vector<nlohmann::json> again = second.trace();
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i], first[i]) << "trace line " << i;
}

} // namespace
} // namespace scenes
