#include "room_music/MusicRoomFixture.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/app/StartScene.h"
#include "game/rooms/music/MusicMediator.h"
#include "host/desktop/Options.h"

namespace music_test {

void MusicRoomTest::SetUp() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    _dir = std::filesystem::temp_directory_path() / ("velmora_music_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    ve::log::setStderrEnabled(false);
    // The class-wide state of a fresh process.
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

void MusicRoomTest::TearDown() {
    _session.reset();
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(_dir);
}

void MusicRoomTest::launch() {
    Options options;
    std::string error;
    const std::vector<std::string> args = {"--headless", "--size", "768x1024", "--seed", "5", "--trace",
                                           (_dir / "trace").string()};
    ASSERT_TRUE(parseOptions(args, options, error)) << error;
    _session = std::make_unique<HostSession>(options);
    _session->setAudioEngine(&audio);
    _session->setHostBridge(&host);
    ASSERT_TRUE(_session->launch()) << _session->error();
}

void MusicRoomTest::runFor(double seconds) {
    const double end = now() + seconds;
    while (now() < end - 1e-6) _session->advance(float(FRAME));
}

void MusicRoomTest::down(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::BEGAN, p); }
void MusicRoomTest::move(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::MOVED, p); }
void MusicRoomTest::up(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::ENDED, p); }

void MusicRoomTest::tap(const ve::Vec2& p) {
    down(p);
    runFor(FRAME);
    up(p);
    runFor(FRAME);
}

void MusicRoomTest::press(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    down(from);
    runFor(FRAME);
    slide(from, to, steps);
}

void MusicRoomTest::slide(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        move(from + (to - from) * (float(i) / float(steps)));
        runFor(FRAME);
    }
}

void MusicRoomTest::drag(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    press(from, to, steps);
    up(to);
    runFor(FRAME);
}

ve::Node* MusicRoomTest::find(const std::string& path) const {
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    std::istringstream parts(path);
    std::string name;
    std::getline(parts, name, '/');
    ve::Node* node = scene ? scene->findDescendantByName(name) : nullptr;
    while (node && std::getline(parts, name, '/')) node = node->getChildByName(name);
    return node;
}

bool MusicRoomTest::shown(const ve::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

ve::Vec2 MusicRoomTest::centreOf(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}

int MusicRoomTest::house() const { return GameScene::_houseIndex; }

MusicMediator* MusicRoomTest::room() const {
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    ve::Node* layer = scene->getChildren().front();
    return dynamic_cast<MusicMediator*>(layer->getChildByTag(GameScene::TAG_MEDIATOR));
}

namespace {
// The tray and the tool groups on it have stopped moving.
bool trayResting(ve::Node* board) {
    if (!board || board->getNumberOfRunningActions() > 0) return false;
    for (ve::Node* group : board->getParent()->getChildren())
        if (group->getNumberOfRunningActions() > 0) return false;
    return true;
}
} // namespace

void MusicRoomTest::reachCard() {
    launch();
    runFor(4.2);
    auto* title = dynamic_cast<StartScene*>(ve::Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(title, nullptr);
    tap(centreOf(title->getStartButton()));
    ASSERT_TRUE(runUntil([&] { return house() == 4 && find("quyu_yueqi"); }, 5, "the selection"));
    runFor(0.3);
    tap(centreOf(find("quyu_yueqi")));
    ASSERT_TRUE(runUntil([&] { return room() && find("chahao_chahua_velmora"); }, 3, "the room behind its card"));
}

void MusicRoomTest::closeCard() {
    // The card drops in for 0.4 s before its button rests where it is drawn.
    runFor(0.5);
    ASSERT_NE(find("chahao_chahua_velmora"), nullptr);
    tap(centreOf(find("chahao_chahua_velmora")));
    ASSERT_TRUE(runUntil([&] { return !find("chahao_chahua_velmora"); }, 3, "the card to go"));
}

void MusicRoomTest::enterRoom() {
    ASSERT_NO_FATAL_FAILURE(reachCard());
    ASSERT_NO_FATAL_FAILURE(closeCard());
    ASSERT_TRUE(runUntil([&] { return trayResting(find("tuopan_yueqi")) && find("jiazigu")->getNumberOfRunningActions() == 0 &&
                                      find("jiazigu")->getPositionX() == 0; },
                         4, "the opening show"));
}

ve::Vec2 MusicRoomTest::nozzleOn(int spot) const {
    const ve::Node* node = find("jiaoshui/jiaoshui_dian" + std::to_string(spot) + "_yueqi");
    return centreOf(node) + ve::Vec2(125, -125);
}

void MusicRoomTest::fitDrumSkin() {
    ve::Node* tool = find("gu_yueqi");
    ASSERT_TRUE(tool && shown(tool));
    const ve::Vec2 from = centreOf(tool);
    press(from, from + ve::Vec2(0, 60), 6);
    ASSERT_NE(room()->getDropIcon(), nullptr) << "the drum skin was not picked up";
    // The icon hangs at the grab offset from the finger; the snap needs the icon over the broken skin.
    const ve::Vec2 to = centreOf(find("gu_posun_yueqi")) + room()->getGrabOffset();
    slide(from + ve::Vec2(0, 60), to, 20);
    up(to);
    runFor(FRAME);
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 1 && trayResting(find("tuopan_yueqi")); }, 3, "the pedal's tray"));
}

