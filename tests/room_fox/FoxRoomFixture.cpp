#include "FoxRoomFixture.h"

#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/services/PrintScreen.h"

namespace fox_room {

void FoxRoomTest::SetUp() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    _dir = std::filesystem::temp_directory_path() / ("velmora_fox_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    ve::log::setStderrEnabled(false);
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

void FoxRoomTest::TearDown() {
    _session.reset();
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(_dir);
}

void FoxRoomTest::launch() {
    host.addMethod("getSDPictures", "()Ljava/lang/String;", (_dir / "photo.png").string());
    host.addMethod("savePrintScreen", "()V");
    host.addMethod("sendEmailPrintScreen", "()V");
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions({"--headless", "--size", "768x1024", "--seed", "5", "--trace", (_dir / "trace").string()},
                             options, error))
        << error;
    _session = std::make_unique<HostSession>(options);
    _session->setAudioEngine(&audio);
    _session->setHostBridge(&host);
    ASSERT_TRUE(_session->launch()) << _session->error();
}

void FoxRoomTest::frames(int count) {
    for (int i = 0; i < count; ++i) _session->advance(FRAME);
}

void FoxRoomTest::runFor(double seconds) { frames(int(seconds * 60 + 0.5)); }

bool FoxRoomTest::runUntil(const std::function<bool()>& done, double limit, const std::string& what) {
    const double end = now() + limit;
    while (!done()) {
        if (now() > end) {
            ADD_FAILURE() << "still waiting after " << limit << " s for: " << what;
            return false;
        }
        frames(1);
    }
    return true;
}

void FoxRoomTest::down(const ve::Vec2& p, int finger) {
    ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::BEGAN, finger, p);
}
void FoxRoomTest::move(const ve::Vec2& p, int finger) {
    ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::MOVED, finger, p);
}
void FoxRoomTest::up(const ve::Vec2& p, int finger) {
    ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::ENDED, finger, p);
}

void FoxRoomTest::tap(const ve::Vec2& p) {
    down(p);
    frames(1);
    up(p);
    frames(1);
}

void FoxRoomTest::slide(const ve::Vec2& from, const ve::Vec2& to, int steps, int finger) {
    for (int i = 1; i <= steps; ++i) {
        move(from + (to - from) * (float(i) / float(steps)), finger);
        frames(1);
    }
}

ve::Vec2 FoxRoomTest::pickUp(ve::Node* tool) {
    EXPECT_NE(tool, nullptr);
    if (!tool) return {};
    const ve::Vec2 at = centreOf(tool);
    down(at);
    runFor(0.35);
    return at;
}

void FoxRoomTest::dragTool(ve::Node* tool, const std::vector<ve::Vec2>& path) {
    ve::Vec2 at = pickUp(tool);
    for (const ve::Vec2& p : path) {
        slide(at, p);
        at = p;
    }
    up(at);
    frames(1);
}

GameScene* FoxRoomTest::game() const {
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
}

FoxMediator* FoxRoomTest::room() const {
    GameScene* scene = game();
    return scene ? dynamic_cast<FoxMediator*>(scene->getChildByTag(GameScene::TAG_MEDIATOR)) : nullptr;
}

ve::SkeletonAnimation* FoxRoomTest::fox() const { return room() ? room()->getFox() : nullptr; }

ve::Node* FoxRoomTest::ui(const std::string& name) const {
    FoxMediator* r = room();
    ve::Node* root = r ? r->getUINode() : nullptr;
    if (!root) return nullptr;
    if (ve::Node* group = root->getChildByName(name)) return group;
    return root->findDescendantByName(name);
}

ve::Node* FoxRoomTest::snow(const std::string& name) const {
    FoxMediator* r = room();
    return r && r->getPlayerNode() ? r->getPlayerNode()->getChildByName(name) : nullptr;
}

ve::Node* FoxRoomTest::findInScene(const std::string& name) const {
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    return scene ? scene->findDescendantByName(name) : nullptr;
}

ve::Vec2 FoxRoomTest::centreOf(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}

std::string FoxRoomTest::track(int index) const {
    ve::SkeletonAnimation* f = fox();
    ve::TrackEntry* entry = f ? f->getCurrent(index) : nullptr;
    return entry ? entry->animationName : "";
}

