#include "support/RandomTouchTest.h"

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "game/app/GameMain.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/mediator/ButtonMediator.h"
#include "support/GameTest.h"
#include "support/Watchdog.h"

namespace support {
namespace {

// No gesture takes more than a few seconds even under the sanitizers on a loaded machine.
constexpr unsigned kGestureSeconds = 30;
constexpr const char* kString = "()Ljava/lang/String;";

} // namespace

void RandomTouchTest::SetUp() {
    _run = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = GameTest::folderFor("soak");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ve::log::setStderrEnabled(false);
    resetProcessState();
    watchdog::install("random-touch run");
    label("setting up");
}

void RandomTouchTest::resetProcessState() { GameTest::resetProcessState(); }

void RandomTouchTest::TearDown() {
    label("tearing down");
    stop();
    watchdog::disarm();
    resetProcessState();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(watchdog::leaksNow(), 0) << "memory leaked by this run (report above)";
}

void RandomTouchTest::label(const std::string& step) { watchdog::mark(_run + ": " + step, kGestureSeconds); }

void RandomTouchTest::start(std::uint32_t seed, const std::string& size) {
    stop();
    label("launch, seed " + std::to_string(seed) + ", " + size);
    session = std::make_unique<GameSession>(dir);
    session->host.addMethod("getSDPictures", kString, (dir / "photo.png").string());
    session->host.addMethod("savePrintScreen", "()V");
    session->host.addMethod("sendEmailPrintScreen", "()V");
    ASSERT_TRUE(session->launch(size, seed, false)) << session->error();
    player = std::make_unique<RandomPlayer>(*session, seed);
}

void RandomTouchTest::stop() {
    player.reset();
    session.reset();
}

void RandomTouchTest::playRun(int house, int gestures) {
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

void RandomTouchTest::expectPlayable(const std::string& after) {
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

void RandomTouchTest::expectSoundEnd() {
    label("final checks");
    // Flights home, hops, folds, switches and the tray's opening glide (3 s) have all ended by now.
    session->seconds(3.5);
    expectPlayable("the run");
    const std::string dump = session->dumpProblem();
    EXPECT_TRUE(dump.empty()) << dump << "\nlast gestures:\n" << player->history();
    const std::string audio = session->audioProblem();
    EXPECT_TRUE(audio.empty()) << audio << "\nlast gestures:\n" << player->history();
    if (ButtonMediator* room = session->room()) {
        // A gesture left half done would keep the room deaf to every later touch.
        EXPECT_EQ(room->getClickTargetNode(), nullptr) << "last gestures:\n" << player->history();
        EXPECT_EQ(room->getDropTargetNode(), nullptr) << "last gestures:\n" << player->history();
        EXPECT_EQ(room->getDropIcon(), nullptr) << "last gestures:\n" << player->history();
        const std::string problem = roomProblem(room);
        EXPECT_TRUE(problem.empty()) << problem << "\nlast gestures:\n" << player->history();
    }
}

std::string RandomTouchTest::roomProblem(ButtonMediator*) const { return {}; }

} // namespace support
