/*
 * Turns each stage of the fox room into a scripted run of touches, using the session for input and
 * the room's stage number, running actions and animation tracks to tell when to go on. The stage
 * methods must be called in the room's order, since one ends by waiting for what the next one
 * picks up. State lives in the session and the room, and nodes are looked up by name when needed.
 * A fatal assertion leaves just the method it stands in, so callers check HasFatalFailure before
 * going on. finishFromHere reads how far the room has got and plays what remains.
 */
#include "FoxPlayer.h"

#include <gtest/gtest.h>

#include "engine/scene/SkeletonAnimation.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/app/PrintScreen.h"

namespace fox_room {

void FoxPlayer::slide(const ve::Vec2& from, const ve::Vec2& to, int steps, int finger) {
    // Counting from 1 leaves out `from`, where the finger already is, and makes the last move land
    // exactly on `to`. With 8 steps from x = 0 to x = 80 the moves go to 10, 20 and so on up to
    // 80.
    for (int i = 1; i <= steps; ++i) {
        _game.move(finger, from + (to - from) * (float(i) / float(steps)));
        _game.frames(1);
    }
}

// The finger is still down on return, so the caller has to lift it, and the returned point is
// where the next slide starts. A null tool is a non-fatal failure that puts no finger down and
// returns a default point.
ve::Vec2 FoxPlayer::pickUp(ve::Node* tool) {
    EXPECT_NE(tool, nullptr);
    if (!tool) return {};
    const ve::Vec2 at = support::GameSession::centreOf(tool);
    _game.down(at);
    _game.runFor(0.35);
    return at;
}

void FoxPlayer::dragTool(ve::Node* tool, const std::vector<ve::Vec2>& path) {
    // `at` follows the finger, so each leg starts where the last one ended. An empty path lifts
    // the finger where the tool was picked up.
    ve::Vec2 at = pickUp(tool);
    for (const ve::Vec2& p : path) {
        slide(at, p);
        at = p;
    }
    _game.up(at);
    _game.frames(1);
}

FoxMediator* FoxPlayer::foxRoom() const { return dynamic_cast<FoxMediator*>(_game.room()); }

ve::SkeletonAnimation* FoxPlayer::fox() const { return foxRoom() ? foxRoom()->getFox() : nullptr; }

ve::Node* FoxPlayer::ui(const std::string& name) const {
    FoxMediator* r = foxRoom();
    ve::Node* root = r ? r->getUINode() : nullptr;
    if (!root) return nullptr;
    // A direct child wins over a deeper node of the same name; the full search runs only when no
    // group matches.
    if (ve::Node* group = root->getChildByName(name)) return group;
    return root->findDescendantByName(name);
}

ve::Node* FoxPlayer::snow(const std::string& name) const {
    FoxMediator* r = foxRoom();
    return r && r->getPlayerNode() ? r->getPlayerNode()->getChildByName(name) : nullptr;
}

// No room, no fox and an idle track all give "", so an empty result does not by itself show that
// the fox exists.
std::string FoxPlayer::track(int index) const {
    ve::SkeletonAnimation* f = fox();
    ve::TrackEntry* entry = f ? f->getCurrent(index) : nullptr;
    return entry ? entry->animationName : "";
}

bool FoxPlayer::shown(const std::string& uiName) const {
    ve::Node* node = ui(uiName);
    // A name that is not found counts as not shown, the same as a hidden node.
    return node && node->isVisible();
}

std::vector<double> FoxPlayer::audioTimes(const std::string& op, const std::string& file) const {
    std::vector<double> times;
    for (const auto& line : _game.events("audio", "op", op))
        if (file.empty() || line.value("file", "") == file) times.push_back(line["t"].get<double>());
    return times;
}

ve::RecordingAudioEngine::EffectState FoxPlayer::dryerSoundState() const {
    unsigned id = 0;
    // Later matches overwrite earlier ones, so the id of the latest looped play remains; with no
    // match it stays 0.
    for (const auto& call : _game.audio.calls())
        if (call.op == "playEffect" && call.file == "chuifengji.mp3" && call.loop) id = call.id;
    return _game.audio.effectState(id);
}

// ---- getting there ----

void FoxPlayer::visitBackground(double seconds) {
    _game.background();
    _game.runFor(seconds);
    _game.foreground();
    _game.frames(1);
}

void FoxPlayer::enterFoxRoom() {
    toTheCard();
    if (!testing::Test::HasFatalFailure()) pastTheCard();
}

void FoxPlayer::toTheCard() {
    ASSERT_TRUE(_game.launch());
    _game.launchToSelection();
    if (testing::Test::HasFatalFailure()) return;
    _game.chooseArea(4);
    ASSERT_NE(foxRoom(), nullptr);
    // Area 4 of the selection is house index 6, the number finishFromHere passes to enterRoom.
    ASSERT_EQ(GameScene::_houseIndex, 6);
}

void FoxPlayer::pastTheCard() {
    _game.closeCard();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(_game.waitUntil(
        [this] { return foxRoom()->getStage() == 1 && ui("saojixue")->getNumberOfRunningActions() == 0; }, 5,
        "the broom slid in"));
}

ve::Node* FoxPlayer::openPhotoPanel() {
    _game.openMenu();
    // The photo entry exists only if the menu really opened; without it there is nothing to tap
    // and the caller gets null.
    if (!MenuLayer::photoMenuSprite) return nullptr;
    _game.tapNode(MenuLayer::photoMenuSprite);
    _game.frames(1);
    return _game.panel();
}

void FoxPlayer::closePhotoPanel() {
    PrintScreen* photo = _game.panel();
    ASSERT_NE(photo, nullptr);
    _game.tapNode(photo->getCloseButton());
    _game.runFor(0.2);
}

const std::vector<ve::Vec2>& FoxPlayer::sweepPoints() {
    // jixue5_1 first, where its shadow is not over it, so the shadow fades with it.
    static const std::vector<ve::Vec2> points = {{440, 455}, {100, 200}, {300, 150}, {600, 200}, {100, 380}, {600, 380}};
    return points;
}

ve::Vec2 FoxPlayer::broomFingerFor(const ve::Vec2& patch) {
    // The broom sweeps half its 200-point picture plus 10 points below the finger.
    return patch + ve::Vec2(0, 110);
}

void FoxPlayer::sweepSnow() {
    ve::Vec2 at = pickUp(ui("tiaozhou_dongwu"));
    for (const ve::Vec2& patch : sweepPoints()) {
        slide(at, broomFingerFor(patch));
        at = broomFingerFor(patch);
        _game.frames(2);
    }
    // The finger stays down until the scissors are called in, and only then is the broom let go.
    // The second wait lets the scissors stop moving, so that the next pick-up aims at their
    // resting place.
    ASSERT_TRUE(_game.waitUntil([this] { return foxRoom()->getStage() == 2; }, 8, "the scissors called in"));
    _game.up(at);
    ASSERT_TRUE(_game.waitUntil([this] { return ui("jiandao_dongwu")->getNumberOfRunningActions() == 0; }, 2, "the scissors in"));
}

void FoxPlayer::cutRopes(bool waitForSlots) {
    const ve::Vec2 at = pickUp(ui("jiandao_dongwu"));
    const ve::Vec2 cut(CUT_X, CUT_Y);
    slide(at, cut);
    // The scissors turn into the hand for 0.4 s before they can cut.
    _game.runFor(0.45);
    // The finger has been still since it reached the rope, so this one-point move gives the room a
    // fresh touch once the change to the hand is over.
    _game.move(cut + ve::Vec2(1, 1));
    _game.frames(1);
    ASSERT_TRUE(_game.waitUntil([this] { return foxRoom()->getStage() == 3; }, 6, "the fire called in"));
    _game.up(cut);
    // Without this wait the method returns while touch mode may still be 1, when tools cannot be
    // picked up. The slide and the blinking take about 2.8 s together, within the 4 s limit.
    if (waitForSlots) {
        ASSERT_TRUE(_game.waitUntil([this] { return foxRoom()->getChildTouchMode() == 0; }, 4, "the slots blinked"));
    }
}

void FoxPlayer::layLogs(const std::function<void(int logs)>& afterEach) {
    ve::Node* slots = ui("shimu");
    ASSERT_NE(slots, nullptr);
    for (ve::Node* slot : slots->getChildren()) {
        // Full opacity marks a slot that already holds a log, so a half-built fire is carried on
        // from where it stands.
        if (slot->getOpacity() == 255) continue;
        const int before = foxRoom()->getLogCount();
        // After a log is laid the pile takes time to come back, and a pick-up before that would
        // find no pile to hold.
        ASSERT_TRUE(_game.waitUntil([this] { return shown("muchai_dongwu") && ui("muchai_dongwu")->getOpacity() == 255; },
                                    2, "the pile back"));
        dragTool(ui("muchai_dongwu"), {support::GameSession::centreOf(slot)});
        ASSERT_EQ(foxRoom()->getLogCount(), before + 1) << slot->getName();
        if (afterEach) afterEach(before + 1);
        // A fatal failure inside `afterEach` leaves only the callback, so it has to be caught here
        // to stop the loop.
        if (testing::Test::HasFatalFailure()) return;
    }
    ASSERT_TRUE(_game.waitUntil([this] { return ui("dahuoshi2_dongwu")->getNumberOfRunningActions() == 0; }, 2, "the stones in"));
}

void FoxPlayer::strikeStones() {
    ve::Vec2 at = support::GameSession::centreOf(ui("dahuoshi2_dongwu"));
    // The fire stone is in the hand as soon as the finger is on it.
    _game.down(at);
    _game.frames(1);
    const ve::Vec2 strike(STRIKE_X, STRIKE_Y), away(300, 50);
    for (int i = 0; i < 5; ++i) {
        slide(at, strike);
        // The pause lets the bar finish filling. A strike made during a fill throws sparks only,
        // and five counted strikes are needed to end the stage.
        _game.runFor(0.25);
        slide(strike, away);
        at = away;
    }
    _game.up(at);
    ASSERT_TRUE(_game.waitUntil([this] { return foxRoom()->getStage() == 4; }, 6, "the dryer called in"));
    // A hidden group has no running actions either, so visibility is checked along with stillness.
    ASSERT_TRUE(_game.waitUntil([this] { return shown("chuiganmaofa") && ui("chuiganmaofa")->getNumberOfRunningActions() == 0; }, 3,
                         "the dryer in"));
}

void FoxPlayer::dryFox() {
    ve::Vec2 at = pickUp(ui("chuifengtong1_dongwu"));
    const ve::Vec2 a(400, 500), b(300, 450);
    slide(at, a);
    // The stage is tested between round trips, so the finger is back at `a` when the loop ends. A
    // trip takes 20 frames, which caps the drying at 400 frames, or about 6.7 s.
    for (int i = 0; i < 20 && foxRoom()->getStage() == 4; ++i) {
        slide(a, b, 10);
        slide(b, a, 10);
    }
    ASSERT_TRUE(_game.waitUntil([this] { return foxRoom()->getStage() == 5; }, 3, "the feeding called in"));
    _game.up(a);
    ASSERT_TRUE(_game.waitUntil([this] { return ui("weishi")->getNumberOfRunningActions() == 0; }, 2, "the feeding group in"));
}

void FoxPlayer::pourBoth(bool waterFirst) {
    for (const char* tool : waterFirst ? std::vector<const char*>{"reshuihu_dongwu", "naifen_dongwu"}
                                       : std::vector<const char*>{"naifen_dongwu", "reshuihu_dongwu"}) {
        ve::Node* node = ui("weishi")->getChildByName(tool);
        _game.press(support::GameSession::centreOf(node));
        // The pour must have started by the time the press returns; otherwise the wait below would
        // pass at once without any pour.
        ASSERT_TRUE(foxRoom()->isPouring()) << tool;
        ASSERT_TRUE(_game.waitUntil([this] { return !foxRoom()->isPouring(); }, 5, std::string("the pour of ") + tool));
    }
    ASSERT_TRUE(foxRoom()->isMilkReady());
    _game.runFor(1.05);
}

void FoxPlayer::expectMilkInBottle() {
    ve::Node* bottle = ui("naiping");
    ASSERT_NE(bottle, nullptr);
    EXPECT_TRUE(bottle->getChildByName("nai_pingnei_dongwu")->isVisible());
    // Opacity is checked besides visibility, so milk that is still fading in does not pass.
    EXPECT_EQ(bottle->getChildByName("nai_pingnei_dongwu")->getOpacity(), 255);
    for (const char* gone : {"naifen_pingnei_dongwu", "shui1_1_pingnei_dongwu", "shui1_2_pingnei_dongwu"})
        EXPECT_FALSE(bottle->getChildByName(gone)->isVisible()) << gone;
    EXPECT_FLOAT_EQ(bottle->getChildByName("naiping1_3_dongwu")->getRotation(), 0);
}

void FoxPlayer::feedFox() {
    const ve::Vec2 at = pickUp(ui("naiping"));
    slide(at, ve::Vec2(FEED_X, FEED_Y));
    // The finger holds the bottle at the head until drinking has begun, and is lifted only then.
    ASSERT_TRUE(_game.waitUntil([this] { return track(6) == "chidongxi"; }, 1, "drinking"));
    _game.up(ve::Vec2(FEED_X, FEED_Y));
    ASSERT_TRUE(_game.waitUntil([this] { return track(11) == "xiaochixu"; }, 10, "the fox waving and smiling"));
}

void FoxPlayer::finishFromHere() {
    // Back in the room with nothing over it and no gesture under way.
    if (_game.panel()) closePhotoPanel();
    ASSERT_TRUE(_game.enterRoom(6)) << _game.describe();
    if (MenuLayer* menu = _game.game()->getMenuLayer(); menu && menu->isMenuOpen() && MenuLayer::_XMenuSprite) {
        _game.tapNode(MenuLayer::_XMenuSprite);
        _game.runFor(0.5);
    }
    // Fetched after enterRoom, which may have had to enter the room anew; the pointer is then used
    // to the end, so the room must not be left from here on.
    FoxMediator* room = foxRoom();
    ASSERT_NE(room, nullptr);
    // Both targets have to be clear, as a tool flying back after a release still counts as a
    // gesture under way.
    auto idle = [this] {
        FoxMediator* r = foxRoom();
        return r && !r->getDropTargetNode() && !r->getClickTargetNode();
    };
    auto settled = [this](const char* group) {
        ve::Node* node = ui(group);
        return node && node->isVisible() && node->getNumberOfRunningActions() == 0;
    };
    ASSERT_TRUE(_game.waitUntil(idle, 4, "no gesture under way"));

    ASSERT_TRUE(_game.waitUntil([&] { return room->getStage() >= 1 && settled("saojixue"); }, 6, "the broom in"));
    if (room->getStage() == 1) {
        bool snowLeft = false;
        for (ve::Node* patch : room->getPlayerNode()->getChildren()) snowLeft = snowLeft || patch->isVisible();
        // With the snow gone or the broom out of view the sweeping is already done, and only the
        // wait for the next stage remains.
        if (snowLeft && shown("tiaozhou_dongwu")) sweepSnow();
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(_game.waitUntil([&] { return room->getStage() >= 2; }, 8, "the scissors called in"));
    }
    ASSERT_TRUE(_game.waitUntil([&] { return idle() && ui("jiandao_dongwu")->getNumberOfRunningActions() == 0; }, 4,
                                "the scissors in"));
    if (room->getStage() == 2) {
        // The wait for the slots is left to the check below, which also serves a room that was
        // already at the fire stage.
        if (room->getRopeCuts() == 0 && shown("jiandao_dongwu")) cutRopes(false);
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(_game.waitUntil([&] { return room->getStage() >= 3; }, 8, "the fire called in"));
    }
    ASSERT_TRUE(_game.waitUntil([&] { return idle() && room->getChildTouchMode() == 0; }, 5, "the slots blinked"));
    if (room->getStage() == 3) {
        if (room->getLogCount() < 9) layLogs();
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(_game.waitUntil(idle, 4, "the last log down"));
        if (room->getStrikeCount() < 5) strikeStones();
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(_game.waitUntil([&] { return room->getStage() >= 4; }, 8, "the dryer called in"));
    }
    // Past stage 4 the dryer group is no longer waited for, since its work is done.
    ASSERT_TRUE(_game.waitUntil([&] { return idle() && (room->getStage() > 4 || settled("chuiganmaofa")); }, 4, "the dryer in"));
    if (room->getStage() == 4) dryFox();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(_game.waitUntil([&] { return idle() && room->getStage() >= 5 && ui("weishi")->getNumberOfRunningActions() == 0; },
                                5, "the feeding group in"));
    for (const char* tool : {"naifen_dongwu", "reshuihu_dongwu"}) {
        ASSERT_TRUE(_game.waitUntil([&] { return !room->isPouring(); }, 5, "a pour"));
        ve::Node* node = ui("weishi")->getChildByName(tool);
        // Only a tool still in view is pressed, so this also works after one or both pours, where
        // pourBoth would expect two new ones.
        if (node->isVisible()) _game.press(support::GameSession::centreOf(node));
    }
    ASSERT_TRUE(_game.waitUntil([&] { return room->isMilkReady() && !room->isPouring(); }, 6, "the milk"));
    _game.runFor(1.05);
    // An animation on any of tracks 6 to 8 means the feeding has already begun, so only its end is
    // waited for.
    if (track(6).empty() && track(7).empty() && track(8).empty()) feedFox();
    ASSERT_TRUE(_game.waitUntil([this] { return track(11) == "xiaochixu"; }, 10, "the fox waving and smiling"));
}

} // namespace fox_room
