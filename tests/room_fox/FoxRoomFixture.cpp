/*
 * Plays the fox rescue by simulated touches and reads back what the room shows and sounds. Each
 * step looks its nodes up by name in the room that is up now, moves a held finger frame by frame,
 * then waits for the room's stage to change and for the next tool to stop moving. The steps build
 * on one another: card, snow, ropes, logs, stones, dryer, milk, feeding. A failed ASSERT returns
 * only from the step it is in, so callers check HasFatalFailure() before going on.
 */
#include "FoxRoomFixture.h"

#include "engine/scene/SkeletonAnimation.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/services/PrintScreen.h"

namespace fox_room {

// The finger must already be down. The first move is one step past `from` and the last lands
// exactly on `to`: from (400, 500) to (300, 450) in 10 steps moves (-10, -5) per frame.
void FoxRoomTest::slide(const ve::Vec2& from, const ve::Vec2& to, int steps, int finger) {
    for (int i = 1; i <= steps; ++i) {
        move(finger, from + (to - from) * (float(i) / float(steps)));
        frames(1);
    }
}

// Leaves the finger down and returns where it rests, so the caller can slide on from there and
// must lift it. For a null tool the test fails and no finger goes down.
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

// Null whenever the current room is not the fox room, which is how tests notice that it was left.
FoxMediator* FoxRoomTest::foxRoom() const { return dynamic_cast<FoxMediator*>(room()); }

ve::SkeletonAnimation* FoxRoomTest::fox() const { return foxRoom() ? foxRoom()->getFox() : nullptr; }

ve::Node* FoxRoomTest::ui(const std::string& name) const {
    FoxMediator* r = foxRoom();
    ve::Node* root = r ? r->getUINode() : nullptr;
    if (!root) return nullptr;
    // A direct child of the root wins over a node of the same name deeper in the tree.
    if (ve::Node* group = root->getChildByName(name)) return group;
    return root->findDescendantByName(name);
}

ve::Node* FoxRoomTest::snow(const std::string& name) const {
    FoxMediator* r = foxRoom();
    return r && r->getPlayerNode() ? r->getPlayerNode()->getChildByName(name) : nullptr;
}

// An empty track, a missing fox and a missing room all give "".
std::string FoxRoomTest::track(int index) const {
    ve::SkeletonAnimation* f = fox();
    ve::TrackEntry* entry = f ? f->getCurrent(index) : nullptr;
    return entry ? entry->animationName : "";
}

bool FoxRoomTest::shown(const std::string& uiName) const {
    ve::Node* node = ui(uiName);
    return node && node->isVisible();
}

std::vector<double> FoxRoomTest::audioTimes(const std::string& op, const std::string& file) const {
    std::vector<double> times;
    // An empty `file` matches every event of that op.
    for (const auto& line : events("audio", "op", op))
        if (file.empty() || line.value("file", "") == file) times.push_back(line["t"].get<double>());
    return times;
}

ve::RecordingAudioEngine::EffectState FoxRoomTest::dryerSoundState() const {
    unsigned id = 0;
    // Later calls overwrite the id, so the state is that of the last looping dryer sound started.
    for (const auto& call : audio.calls())
        if (call.op == "playEffect" && call.file == "chuifengji.mp3" && call.loop) id = call.id;
    return audio.effectState(id);
}

// ---- getting there ----

void FoxRoomTest::visitBackground(double seconds) {
    background();
    runFor(seconds);
    foreground();
    frames(1);
}

void FoxRoomTest::toTheCard() {
    ASSERT_TRUE(launch());
    launchToSelection();
    // launchToSelection() may have failed inside, which does not stop this function by itself.
    if (HasFatalFailure()) return;
    chooseArea(4);
    ASSERT_NE(foxRoom(), nullptr);
    ASSERT_EQ(GameScene::_houseIndex, 6);
}

void FoxRoomTest::pastTheCard() {
    closeCard();
    if (HasFatalFailure()) return;
    // The stage alone is not enough: pickUp() reads the tool's centre once, so a broom still
    // sliding would be missed.
    ASSERT_TRUE(waitUntil(
        [this] { return foxRoom()->getStage() == 1 && ui("saojixue")->getNumberOfRunningActions() == 0; }, 5,
        "the broom slid in"));
}

ve::Node* FoxRoomTest::openPhotoPanel() {
    openMenu();
    if (!MenuLayer::photoMenuSprite) return nullptr;
    tapNode(MenuLayer::photoMenuSprite);
    frames(1);
    return panel();
}

void FoxRoomTest::closePhotoPanel() {
    PrintScreen* photo = panel();
    ASSERT_NE(photo, nullptr);
    tapNode(photo->getCloseButton());
    runFor(0.2);
}

// These are points on the snow, not finger positions; broomFingerFor() converts them. Tests also
// pick points by index, so reordering them changes what those tests sweep.
const std::vector<ve::Vec2>& FoxRoomTest::sweepPoints() {
    // jixue5_1 first, where its shadow is not over it, so the shadow fades with it.
    static const std::vector<ve::Vec2> points = {{440, 455}, {100, 200}, {300, 150}, {600, 200}, {100, 380}, {600, 380}};
    return points;
}

// For the patch point (440, 455) the finger goes to (440, 565).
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
    // The finger stays down until the last patch has faded and the stage changes; letting go early
    // is a separate case with its own test.
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 2; }, 8, "the scissors called in"));
    up(at);
    ASSERT_TRUE(waitUntil([this] { return ui("jiandao_dongwu")->getNumberOfRunningActions() == 0; }, 2, "the scissors in"));
}