bool FoxRoomTest::shown(const std::string& uiName) const {
    ve::Node* node = ui(uiName);
    return node && node->isVisible();
}

std::vector<nlohmann::json> FoxRoomTest::trace() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(_dir / "trace");
    std::string line;
    while (std::getline(in, line)) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (!parsed.is_discarded()) lines.push_back(parsed);
    }
    return lines;
}

std::vector<double> FoxRoomTest::audioTimes(const std::string& op, const std::string& file) const {
    std::vector<double> times;
    for (const auto& line : trace())
        if (line.value("ev", "") == "audio" && line.value("op", "") == op && (file.empty() || line.value("file", "") == file))
            times.push_back(line["t"].get<double>());
    return times;
}

ve::RecordingAudioEngine::EffectState FoxRoomTest::dryerSoundState() const {
    unsigned id = 0;
    for (const auto& call : audio.calls())
        if (call.op == "playEffect" && call.file == "chuifengji.mp3" && call.loop) id = call.id;
    return audio.effectState(id);
}

// ---- getting there ----

void FoxRoomTest::visitBackground(double seconds) {
    _session->enterBackground();
    runFor(seconds);
    _session->enterForeground();
    frames(1);
}

void FoxRoomTest::toTheCard() {
    launch();
    runFor(4.2);
    auto* title = game() ? nullptr : dynamic_cast<StartScene*>(ve::Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(title, nullptr);
    tap(centreOf(title->getStartButton()));
    ASSERT_TRUE(runUntil([this] { return findInScene("quyu_dongwu") != nullptr; }, 3, "the selection"));
    runFor(0.5);
    tap(centreOf(findInScene("quyu_dongwu")));
    ASSERT_TRUE(runUntil([this] { return room() != nullptr; }, 2, "the fox room"));
    ASSERT_EQ(GameScene::_houseIndex, 6);
}

void FoxRoomTest::pastTheCard() {
    // The card drops in before its button is where it rests.
    runFor(0.6);
    ve::Node* close = findInScene("chahao_chahua_velmora");
    ASSERT_NE(close, nullptr);
    tap(centreOf(close));
    ASSERT_TRUE(runUntil([this] { return game()->getChildByTag(GameScene::TAG_INTERLUDE) == nullptr; }, 2, "the card gone"));
    ASSERT_TRUE(runUntil(
        [this] { return room()->getStage() == 1 && ui("saojixue")->getNumberOfRunningActions() == 0; }, 5,
        "the broom slid in"));
}

ve::Node* FoxRoomTest::openPhotoPanel() {
    if (!MenuLayer::XMenuSprite) return nullptr;
    tap(centreOf(MenuLayer::XMenuSprite));
    runFor(1.1);
    if (!MenuLayer::photoMenuSprite) return nullptr;
    tap(centreOf(MenuLayer::photoMenuSprite));
    frames(1);
    for (ve::Node* child : ve::Director::getInstance()->getRunningScene()->getChildren())
        if (dynamic_cast<PrintScreen*>(child)) return child;
    return nullptr;
}

void FoxRoomTest::closePhotoPanel(ve::Node* panel) {
    auto* photo = dynamic_cast<PrintScreen*>(panel);
    ASSERT_NE(photo, nullptr);
    tap(centreOf(photo->getCloseButton()));
    runFor(0.2);
}

const std::vector<ve::Vec2>& FoxRoomTest::sweepPoints() {
    // jixue5_1 first, where its shadow is not over it, so the shadow fades with it.
    static const std::vector<ve::Vec2> points = {{440, 455}, {100, 200}, {300, 150}, {600, 200}, {100, 380}, {600, 380}};
    return points;
}

ve::Vec2 FoxRoomTest::broomFingerFor(const ve::Vec2& patch) {
    // The broom sweeps half its 200-point picture plus 10 points below the finger.
    return patch + ve::Vec2(0, 110);
}

void FoxRoomTest::sweepSnow() {
    ve::Vec2 at = pickUp(ui("tiaozhou_dongwu"));
    for (const ve::Vec2& patch : sweepPoints()) {
        slide(at, broomFingerFor(patch));
        at = broomFingerFor(patch);
        frames(2);
    }
    ASSERT_TRUE(runUntil([this] { return room()->getStage() == 2; }, 8, "the scissors called in"));
    up(at);
    ASSERT_TRUE(runUntil([this] { return ui("jiandao_dongwu")->getNumberOfRunningActions() == 0; }, 2, "the scissors in"));
}

void FoxRoomTest::cutRopes(bool waitForSlots) {
    const ve::Vec2 at = pickUp(ui("jiandao_dongwu"));
    const ve::Vec2 cut(CUT_X, CUT_Y);
    slide(at, cut);
    // The scissors turn into the hand for 0.4 s before they can cut.
    runFor(0.45);
    move(cut + ve::Vec2(1, 1));
    frames(1);
    ASSERT_TRUE(runUntil([this] { return room()->getStage() == 3; }, 6, "the fire called in"));
    up(cut);
    if (waitForSlots)
        ASSERT_TRUE(runUntil([this] { return room()->getChildTouchMode() == 0; }, 4, "the slots blinked"));
}

void FoxRoomTest::layLogs() {
    ve::Node* slots = ui("shimu");
    ASSERT_NE(slots, nullptr);
    for (int i = 0; i < 9; ++i) {
        ve::Node* slot = slots->getChildren()[std::size_t(i)];
        dragTool(ui("muchai_dongwu"), {centreOf(slot)});
        ASSERT_EQ(room()->getLogCount(), i + 1);
        if (i < 8) runFor(1.05);
    }
    ASSERT_TRUE(runUntil([this] { return ui("dahuoshi2_dongwu")->getNumberOfRunningActions() == 0; }, 2, "the stones in"));
}

void FoxRoomTest::strikeStones() {
    ve::Vec2 at = centreOf(ui("dahuoshi2_dongwu"));
    // The fire stone is in the hand as soon as the finger is on it.
    down(at);
    frames(1);
    const ve::Vec2 strike(STRIKE_X, STRIKE_Y), away(300, 50);
    for (int i = 0; i < 5; ++i) {
        slide(at, strike);
        runFor(0.25);
        slide(strike, away);
        at = away;
    }
    up(at);
    ASSERT_TRUE(runUntil([this] { return room()->getStage() == 4; }, 6, "the dryer called in"));
    ASSERT_TRUE(runUntil([this] { return shown("chuiganmaofa") && ui("chuiganmaofa")->getNumberOfRunningActions() == 0; }, 3,
                         "the dryer in"));
}

void FoxRoomTest::dryFox() {
    ve::Vec2 at = pickUp(ui("chuifengtong1_dongwu"));
    const ve::Vec2 a(400, 500), b(300, 450);
    slide(at, a);
    for (int i = 0; i < 20 && room()->getStage() == 4; ++i) {
        slide(a, b, 10);
        slide(b, a, 10);
    }
    ASSERT_TRUE(runUntil([this] { return room()->getStage() == 5; }, 3, "the feeding called in"));
    up(a);
    ASSERT_TRUE(runUntil([this] { return ui("weishi")->getNumberOfRunningActions() == 0; }, 2, "the feeding group in"));
}

void FoxRoomTest::pourBoth(bool waterFirst) {
    for (const char* tool : waterFirst ? std::vector<const char*>{"reshuihu_dongwu", "naifen_dongwu"}
                                       : std::vector<const char*>{"naifen_dongwu", "reshuihu_dongwu"}) {
        ve::Node* node = ui("weishi")->getChildByName(tool);
        tap(centreOf(node));
        ASSERT_TRUE(room()->isPouring()) << tool;
        ASSERT_TRUE(runUntil([this] { return !room()->isPouring(); }, 5, std::string("the pour of ") + tool));
    }
    ASSERT_TRUE(room()->isMilkReady());
    runFor(1.05);
}

void FoxRoomTest::feedFox() {
    const ve::Vec2 at = pickUp(ui("naiping"));
    slide(at, ve::Vec2(FEED_X, FEED_Y));
    ASSERT_TRUE(runUntil([this] { return track(6) == "chidongxi"; }, 1, "drinking"));
    up(ve::Vec2(FEED_X, FEED_Y));
    ASSERT_TRUE(runUntil([this] { return track(11) == "xiaochixu"; }, 10, "the fox waving and smiling"));
}

} // namespace fox_room
