#include "support/RandomTouchTest.h"

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "game/app/AnimeLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "game/mediator/ButtonMediator.h"
#include "game/app/PrintScreen.h"
#include "support/GameTest.h"
#include "support/Watchdog.h"

namespace support {
namespace {

// No gesture takes more than a few seconds even under the sanitizers on a loaded machine.
constexpr unsigned kGestureSeconds = 30;
constexpr const char* kString = "()Ljava/lang/String;";
// Steps of the way out, each at most a second or two of game time: room, selection, title take three
// when nothing is in the way; a card, the panel or a menu to open take a few more.
constexpr int kWayOutSteps = 30;

} // namespace

void RandomTouchTest::SetUp() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    _run = test->name();
    _replay = watchdog::thisProgram() + " --gtest_filter='" + test->test_suite_name() + "." + test->name() + "'";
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

void RandomTouchTest::label(const std::string& step) {
    watchdog::mark(_run + ", seed " + std::to_string(_seed) + ": " + step + "\nreplay: " + _replay, kGestureSeconds);
}

void RandomTouchTest::start(std::uint32_t seed, const std::string& size) {
    stop();
    _seed = seed;
    label("launch, " + size);
    session = std::make_unique<GameSession>(dir);
    session->assetFolder = assetFolder;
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

std::vector<int> RandomTouchTest::tableRooms() {
    std::vector<int> rooms;
    for (const RoomRecord& record : RoomTable::builtIn())
        if (record.room != Room::Selection) rooms.push_back(int(record.room));
    return rooms;
}

void RandomTouchTest::playRun(int house, int gestures) {
    const std::vector<int> rooms = tableRooms();
    const bool wander = house == kAnyRoom;
    if (wander) house = rooms[std::size_t(player->intIn(0, int(rooms.size()) - 1))];
    label("entering room " + std::to_string(house));
    ASSERT_TRUE(player->enterRoom(house)) << "room " << house << " not reached, " << session->describe() << "\n" << player->history();
    for (int i = 0; i < gestures; ++i) {
        if (wander && player->chance(0.02)) house = rooms[std::size_t(player->intIn(0, int(rooms.size()) - 1))];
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
            // A run on a damaged pack may have no toggle (its picture could not be read, so the menu
            // skipped it), but never one left from another menu.
            const bool intactPack = assetFolder.empty();
            EXPECT_TRUE(MenuLayer::XMenuSprite ? MenuLayer::XMenuSprite->getParent() == menu : !intactPack)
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

std::string RandomTouchTest::wayOutProblem() {
    // A room switch or a trip home the last gesture set off lands first, so the way starts from
    // where the game has gone.
    session->seconds(1.0);
    std::string path;
    bool sawSelection = false, usedHome = false;
    for (int step = 0; step < kWayOutSteps; ++step) {
        const Place here = session->place();
        path += std::string(step ? " > " : "") + placeName(here);
        // The selection counts when it is built, even under the photo panel (the back key switches the
        // room below the panel, which stays until its close button or the next back key).
        if (session->game() && session->builtHouse() == int(Room::Selection)) sawSelection = true;
        switch (here) {
        case Place::TITLE:
            if (!sawSelection && !usedHome && step > 0) return "the title came before the selection: " + path;
            return {};
        case Place::LOGO:
        case Place::OTHER: session->seconds(0.25); break;
        case Place::CARD: {
            // The card drops in for 0.4 s, then waits for its close button.
            AnimeLayer* layer = session->game()->getInterludeLayer();
            ve::Node* card = layer ? layer->getChildByTag(AnimeLayer::CARD_TAG) : nullptr;
            ve::Node* close = card ? card->getChildByName(AnimeLayer::CLOSE_BUTTON) : nullptr;
            if (close && card->getNumberOfRunningActions() == 0 && close->getNumberOfRunningActions() == 0) {
                session->press(GameSession::centreOf(close));
                session->seconds(1.0);
            } else {
                session->seconds(0.5);
            }
            break;
        }
        case Place::PANEL:
            session->backKey();
            session->seconds(0.5);
            if (session->place() == Place::PANEL) {
                session->press(GameSession::centreOf(session->panel()->getCloseButton()));
                session->frames(2);
            }
            break;
        case Place::SELECTION:
            sawSelection = true;
            session->backKey();
            session->seconds(0.5);
            break;
        case Place::ROOM: {
            const int house = session->builtHouse();
            const int builds = session->roomBuildCount();
            session->backKey();
            session->seconds(0.5);
            if (session->place() != Place::ROOM || session->roomBuildCount() != builds) break;
            // The back key left the game where it was: the menu's home button is the other way out.
            path += " (back key stayed in room " + std::to_string(house) + ")";
            if (!MenuLayer::XMenuSprite || !GameSession::isShown(MenuLayer::XMenuSprite)) break;
            session->tapNode(MenuLayer::XMenuSprite);
            session->runFor(1.1);
            if (MenuLayer::homeMenuSprite) {
                usedHome = true;
                session->tapNode(MenuLayer::homeMenuSprite);
                session->seconds(0.5);
            }
            break;
        }
        }
    }
    return "no way out after " + std::to_string(kWayOutSteps) + " steps: " + path + "; " + session->describe();
}

void RandomTouchTest::expectWayOut(const std::string& after) {
    label("the way out after " + after);
    const std::string problem = wayOutProblem();
    EXPECT_TRUE(problem.empty()) << problem << "\nafter " << after << ", seed " << _seed << "\nreplay: " << _replay
                                 << "\nlast gestures:\n" << player->history();
    expectPlayable("the way out");
}

} // namespace support
