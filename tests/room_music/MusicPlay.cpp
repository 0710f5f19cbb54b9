/*
 * Plays the room by sending touches to a running session and letting simulated time pass, then
 * reading the live scene to see what came of them. Each repair step picks a tool up, carries it to
 * its target and waits on the room's own counters and on nodes coming to rest. The steps lean on
 * the state the one before left behind, so they work only in the order repairEverything chains
 * them. Nodes are looked up by name again at each use, so positions are those drawn at that
 * moment.
 */
#include "room_music/MusicPlay.h"

#include <sstream>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScene.h"
#include "game/app/StartScene.h"
#include "game/rooms/music/MusicMediator.h"

namespace music_test {

// Both members are references into the session, so the session must outlive this object.
MusicPlay::MusicPlay(support::GameSession& session) : audio(session.audio), _session(session) {}

void MusicPlay::tap(const ve::Vec2& p) {
    down(p);
    runFor(FRAME);
    up(p);
    runFor(FRAME);
}

void MusicPlay::press(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    down(from);
    runFor(FRAME);
    slide(from, to, steps);
}

void MusicPlay::slide(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    // Counting from 1 skips `from`, where the finger already is, and ends on `to`: 60 points in 6
    // steps gives moves at 10, 20 and so on to 60.
    for (int i = 1; i <= steps; ++i) {
        move(from + (to - from) * (float(i) / float(steps)));
        runFor(FRAME);
    }
}

ve::Node* MusicPlay::find(const std::string& path) const {
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    std::istringstream parts(path);
    std::string name;
    std::getline(parts, name, '/');
    // Only the first name is searched for at any depth; each later one must be a direct child of
    // the node before it. A name that is not found ends the walk with null.
    ve::Node* node = scene ? scene->findDescendantByName(name) : nullptr;
    while (node && std::getline(parts, name, '/')) node = node->getChildByName(name);
    return node;
}

int MusicPlay::house() const { return GameScene::_houseIndex; }

MusicMediator* MusicPlay::room() const {
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    // The mediator is looked for only under the scene's first child, so another scene, or one with
    // no children yet, gives null. Waits can therefore poll this during a scene change.
    if (!scene || scene->getChildren().empty()) return nullptr;
    ve::Node* layer = scene->getChildren().front();
    return dynamic_cast<MusicMediator*>(layer->getChildByTag(GameScene::TAG_MEDIATOR));
}

bool MusicPlay::trayResting(ve::Node* board) {
    // A missing board counts as not resting, which keeps a wait going until the tray exists.
    if (!board || board->getNumberOfRunningActions() > 0) return false;
    for (ve::Node* group : board->getParent()->getChildren())
        if (group->getNumberOfRunningActions() > 0) return false;
    return true;
}

void MusicPlay::reachCard() {
    if (!_session.launched()) {
        ASSERT_TRUE(_session.launch("768x1024", 5));
    }
    ASSERT_TRUE(_session.enterRoom(4)) << _session.describe();
    runFor(0.3);
    tap(centreOf(find("quyu_yueqi")));
    // Both are needed: closeCard taps the card, and later steps need the room.
    ASSERT_TRUE(runUntil([&] { return room() && find("chahao_chahua_velmora"); }, 3, "the room behind its card"));
}

void MusicPlay::closeCard() {
    // The card drops in for 0.4 s before its button rests where it is drawn.
    runFor(0.5);
    ASSERT_NE(find("chahao_chahua_velmora"), nullptr);
    tap(centreOf(find("chahao_chahua_velmora")));
    ASSERT_TRUE(runUntil([&] { return !find("chahao_chahua_velmora"); }, 3, "the card to go"));
}

void MusicPlay::enterRoom() {
    ASSERT_NO_FATAL_FAILURE(reachCard());
    ASSERT_NO_FATAL_FAILURE(closeCard());
    // Stillness alone is not enough for the drum kit, which also has no running action while it
    // waits off screen. Position 0 shows that its slide in has happened.
    ASSERT_TRUE(runUntil([&] { return trayResting(find("tuopan_yueqi")) && find("jiazigu")->getNumberOfRunningActions() == 0 &&
                                      find("jiazigu")->getPositionX() == 0; },
                         4, "the opening show"));
}

ve::Vec2 MusicPlay::nozzleOn(int spot) const {
    const ve::Node* node = find("jiaoshui/jiaoshui_dian" + std::to_string(spot) + "_yueqi");
    // The finger goes 125 points right of and 125 below the spot: a spot centred at (300, 500)
    // needs the finger at (425, 375).
    return centreOf(node) + ve::Vec2(125, -125);
}

ve::Vec2 MusicPlay::pickUp(const std::string& tool) {
    ve::Node* node = find(tool);
    // The fatal ASSERT macros cannot be used in a function that returns a value, so a failure is
    // recorded here and the caller carries on.
    EXPECT_TRUE(node && shown(node)) << tool << " is not on the tray";
    if (!node) return {};
    // Pulled up by more than the pick-up distance.
    const ve::Vec2 from = centreOf(node);
    press(from, from + ve::Vec2(0, 60), 6);
    EXPECT_NE(room()->getDropIcon(), nullptr) << tool << " was not picked up";
    // This is where the finger now is; the next slide must start from it, or the drag would jump.
    return from + ve::Vec2(0, 60);
}

void MusicPlay::carry(const ve::Vec2& from, const ve::Vec2& to) {
    slide(from, to, 20);
    up(to);
    runFor(FRAME);
}

void MusicPlay::fitDrumSkin() {
    // Picked up in a statement of its own, because the grab offset below must be read while the
    // tool is held and C++ does not fix the order in which arguments are evaluated.
    const ve::Vec2 at = pickUp("gu_yueqi");
    // The icon hangs at the grab offset from the finger; the snap needs the icon over the broken skin.
    carry(at, centreOf(find("gu_posun_yueqi")) + room()->getGrabOffset());
    // The step count alone could be reached with the tray still moving, and the next pickUp would
    // then aim at a moving tool.
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 1 && trayResting(find("tuopan_yueqi")); }, 3, "the pedal's tray"));
}