void MusicRoomTest::fitPedal() {
    ve::Node* tool = find("jiaota_yueqi");
    ASSERT_TRUE(tool && shown(tool));
    const ve::Vec2 from = centreOf(tool);
    press(from, from + ve::Vec2(0, 60), 6);
    ASSERT_NE(room()->getDropIcon(), nullptr) << "the pedal was not picked up";
    const ve::Vec2 to = centreOf(find("jiaota_huai_yueqi")) + room()->getGrabOffset();
    slide(from + ve::Vec2(0, 60), to, 20);
    up(to);
    runFor(FRAME);
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 2 && trayResting(find("tuopan_yueqi")); }, 3, "the hammer's tray"));
}

void MusicRoomTest::placeHammer() {
    ve::Node* tool = find("chuizi/chuizi_yueqi");
    ASSERT_TRUE(tool && shown(tool));
    const ve::Vec2 from = centreOf(tool);
    press(from, from + ve::Vec2(0, 60), 6);
    ASSERT_NE(room()->getDropIcon(), nullptr) << "the hammer was not picked up";
    // The hammer is carried with no offset: the finger is where the icon is.
    const ve::Vec2 to = find("dadiaocha1_1_yueqi")->convertToWorldSpace(find("dadiaocha1_1_yueqi")->getAnchorPointInPoints());
    slide(from + ve::Vec2(0, 60), to, 20);
    up(to);
    runFor(FRAME);
    ASSERT_TRUE(runUntil([&] { return room()->getChildTouchMode() == 1; }, 2, "the hammer on the cymbal"));
}

void MusicRoomTest::tapHammer() {
    ve::Node* holder = room()->getPlayerNode()->getChildByTag(MusicMediator::TAG_HAMMER_HOLDER);
    ASSERT_NE(holder, nullptr);
    ve::Node* hammer = holder->getChildByName("chuizi_yueqi");
    ASSERT_NE(hammer, nullptr);
    tap(centreOf(hammer));
}

void MusicRoomTest::beatCymbal() {
    for (int k = 0; k < 3; ++k) {
        tapHammer();
        const int after = k + 1;
        ASSERT_TRUE(runUntil([&] { return room()->getHammerStep() == after; }, 4, "a hammer tap"));
    }
    ASSERT_TRUE(runUntil([&] { return room()->getAnniuSprite() && room()->getAnniuSprite()->getNumberOfRunningActions() == 0; },
                         2, "the done button"));
}

void MusicRoomTest::tapDoneButton() {
    ASSERT_NE(room()->getChildByTag(MusicMediator::TAG_DONE_BUTTON), nullptr);
    tap(centreOf(room()->getChildByTag(MusicMediator::TAG_DONE_BUTTON)));
}

void MusicRoomTest::parkDrums() {
    tapDoneButton();
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 4 && trayResting(find("tuopan_yueqi")) &&
                                      find("jita")->getNumberOfRunningActions() == 0; },
                         5, "the string's tray"));
}

