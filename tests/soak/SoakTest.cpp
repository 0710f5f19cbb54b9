#include "soak/SoakTest.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/GameReset.h"
#include "game/app/StartScene.h"
#include "game/mediator/ButtonMediator.h"
#include "game/services/GameData.h"
#include "game/services/GameEffectLayer.h"
#include "soak/TrayRoom.h"
#include "support/Watchdog.h"


namespace soak {
namespace {

// No gesture takes more than a few seconds even under the sanitizers on a loaded machine.
constexpr unsigned kGestureSeconds = 30;

} // namespace

void SoakTest::SetUp() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    _run = info->name();
    dir = std::filesystem::temp_directory_path() / ("velmora_soak_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ve::log::setStderrEnabled(false);
    resetProcessState();
    watchdog::install("random-touch run");
    label("setting up");
}

void SoakTest::resetProcessState() {
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

void SoakTest::TearDown() {
    label("tearing down");
    player.reset();
    session.reset();
    watchdog::disarm();
    resetProcessState();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(watchdog::leaksNow(), 0) << "memory leaked by this run (report above)";
}

void SoakTest::label(const std::string& step) {
    watchdog::mark(_run + ": " + step, kGestureSeconds);
}

void SoakTest::start(std::uint32_t seed, Rooms rooms, const std::string& size) {
    if (rooms == Rooms::TRAYS) TrayRoom::installForAllRooms();
    label("launch, seed " + std::to_string(seed) + ", " + size);
    session = std::make_unique<SoakSession>(seed, size, dir);
    ASSERT_TRUE(session->launched()) << session->error();
    player = std::make_unique<RandomPlayer>(*session, seed);
}

void SoakTest::playRun(int house, int gestures) {
    static constexpr int kRooms[] = {0, 1, 2, 5, 6};
    const bool wander = house == kAnyRoom;
    if (wander) house = kRooms[player->intIn(0, 4)];
    label("entering room " + std::to_string(house));
    ASSERT_TRUE(player->enterRoom(house)) << "room " << house << " not reached, " << session->describe() << "\n" << player->history();
    for (int i = 0; i < gestures; ++i) {
        if (wander && player->chance(0.02)) house = kRooms[player->intIn(0, 4)];
        // A gesture that led out of the room is mostly followed by the way back in; sometimes the
        // player goes on touching the title, the selection or the card.
        if (!session->isIn(house) && player->chance(0.6)) {
            label("back into room " + std::to_string(house) + " before gesture " + std::to_string(i));
            ASSERT_TRUE(player->enterRoom(house)) << "room " << house << " not reached, " << session->describe() << "\n" << player->history();
        }
        label("gesture " + std::to_string(i) + " in " + placeName(session->place()));
        const std::string done = player->play();
        label("after gesture " + std::to_string(i) + ": " + done);
        expectPlayable(done);
        if (HasFailure()) return;
    }
    expectSoundEnd();
}

void SoakTest::expectPlayable(const std::string& after) {
    const std::string layer = session->runningLayerClass();
    EXPECT_TRUE(layer == "StartScene" || layer == "GameScene")
        << "running: '" << layer << "' after " << after << "\nlast gestures:\n" << player->history();
    // The class-wide pointers the rooms and the menu reach the scene through name the one on screen.
    if (GameScene* scene = session->game()) {
        EXPECT_EQ(GameScene::gameScene, scene) << "after " << after << "\nlast gestures:\n" << player->history();
        EXPECT_TRUE(GameMain::gameMainInstance && GameMain::gameMainInstance->getParent() == scene)
            << "after " << after << "\nlast gestures:\n" << player->history();
        if (MenuLayer* menu = scene->getMenuLayer()) {
            EXPECT_TRUE(MenuLayer::XMenuSprite && MenuLayer::XMenuSprite->getParent() == menu)
                << "after " << after << "\nlast gestures:\n" << player->history();
        }
    }
    EXPECT_EQ(ve::Director::getInstance()->getEventDispatcher()->activeTouchCount(), 0u)
        << "a touch is still in flight after " << after << "\nlast gestures:\n" << player->history();
}

void SoakTest::expectSoundEnd() {
    label("final checks");
    // Flights home, hops, folds, switches and the tray's opening glide (3 s) have all ended by now.
    session->seconds(3.5);
    expectPlayable("the run");
    const std::string dump = session->dumpProblem();
    EXPECT_TRUE(dump.empty()) << dump << "\nlast gestures:\n" << player->history();
    const std::string audio = session->audioProblem();
    EXPECT_TRUE(audio.empty()) << audio << "\nlast gestures:\n" << player->history();
    GameScene* scene = session->game();
    auto* room = scene ? dynamic_cast<ButtonMediator*>(scene->getChildByTag(GameScene::TAG_MEDIATOR)) : nullptr;
    if (room) {
        // A gesture left half done would keep the room deaf to every later touch.
        EXPECT_EQ(room->getClickTargetNode(), nullptr) << "last gestures:\n" << player->history();
        EXPECT_EQ(room->getDropTargetNode(), nullptr) << "last gestures:\n" << player->history();
        EXPECT_EQ(room->getDropIcon(), nullptr) << "last gestures:\n" << player->history();
        if (auto* tray = dynamic_cast<TrayRoom*>(room)) {
            const std::string settled = tray->settledProblem();
            EXPECT_TRUE(settled.empty()) << settled << "\nlast gestures:\n" << player->history();
        }
    }
}

} // namespace soak