void MusicPlay::fitPedal() {
    const ve::Vec2 at = pickUp("jiaota_yueqi");
    carry(at, centreOf(find("jiaota_huai_yueqi")) + room()->getGrabOffset());
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 2 && trayResting(find("tuopan_yueqi")); }, 3, "the hammer's tray"));
}

void MusicPlay::placeHammer() {
    const ve::Vec2 at = pickUp("chuizi/chuizi_yueqi");
    // The hammer is carried with no offset: the finger is where the icon is.
    ve::Node* cymbal = find("dadiaocha1_1_yueqi");
    // The target is the cymbal's anchor point in world coordinates, not the centre of its box.
    carry(at, cymbal->convertToWorldSpace(cymbal->getAnchorPointInPoints()));
    ASSERT_TRUE(runUntil([&] { return room()->getChildTouchMode() == 1; }, 2, "the hammer on the cymbal"));
}

void MusicPlay::tapHammer() {
    ve::Node* holder = room()->getPlayerNode()->getChildByTag(MusicMediator::TAG_HAMMER_HOLDER);
    ASSERT_NE(holder, nullptr);
    ve::Node* hammer = holder->getChildByName("chuizi_yueqi");
    ASSERT_NE(hammer, nullptr);
    tap(centreOf(hammer));
}

void MusicPlay::beatCymbal() {
    for (int k = 0; k < 3; ++k) {
        tapHammer();
        // The first tap waits for hammer step 1, the third for step 3, so no tap is sent before
        // the last one has counted.
        const int after = k + 1;
        ASSERT_TRUE(runUntil([&] { return room()->getHammerStep() == after; }, 4, "a hammer tap"));
    }
    ASSERT_TRUE(runUntil([&] { return room()->getAnniuSprite() && room()->getAnniuSprite()->getNumberOfRunningActions() == 0; },
                         2, "the done button"));
}

void MusicPlay::tapDoneButton() {
    ASSERT_NE(room()->getChildByTag(MusicMediator::TAG_DONE_BUTTON), nullptr);
    tap(centreOf(room()->getChildByTag(MusicMediator::TAG_DONE_BUTTON)));
}

void MusicPlay::parkDrums() {
    tapDoneButton();
    // The guitar must be still too, since fitString works out its drop point from where nodes are
    // drawn.
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 4 && trayResting(find("tuopan_yueqi")) &&
                                      find("jita")->getNumberOfRunningActions() == 0; },
                         5, "the string's tray"));
}

void MusicPlay::fitString() {
    const ve::Vec2 at = pickUp("xian/xian_yueqi");
    // The string is tried 80 points left of the finger.
    carry(at, centreOf(find("duanxian_yueqi")) + ve::Vec2(80, 0));
    // Checked straight after the release, so a string that did not take is told apart from a slow
    // close-up.
    ASSERT_TRUE(room()->musicStringPlayable());
    ASSERT_TRUE(runUntil([&] { return find("jita")->getNumberOfRunningActions() == 0; }, 2, "the guitar's close-up"));
}