void FoxRoomTest::cutRopes(bool waitForSlots) {
    const ve::Vec2 at = pickUp(ui("jiandao_dongwu"));
    const ve::Vec2 cut(CUT_X, CUT_Y);
    slide(at, cut);
    // The scissors turn into the hand for 0.4 s before they can cut.
    runFor(0.45);
    // The finger has stood still since the slide ended, so this one-point nudge gives the room a
    // touch move after the turn is over.
    move(cut + ve::Vec2(1, 1));
    frames(1);
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 3; }, 6, "the fire called in"));
    up(cut);
    // Without this wait the function returns as soon as stage 3 begins, when the room may still
    // refuse tools.
    if (waitForSlots)
        ASSERT_TRUE(waitUntil([this] { return foxRoom()->getChildTouchMode() == 0; }, 4, "the slots blinked"));
}

void FoxRoomTest::layLogs() {
    ve::Node* slots = ui("shimu");
    ASSERT_NE(slots, nullptr);
    for (int i = 0; i < 9; ++i) {
        ve::Node* slot = slots->getChildren()[std::size_t(i)];
        dragTool(ui("muchai_dongwu"), {centreOf(slot)});
        // The count must rise with the drop itself, so a log that misses its slot fails here and
        // not at the end.
        ASSERT_EQ(foxRoom()->getLogCount(), i + 1);
        if (i < 8) runFor(1.05);
    }
    ASSERT_TRUE(waitUntil([this] { return ui("dahuoshi2_dongwu")->getNumberOfRunningActions() == 0; }, 2, "the stones in"));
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
        // Moving away after each strike makes the next one a fresh arrival at the strike point.
        slide(strike, away);
        at = away;
    }
    up(at);
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 4; }, 6, "the dryer called in"));
    // A group still hidden may have no running actions either, so it must be both shown and at
    // rest.
    ASSERT_TRUE(waitUntil([this] { return shown("chuiganmaofa") && ui("chuiganmaofa")->getNumberOfRunningActions() == 0; }, 3,
                         "the dryer in"));
}

void FoxRoomTest::dryFox() {
    ve::Vec2 at = pickUp(ui("chuifengtong1_dongwu"));
    const ve::Vec2 a(400, 500), b(300, 450);
    slide(at, a);
    // At most 20 rounds of 20 frames, ending early once the stage moves on. Each round ends at
    // `a`, where the finger is later lifted.
    for (int i = 0; i < 20 && foxRoom()->getStage() == 4; ++i) {
        slide(a, b, 10);
        slide(b, a, 10);
    }
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 5; }, 3, "the feeding called in"));
    up(a);
    ASSERT_TRUE(waitUntil([this] { return ui("weishi")->getNumberOfRunningActions() == 0; }, 2, "the feeding group in"));
}

void FoxRoomTest::pourBoth(bool waterFirst) {
    for (const char* tool : waterFirst ? std::vector<const char*>{"reshuihu_dongwu", "naifen_dongwu"}
                                       : std::vector<const char*>{"naifen_dongwu", "reshuihu_dongwu"}) {
        ve::Node* node = ui("weishi")->getChildByName(tool);
        press(centreOf(node));
        // The pour has to begin with the tap itself, and the second tool is tapped only after the
        // first pour has ended.
        ASSERT_TRUE(foxRoom()->isPouring()) << tool;
        ASSERT_TRUE(waitUntil([this] { return !foxRoom()->isPouring(); }, 5, std::string("the pour of ") + tool));
    }
    ASSERT_TRUE(foxRoom()->isMilkReady());
    runFor(1.05);
}

void FoxRoomTest::feedFox() {
    const ve::Vec2 at = pickUp(ui("naiping"));
    slide(at, ve::Vec2(FEED_X, FEED_Y));
    // The bottle is held at the fox's head until drinking starts on track 6; only then is the
    // finger lifted, and the rest plays without a touch.
    ASSERT_TRUE(waitUntil([this] { return track(6) == "chidongxi"; }, 1, "drinking"));
    up(ve::Vec2(FEED_X, FEED_Y));
    ASSERT_TRUE(waitUntil([this] { return track(11) == "xiaochixu"; }, 10, "the fox waving and smiling"));
}

} // namespace fox_room
