// The patient's face (eyes, brows, mouth, happy eyelids) and the timed behaviours of an idle room: the
// face between unhappy and normal, the runny nose and its bubble, the shaking tissue box.
#include <cstdio>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/doctor/MedicalMediator.h"

namespace {
// In changeMouth's index order.
const char* const kMouths[] = {"heyao", "tiwenji", "zhangzui", "bukaixin", "kaixin", "zhengchang"};
// In changeBrows' index order.
const char* const kBrows[] = {"bukaixin", "kaixin", "zhengchang"};
// Rest position shared by the three brows. The moves in changeBrows start from it and add up so
// that a brow always ends here again.
const ve::Vec2 kBrowHome(383.5f, 589.5f);

} // namespace

// Shows the one eye frame whose index equals step. A step outside 0 to 2 hides all three, and
// missing frames are skipped.
void MedicalMediator::biyan(int step) {
    for (int i = 0; i < 3; ++i)
        if (_eyeFrames[std::size_t(i)]) _eyeFrames[std::size_t(i)]->setVisible(i == step);
}

// Swaps mouths: the visible one shrinks away, then the wanted one pops out. If the wanted mouth is
// already showing, nothing is replayed; an index outside 0 to 5 just hides what is visible.
void MedicalMediator::changeMouth(int index) {
    ve::Node* group = player("touming", "mouth");
    if (!group) return;
    for (int i = 0; i < 6; ++i) {
        ve::Node* mouth = group->getChildByName(tool_names::format("%s_mouth_liliaoshi", kMouths[i]));
        if (!mouth) continue;
        // Cancels a delayed Show or a half-done shrink left by an earlier call. Without it a mouth
        // from a quick previous change could still pop up beside the new one.
        mouth->stopAllActions();
        mouth->setScale(1);
        if (!mouth->isVisible()) continue;
        if (i == index) return;
        mouth->runAction(
            ve::Sequence::create({ve::EaseBackIn::create(ve::ScaleTo::create(0.2f, 0.4f)), ve::Hide::create()}));
    }
    if (index < 0 || index >= 6) return;
    ve::Node* wanted = group->getChildByName(tool_names::format("%s_mouth_liliaoshi", kMouths[index]));
    if (!wanted) return;
    wanted->setScale(0.4f);
    // The wait equals the 0.2 s shrink above, and 0.4 is the scale the old mouth shrinks to, so
    // the two look like one mouth changing shape.
    wanted->runAction(ve::Sequence::create({ve::DelayTime::create(0.2f), ve::Show::create(),
                                            ve::EaseBackOut::create(ve::ScaleTo::create(0.6f, 1))}));
}

void MedicalMediator::changeBrows(int index) {
    ve::Node* group = player("touming", "brows");
    if (!group) return;
    group->setPosition(ve::Vec2::ZERO);
    for (int i = 0; i < 3; ++i) {
        ve::Node* brow = group->getChildByName(tool_names::format("%s_brows_liliaoshi", kBrows[i]));
        if (!brow) continue;
        brow->setPosition(kBrowHome);
        if (!brow->isVisible()) continue;
        if (i == index) return;
        // Place undoes the 10 unit drop before hiding, so the hidden brow is back at rest for its
        // next use.
        brow->runAction(ve::Sequence::create(
            {ve::MoveBy::create(0.1f, ve::Vec2(0, -10)), ve::Place::create(kBrowHome), ve::Hide::create()}));
    }
    if (index < 0 || index >= 3) return;
    ve::Node* wanted = group->getChildByName(tool_names::format("%s_brows_liliaoshi", kBrows[index]));
    if (!wanted) return;
    wanted->setPosition(kBrowHome.x, kBrowHome.y - 20);
    // Worked through in y: start 569.5, up 25 to 594.5, then down 5 to 589.5, which is kBrowHome
    // again.
    wanted->runAction(ve::Sequence::create(
        {ve::DelayTime::create(0.1f), ve::Spawn::create({ve::MoveBy::create(0.4f, ve::Vec2(0, 25)), ve::Show::create()}),
         ve::EaseBackOut::create(ve::MoveBy::create(0.4f, ve::Vec2(0, -5)))}));
}

// 0 is unhappy, 1 normal, 2 happy. The happy eyelids go off first and come back only for 2; any
// other value leaves brows and mouth as they were.
void MedicalMediator::changeFace(int face) {
    ve::Node* eyelids = player("touming", "kaixin_yanjian_liliaoshi");
    if (eyelids) eyelids->setVisible(false);
    switch (face) {
    case 0:
        changeBrows(0);
        changeMouth(3);
        break;
    case 1:
        changeBrows(2);
        changeMouth(5);
        break;
    case 2:
        changeBrows(1);
        changeMouth(4);
        if (eyelids) eyelids->setVisible(true);
        break;
    default: break;
    }
}

// Shows the normal face for 3 s and then the unhappy one, unless a drop target is set when the
// timer fires.
void MedicalMediator::updateFace(float) {
    if (getDropTargetNode()) return;
    changeFace(1);
    if (ve::Node* root = getPlayerNode()) {
        root->runAction(ve::Sequence::create({ve::DelayTime::create(3), ve::CallFunc::create([this] {
                                                  // openMouthPhase unschedules this timer, perhaps
                                                  // within the 3 s; the check then drops the pending
                                                  // switch.
                                                  if (isScheduled("updateFace")) changeFace(0);
                                              })}));
    }
}

// One step per timer call: nothing visible brings the runny nose, a nose alone turns into the
// bubble, and a visible bubble is left alone until something hides it.
void MedicalMediator::updateSnot(float) {
    if (getDropTargetNode()) return;
    ve::Node* nose = player("zawu", "biti_zawu_liliaoshi");
    ve::Node* bubble = player("zawu", "bitipao_zawu_liliaoshi");
    if (!nose || !bubble) return;
    if (!nose->isVisible() && !bubble->isVisible()) {
        toolsFadeIn(nose, 1);
    } else if (!bubble->isVisible()) {
        toolsFadeOut(nose, 0.1f);
        // A wiped bubble keeps its old pulse running while hidden; one pulse at a time.
        bubble->stopAllActions();
        bubble->setVisible(true);
        bubble->setScale(0);
        bubble->runAction(ve::RepeatForever::create(ve::Sequence::create(
            {ve::ScaleTo::create(2, 1), ve::DelayTime::create(1), ve::ScaleTo::create(2, 0.1f)})));
    }
}

void MedicalMediator::updateZhijin(float) {
    ve::Node* box = tissueBox();
    if (!box) return;
    // The two 4 unit moves cancel out, so after three shakes (0.6 s) the box has no net shift,
    // wherever it stood.
    box->runAction(ve::Repeat::create(
        ve::Sequence::create({ve::MoveBy::create(0.1f, ve::Vec2(-4, 0)), ve::MoveBy::create(0.1f, ve::Vec2(4, 0))}), 3));
}