// Does not wait for the pluck to count, so a caller can stop while it is still playing.
void MusicPlay::pluck() { tap(centreOf(find("xiaozhudonghua1_yueqi"))); }

void MusicPlay::pluckTwice() {
    for (int k = 1; k <= 2; ++k) {
        pluck();
        ASSERT_TRUE(runUntil([&] { return room()->getPluckCount() == k; }, 3, "a pluck"));
    }
    ASSERT_TRUE(runUntil([&] { return room()->getStep() == 5 && trayResting(find("tuopan_yueqi")); }, 7, "the glue's tray"));
}

ve::Vec2 MusicPlay::takeGlue() {
    const ve::Vec2 at = pickUp("jiao/jiaoshui1_yueqi");
    // Off the guitar, out of reach of every spot, while the close-up runs.
    const ve::Vec2 wait(700, 900);
    slide(at, wait, 6);
    // Nozzle points are computed from the spots' drawn positions, so the guitar has to stop moving
    // before glueOver starts.
    runUntil([&] { return find("jita")->getNumberOfRunningActions() == 0; }, 2, "the glue's close-up");
    return wait;
}

ve::Vec2 MusicPlay::glueOver(ve::Vec2 finger, const std::vector<int>& spots) {
    for (int spot : spots) {
        // Each slide starts where the last ended, keeping one unbroken drag. With no spots the
        // finger stays where it was, still down.
        const ve::Vec2 to = nozzleOn(spot);
        slide(finger, to, 8);
        finger = to;
    }
    return finger;
}

void MusicPlay::glueSixSpots() {
    const ve::Vec2 finger = glueOver(takeGlue(), {1, 2, 3, 4, 5, 6});
    // The sixth count, two seconds after the last spot, ends the drag under the finger.
    ASSERT_TRUE(runUntil([&] { return room()->getGlueCount() == 6; }, 3, "the sixth count"));
    // Sent although the drag is over, so that the press from pickUp gets its release before the
    // next gesture.
    up(finger);
    runFor(FRAME);
}

void MusicPlay::glueAll() {
    ASSERT_NO_FATAL_FAILURE(glueSixSpots());
    // Touch mode 2 comes later than the sixth count, which is why glueSixSpots can end with the
    // guitar still close up.
    ASSERT_TRUE(runUntil([&] { return room()->getChildTouchMode() == 2; }, 4, "the guitar back from its close-up"));
}

void MusicPlay::parkGuitar() {
    tapDoneButton();
    ASSERT_TRUE(runUntil([&] { return find("jita")->getNumberOfRunningActions() == 0; }, 2, "the guitar parked"));
}

void MusicPlay::repairToTheStrings() {
    // A failed ASSERT returns only from the function it stands in. The wrapper on each call passes
    // the stop upwards, so later steps do not run on a room that is not ready for them.
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ASSERT_NO_FATAL_FAILURE(fitDrumSkin());
    ASSERT_NO_FATAL_FAILURE(fitPedal());
    ASSERT_NO_FATAL_FAILURE(placeHammer());
    ASSERT_NO_FATAL_FAILURE(beatCymbal());
    ASSERT_NO_FATAL_FAILURE(parkDrums());
    ASSERT_NO_FATAL_FAILURE(fitString());
}

void MusicPlay::repairToTheGlue() {
    ASSERT_NO_FATAL_FAILURE(repairToTheStrings());
    ASSERT_NO_FATAL_FAILURE(pluckTwice());
}

void MusicPlay::repairEverything() {
    ASSERT_NO_FATAL_FAILURE(repairToTheGlue());
    ASSERT_NO_FATAL_FAILURE(glueAll());
}

void MusicPlay::expectAt(const ve::Node* node, float x, float y, float scale, const char* what) {
    // Fatal, because the lines below dereference the node. Positions may differ by half a point,
    // the scale by 0.001.
    ASSERT_NE(node, nullptr) << what;
    EXPECT_NEAR(node->getPositionX(), x, 0.5f) << what;
    EXPECT_NEAR(node->getPositionY(), y, 0.5f) << what;
    EXPECT_NEAR(node->getScale(), scale, 0.001f) << what;
}

std::vector<Heard> MusicPlay::heard() const {
    std::vector<Heard> out;
    for (const auto& event : _session.events("audio"))
        out.push_back({event.value("t", 0.0), event.value("op", ""), event.value("file", "")});
    return out;
}

std::vector<double> MusicPlay::timesOf(const std::string& file) const {
    std::vector<double> times;
    for (const Heard& h : heard())
        if (h.file == file && h.op == "playEffect") times.push_back(h.t);
    return times;
}

} // namespace music_test