void MusicRoomTest::fitString() {
    ve::Node* tool = find("xian/xian_yueqi");
    ASSERT_TRUE(tool && shown(tool));
    const ve::Vec2 from = centreOf(tool);
    press(from, from + ve::Vec2(0, 60), 6);
    ASSERT_NE(room()->getDropIcon(), nullptr) << "the string was not picked up";
    // The string is tried 80 points left of the finger.
    const ve::Vec2 to = centreOf(find("duanxian_yueqi")) + ve::Vec2(80, 0);
    slide(from + ve::Vec2(0, 60), to, 20);
    up(to);
    runFor(FRAME);
    ASSERT_TRUE(room()->musicStringPlayable());
    ASSERT_TRUE(runUntil([&] { return find("jita")->getNumberOfRunningActions() == 0; }, 2, "the guitar's close-up"));
}

void MusicRoomTest::pluck() { tap(centreOf(find("xiaozhudonghua1_yueqi"))); }

void MusicRoomTest::pluckTwice() {
    for (int k = 1; k <= 2; ++k) {
        pluck();
        ASSERT_TRUE(runUntil([&] { return room()->getPluckCount() == k; }, 3, "a pluck"));
    }
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 5 && trayResting(find("tuopan_yueqi")); }, 7, "the glue's tray"));
}

ve::Vec2 MusicRoomTest::takeGlue() {
    ve::Node* tool = find("jiao/jiaoshui1_yueqi");
    EXPECT_TRUE(tool && shown(tool));
    if (!tool) return {};
    const ve::Vec2 from = centreOf(tool);
    press(from, from + ve::Vec2(0, 60), 6);
    EXPECT_NE(room()->getDropIcon(), nullptr) << "the glue was not picked up";
    // Off the guitar, out of reach of every spot, while the close-up runs.
    const ve::Vec2 wait(700, 900);
    slide(from + ve::Vec2(0, 60), wait, 6);
    runUntil([&] { return find("jita")->getNumberOfRunningActions() == 0; }, 2, "the glue's close-up");
    return wait;
}

ve::Vec2 MusicRoomTest::glueOver(ve::Vec2 finger, const std::vector<int>& spots) {
    for (int spot : spots) {
        const ve::Vec2 to = nozzleOn(spot);
        slide(finger, to, 8);
        finger = to;
    }
    return finger;
}

void MusicRoomTest::glueAll() {
    const ve::Vec2 finger = glueOver(takeGlue(), {1, 2, 3, 4, 5, 6});
    // The sixth count, two seconds after the last spot, ends the drag under the finger.
    ASSERT_TRUE(runUntil([&] { return room()->getGlueCount() == 6; }, 3, "the sixth count"));
    up(finger);
    runFor(FRAME);
    ASSERT_TRUE(runUntil([&] { return room()->getChildTouchMode() == 2; }, 4, "the guitar back from its close-up"));
}

void MusicRoomTest::parkGuitar() {
    tapDoneButton();
    ASSERT_TRUE(runUntil([&] { return find("jita")->getNumberOfRunningActions() == 0; }, 2, "the guitar parked"));
}

void MusicRoomTest::repairEverything() {
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
    ASSERT_NO_FATAL_FAILURE(fitPedal());
    ASSERT_NO_FATAL_FAILURE(placeHammer());
    ASSERT_NO_FATAL_FAILURE(beatCymbal());
    ASSERT_NO_FATAL_FAILURE(parkDrums());
    ASSERT_NO_FATAL_FAILURE(fitString());
    ASSERT_NO_FATAL_FAILURE(pluckTwice());
    ASSERT_NO_FATAL_FAILURE(glueAll());
}

std::vector<Heard> MusicRoomTest::heard() const {
    std::vector<Heard> out;
    std::ifstream in(_dir / "trace");
    std::string line;
    while (std::getline(in, line)) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || event.value("ev", "") != "audio") continue;
        out.push_back({event.value("t", 0.0), event.value("op", ""), event.value("file", "")});
    }
    return out;
}

std::vector<double> MusicRoomTest::timesOf(const std::string& file) const {
    std::vector<double> times;
    for (const Heard& h : heard())
        if (h.file == file && h.op == "playEffect") times.push_back(h.t);
    return times;
}

} // namespace music_test
