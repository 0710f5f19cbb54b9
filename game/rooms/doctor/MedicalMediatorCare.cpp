// The caring tools: the medicine poured from the tray bottle into the spoon and fed, the tissues that wipe
// the nose, the pillow that brings the drip stand and the foot animation, and the spoon and tutorial
// insect touches of the child-touch mode.
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/doctor/MedicalMediator.h"
#include "game/services/GameSoundManager.h"

#include <cstdio>

namespace {
float wx() { return GameOther::getWindwoWidthScale(); }
float hy() { return GameOther::getWindwoHeightScale(); }


// `node`'s position taken into the space of `into`'s parent, so a tray tool can move onto a scene node.
ve::Vec2 placeOf(ve::Node* node, ve::Node* into) {
    // Goes through world space, since the two nodes hang under different parents. With unscaled
    // parents at x 100 and x 50, a node at x 20 is at world x 120, which becomes 70 beside `into`.
    ve::Node* from = node->getParent();
    ve::Node* to = into->getParent();
    const ve::Vec2 world = from ? from->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return to ? to->convertToNodeSpace(world) : world;
}
} // namespace

// ---- the child-touch mode: the spoon, the tutorial insect ----

bool MedicalMediator::onTouchBeganChlid(ve::Touch* touch) {
    // Mode 1 means the spoon is filled and waiting. In that mode the touch is claimed even when it
    // hits nothing; in other modes it is left to the rest of the routing.
    if (getChildTouchMode() != 1) return false;
    // Stops the timed face changes on the first touch in this mode, even a miss, so they cannot
    // disturb the feeding. spoonBack schedules them again.
    unschedule("updateFace");
    const ve::Vec2 location = touch->getLocation();
    ve::Node* spoon = player("gongju", "yaoshui", "shaozidonghua1_liliaoshi");
    if (spoon && GameOther::getIsClickNode(spoon, location)) {
        setDropTargetNode(spoon);
        onDropBegin(touch);
        // The carried icon is dressed with its own medicine picture (doctorTools), so the one in
        // the scene would show twice.
        if (ve::Node* full = player("gongju", "yaoshui", "yaoshui2_liliaoshi")) full->setVisible(false);
        changeMouth(0);
        return true;
    }
    ve::Node* root = getPlayerNode();
    auto* bug = root ? dynamic_cast<ve::SkeletonAnimation*>(root->getChildByName("bug")) : nullptr;
    if (bug && GameOther::getIsSkeletonkNode(bug, location)) {
        // The false is the countsTask argument: this insect is not one of the tasks of the
        // open-mouth phase.
        tapInsect(bug, "yeyi1_zhangzui_liliaoshi", false);
        return true;
    }
    return true;
}

// ---- medicine ----

void MedicalMediator::funcYaoshui() {
    // Mode 2 is the lock on the whole medicine sequence. It is set here, becomes 1 when the spoon
    // can be taken, 2 again while the child is fed, and 0 in spoonBack. A second tap on the bottle
    // during an animation ends here.
    if (getChildTouchMode() == 2) return;
    setChildTouchMode(2);
    ve::Node* bottle = page("page2", "yaoshui_liliaoshi");
    ve::Node* cap = page("page2", "_yaoshui_gai_liliaoshi");
    ve::Node* label = page("page2", "_yaoshui_liliaoshi");
    ve::Node* pouring = player("gongju", "yaoshui", "yaoshui_liliaoshi");
    ve::Node* spoon = player("gongju", "yaoshui", "shaozidonghua1_liliaoshi");
    // The lock has to be released on this way out, as no animation will follow to do it and the
    // bottle would stay dead.
    if (!bottle || !pouring || !spoon) {
        setChildTouchMode(0);
        return;
    }
    // Saved before the bottle moves; updateYaoshui sends it back to this point after the pouring.
    _bottleHome = bottle->getPosition();
    if (label) label->setVisible(false);
    // At scale 1 the cap rises 50 while turning over, then goes 50 left and 200 down, ending at
    // (-50, -150) from its start. updateYaoshui plays the same distances backwards, so a change
    // here needs the matching change there.
    if (cap)
        cap->runAction(ve::Sequence::create(
            {ve::Spawn::create({ve::RotateTo::create(0.4f, -180), ve::MoveBy::create(0.4f, ve::Vec2(0, 50 * hy()))}),
             ve::MoveBy::create(0.5f, ve::Vec2(-50 * wx(), -160 - 40 * hy()))}));
    // The tray bottle tilts to 75 degrees while it flies onto the scene's pouring bottle, then the
    // two swap visibility. Hidden, it is put straight and back at home.
    bottle->runAction(ve::Sequence::create(
        {ve::Spawn::create({ve::RotateTo::create(0.8f, 75), ve::MoveTo::create(0.8f, placeOf(pouring, bottle))}),
         ve::CallFuncN::create([this, pouring](ve::Node* b) {
             pouring->setVisible(true);
             b->setVisible(false);
             b->setPosition(_bottleHome);
             b->setRotation(0);
             changeFace(0);
         })}));
    // Reset to home first, because the last feeding left the spoon at the mouth. It then starts
    // 768 scaled units to the right and slides back by the same amount, ending exactly at home.
    spoon->setPosition(_spoonHome);
    spoon->setVisible(true);
    const float shift = 768 * wx();
    spoon->setPositionX(spoon->getPositionX() + shift);
    spoon->runAction(ve::Sequence::create(
        {ve::MoveBy::create(0.8f, ve::Vec2(-shift, 0)), ve::DelayTime::create(0.2f), ve::CallFunc::create([this] {
             schedule([this](float dt) { updateYaoshui(dt); }, "updateYaoshui", 0.2f);
         })}));
}

// One tick per pouring frame, each hiding the frame before it. Ticks 1 to 3 show frames 1 to 3;
// tick 4 hides frame 3, shows the filled spoon and ends the timer.
void MedicalMediator::updateYaoshui(float) {
    ve::Node* group = player("gongju", "yaoshui");
    if (!group) return;
    const int n = ++_frameCount;
    if (n > 1)
        if (ve::Node* last = group->getChildByName(tool_names::format("yaoshuidonghua%d_liliaoshi", n - 1))) last->setVisible(false);
    if (n <= 3)
        if (ve::Node* frame = group->getChildByName(tool_names::format("yaoshuidonghua%d_liliaoshi", n))) frame->setVisible(true);
    if (n != 4) return;

    if (ve::Node* full = group->getChildByName("yaoshui2_liliaoshi")) {
        full->setPosition(_filledSpoonHome);
        full->setVisible(true);
    }
    // updateShaozi counts with the same member, so it must be zero again before the feeding
    // begins.
    _frameCount = 0;
    unschedule("updateYaoshui");

    ve::Node* bottle = page("page2", "yaoshui_liliaoshi");
    ve::Node* cap = page("page2", "_yaoshui_gai_liliaoshi");
    ve::Node* pouring = group->getChildByName("yaoshui_liliaoshi");
    if (bottle && pouring) {
        // The tray bottle reappears with the place and tilt of the pouring bottle at the moment
        // that one is hidden, so the swap does not show.
        bottle->setPosition(placeOf(pouring, bottle));
        bottle->setRotation(75);
        bottle->setVisible(true);
        pouring->setVisible(false);
        bottle->runAction(ve::Sequence::create(
            {ve::Spawn::create({ve::RotateTo::create(1, 1), ve::MoveTo::create(1, _bottleHome)}),
             ve::CallFunc::create([this] {
                 if (ve::Node* label = page("page2", "_yaoshui_liliaoshi")) label->setVisible(true);
                 // The spoon becomes available once the bottle is back in the tray. Without a
                 // bottle to move, the branch below opens mode 1 at once so the sequence cannot
                 // hang.
                 setChildTouchMode(1);
             })}));
    } else {
        setChildTouchMode(1);
    }
    if (cap)
        cap->runAction(ve::Sequence::create(
            {ve::MoveBy::create(0.5f, ve::Vec2(50 * wx(), 40 * hy() + 160)),
             ve::Spawn::create({ve::RotateTo::create(0.8f, 0), ve::MoveBy::create(0.8f, ve::Vec2(0, -50 * hy()))})}));
}

// ---- spoon ----

void MedicalMediator::toolsFuncWeiYao(ve::Touch* touch) {
    ve::Node* mouth = player("touming", "mouth");
    ve::Node* target = mouth ? mouth->getChildByName("heyao_mouth_liliaoshi") : nullptr;
    const ve::Vec2 p = touch->getLocation();
    // The tested point lies 100 scaled units left of the finger: at scale 1 a finger at x 500
    // tests x 400. The icon's goal below is shifted 100 to the right to match.
    if (!target || !GameOther::getIsClickNode(target, ve::Vec2(p.x - 100 * wx(), p.y))) return;
    ve::Sprite* icon = getDropIcon();
    if (!icon) return;
    const ve::Vec2 to = target->convertToWorldSpace(target->getAnchorPointInPoints()) + ve::Vec2(100 * wx(), 30 * hy());
    // Dropping stays disabled for the 0.2 seconds the icon glides to the mouth; the callback
    // enables it again after the scene's spoon has taken over.
    _isDropEnabled = false;
    icon->runAction(ve::Sequence::create({ve::MoveTo::create(0.2f, to), ve::CallFunc::create([this, target] {
                                              setChildTouchMode(2);
                                              endDragDone();
                                              const ve::Vec2 at = target->getPosition();
                                              if (ve::Node* full = player("gongju", "yaoshui", "yaoshui2_liliaoshi")) {
                                                  full->setVisible(true);
                                                  full->setPosition(at);
                                              }
                                              if (ve::Node* spoon = player("gongju", "yaoshui", "shaozidonghua1_liliaoshi")) {
                                                  // The anchor is the same spot, 0.2 of the width and
                                                  // 0.29 of the height, where doctorTools puts the
                                                  // medicine on the icon. The filled part therefore
                                                  // lands on the mouth, not the spoon's middle.
                                                  // spoonBack restores the centre anchor.
                                                  spoon->setAnchorPoint(ve::Vec2(0.2f, 0.29f));
                                                  spoon->setPosition(at);
                                                  spoon->setVisible(true);
                                              }
                                              schedule([this](float dt) { updateShaozi(dt); }, "updateShaozi", 0.3f);
                                              _isDropEnabled = true;
                                          })}));
}

// Three ticks, 0.3 seconds apart, show spoon frames 1 to 3 at the mouth. Tick 2 also hides the
// medicine, and each frame that is hidden goes back to the spoon's home for the next feeding.
void MedicalMediator::updateShaozi(float) {
    ve::Node* group = player("gongju", "yaoshui");
    ve::Node* mouth = player("touming", "mouth", "heyao_mouth_liliaoshi");
    if (!group || !mouth) return;
    const ve::Vec2 at = mouth->getPosition();
    const int n = ++_frameCount;
    if (n == 1) {
        changeMouth(0);
    } else {
        if (ve::Node* full = group->getChildByName("yaoshui2_liliaoshi")) full->setVisible(false);
        if (ve::Node* last = group->getChildByName(tool_names::format("shaozidonghua%d_liliaoshi", n - 1))) {
            last->setVisible(false);
            last->setPosition(_spoonHome);
        }
    }
    if (ve::Node* frame = group->getChildByName(tool_names::format("shaozidonghua%d_liliaoshi", n))) {
        frame->setPosition(at);
        frame->setVisible(true);
    }
    if (n != 3) return;
    _frameCount = 0;
    unschedule("updateShaozi");
    // Holds the third frame for as long as the others before spoonBack takes it away.
    runAction(ve::Sequence::create({ve::DelayTime::create(0.3f), ve::CallFunc::create([this] { spoonBack(); })}));
}

void MedicalMediator::spoonBack() {
    ve::Node* group = player("gongju", "yaoshui");
    ve::Node* mouth = player("touming", "mouth", "heyao_mouth_liliaoshi");
    ve::Node* spoon = group ? group->getChildByName("shaozidonghua1_liliaoshi") : nullptr;
    // Without these nodes there is no closing animation, so the mode is released here and the
    // bottle can be tapped again.
    if (!group || !mouth || !spoon) {
        setChildTouchMode(0);
        return;
    }
    const ve::Vec2 at = mouth->getPosition();
    if (ve::Node* last = group->getChildByName("shaozidonghua3_liliaoshi")) {
        last->setVisible(false);
        last->setPosition(_spoonHome);
    }
    spoon->setPosition(at);
    spoon->setVisible(true);
    if (ve::Node* root = getPlayerNode()) root->stopAllActions();
    changeFace(2);
    // The spoon sinks for 1 second under face 2. Only when it is gone are the normal face, the
    // face timer and the tray's medicine items restored. The mode is set to 0 last, which lets a
    // new pouring start.
    spoon->runAction(ve::Sequence::create({ve::MoveBy::create(1, ve::Vec2(0, -500)), ve::CallFuncN::create([this, at](ve::Node* k) {
                                               k->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
                                               k->setVisible(false);
                                               k->setPosition(at);
                                               for (const char* name : {"yaoshui_liliaoshi", "_yaoshui_gai_liliaoshi", "_yaoshui_liliaoshi"})
                                                   if (ve::Node* tool = page("page2", name)) tool->setVisible(true);
                                               changeFace(0);
                                               scheduleFace();
                                               setChildTouchMode(0);
                                           })}));
}

// ---- tissues ----

void MedicalMediator::toolsFuncSnot(ve::Touch* touch) {
    ve::Node* nose = player("zawu", "biti_zawu_liliaoshi");
    ve::Node* bubble = player("zawu", "bitipao_zawu_liliaoshi");
    const ve::Vec2 p = touch->getLocation();
    // A hit on either the nose or the bubble wipes both away.
    if (GameOther::getIsClickNode(nose, p, false) || GameOther::getIsClickNode(bubble, p, false)) {
        toolsFadeOut(nose, 1);
        toolsFadeOut(bubble, 1);
    }
}

// ---- pillow and drip ----

void MedicalMediator::pickUpPillow() {
    if (!_dripNode) return;
    // A pick-up can come while the stand is still fading or sliding out, so its fade is stopped
    // and full opacity restored. The parts are stopped separately below, which also drops the
    // bottle's pending callback that would hide the stand again.
    _dripNode->stopAllActions();
    _dripNode->setOpacity(255);
    _dripNode->setVisible(true);
    ve::Node* hand = drip("shou_liaolishi");
    const std::pair<ve::Node*, ve::Vec2> parts[] = {
        {drip("guagou_liaolishi"), _hookHome}, {drip("guan_liaolishi"), _tubeHome}, {drip("diandiping_liaolishi"), _dripBottleHome}};
    for (const auto& [part, home] : parts)
        if (part) part->stopAllActions();
    if (hand) {
        hand->stopAllActions();
        hand->setVisible(false);
        toolsFadeIn(hand, 0.3f);
    }
    // Each part enters from 200 scaled units to the right and reaches its home in 0.6 seconds.
    const float shift = 200 * wx();
    for (const auto& [part, home] : parts) {
        if (!part) continue;
        // From its resting place, even when a slide away was cut short by this pick-up.
        part->setPosition(home.x + shift, home.y);
        part->setVisible(true);
        part->runAction(ve::MoveTo::create(0.6f, home));
    }
    // In state 2 DoctorRouting neither scrolls the tray nor claims the tissue box.
    setStateType(2);
    if (ve::Node* pillow = page("page3", "zhentou_liaolishi")) pillow->setVisible(false);

    if (!hand) return;
    const ve::Vec2 at = hand->convertToWorldSpace(getPosition());
    guide_arrow::add(this, ve::Vec2(at.x, at.y + 70 * GameOther::getWindowBigScale()), GameOther::getWindowSmallScale());
}

void MedicalMediator::toolsFuncZhentou(ve::Touch* touch) {
    ve::Node* foot = drip("jiaobudonghua2_1_liaolishi");
    const ve::Vec2 p = touch->getLocation();
    // The foot is tested 50 scaled units above the finger: at scale 1 a finger at y 300 tests y
    // 350. On a miss nothing changes and the drag goes on.
    if (!foot || !GameOther::getIsClickNode(foot, ve::Vec2(p.x, p.y + 50 * hy()), false)) return;
    removeChildByTag(TAG_ARROW);
    endDragDone();
    if (ve::Node* pillow = drip("zhentoudonghua2_liaolishi")) pillow->setVisible(true);
    // The state stays at 2 through the whole foot animation, until footEnd sets it to 0.
    setStateType(2);
    schedule([this](float dt) { updateJiaobu(dt); }, "updateJiaobu", 0.8f);
}

// Steps 0 to 3 switch the foot frames, step 4 just holds the picture for one more tick, and the
// sixth tick calls footEnd. That case returns before the increment, because footEnd has reset the
// step to 0 and the next run would otherwise begin at 1.
void MedicalMediator::updateJiaobu(float) {
    auto show = [this](const char* name, bool visible) {
        if (ve::Node* frame = drip(name)) frame->setVisible(visible);
    };
    switch (_footStep) {
    case 0: show("jiaobudonghua2_1_liaolishi", true); break;
    case 1:
        show("jiaobudonghua2_1_liaolishi", false);
        show("jiaobudonghua2_2_liaolishi", true);
        break;
    case 2: show("jiaobudonghua1_1_liaolishi", true); break;
    case 3:
        show("jiaobudonghua1_1_liaolishi", false);
        show("jiaobudonghua1_2_liaolishi", true);
        break;
    case 4: break;
    default: footEnd(); return;
    }
    ++_footStep;
}

// Ends the treatment in two parts: the timers, face and state change at once, while the stand
// takes 0.6 seconds to slide out. The bottle's action carries the clean-up of the whole stand, as
// hook and tube move for the same time.
void MedicalMediator::footEnd() {
    const float shift = 200 * wx();
    ve::Node* hook = drip("guagou_liaolishi");
    ve::Node* tube = drip("guan_liaolishi");
    ve::Node* bottle = drip("diandiping_liaolishi");
    for (ve::Node* part : {hook, tube}) {
        if (!part) continue;
        part->stopAllActions();
        part->runAction(ve::MoveTo::create(0.6f, ve::Vec2(part->getPositionX() + shift, part->getPositionY())));
    }
    if (bottle) {
        bottle->stopAllActions();
        bottle->runAction(ve::Sequence::create(
            {ve::MoveTo::create(0.6f, ve::Vec2(bottle->getPositionX() + shift, bottle->getPositionY())),
             ve::CallFunc::create([this] {
                 toolsFadeOut(_dripNode, 0.6f);
                 const std::pair<const char*, ve::Vec2> parts[] = {
                     {"guagou_liaolishi", _hookHome}, {"guan_liaolishi", _tubeHome}, {"diandiping_liaolishi", _dripBottleHome}};
                 for (const auto& [name, home] : parts)
                     if (ve::Node* part = drip(name)) {
                         part->setPosition(home);
                         part->setVisible(false);
                     }
                 for (const char* name : {"jiaobudonghua1_1_liaolishi", "jiaobudonghua1_2_liaolishi", "jiaobudonghua2_1_liaolishi",
                                          "jiaobudonghua2_2_liaolishi", "zhentoudonghua2_liaolishi"})
                     if (ve::Node* frame = drip(name)) frame->setVisible(false);
                 // Mode 2 blocks a new pouring while the hand fades for 2.5 seconds; mode 0
                 // follows, or comes at once when there is no hand.
                 setChildTouchMode(2);
                 if (ve::Node* hand = drip("shou_liaolishi"))
                     hand->runAction(ve::Sequence::create(
                         {ve::FadeOut::create(2.5f), ve::CallFunc::create([this] { setChildTouchMode(0); })}));
                 else
                     setChildTouchMode(0);
                 toolsFadeIn(page("page3", "zhentou_liaolishi"), 1.5f);
             })}));
    }
    // Neither the face nor the nose timer is started again here, so the treated child keeps a
    // clean nose. The updateZhijin timer goes on.
    unschedule("updateJiaobu");
    unschedule("updateFace");
    unschedule("updateSnot");
    for (const char* name : {"biti_zawu_liliaoshi", "bitipao_zawu_liliaoshi"})
        if (ve::Node* symptom = player("zawu", name)) {
            symptom->stopAllActions();
            symptom->setVisible(false);
        }
    changeFace(2);
    runAction(ve::Sequence::create({ve::DelayTime::create(1), ve::CallFunc::create([this] { changeFace(1); })}));
    _footStep = 0;
    setStateType(0);
}

// Sends the stand away without playing the foot animation, so face, symptoms and timers stay as
// they are.
void MedicalMediator::dripAway() {
    const float shift = 200 * wx();
    ve::Node* hook = drip("guagou_liaolishi");
    ve::Node* tube = drip("guan_liaolishi");
    ve::Node* bottle = drip("diandiping_liaolishi");
    // The slide in from the pick-up may still be running and would pull against the slide out.
    for (ve::Node* part : {hook, tube, bottle})
        if (part) part->stopAllActions();
    toolsFadeOut(drip("shou_liaolishi"), 0.3f);
    for (ve::Node* part : {hook, tube})
        if (part) part->runAction(ve::MoveBy::create(0.6f, ve::Vec2(shift, 0)));
    if (bottle)
        bottle->runAction(ve::Sequence::create({ve::MoveBy::create(0.6f, ve::Vec2(shift, 0)), ve::CallFunc::create([this] {
                                                    if (_dripNode) _dripNode->setVisible(false);
                                                    const std::pair<const char*, ve::Vec2> parts[] = {
                                                        {"guagou_liaolishi", _hookHome},
                                                        {"guan_liaolishi", _tubeHome},
                                                        {"diandiping_liaolishi", _dripBottleHome}};
                                                    // Back to the stored homes while hidden, so the
                                                    // relative moves do not add up from one use to the
                                                    // next.
                                                    for (const auto& [name, home] : parts)
                                                        if (ve::Node* part = drip(name)) {
                                                            part->setPosition(home);
                                                            part->setVisible(false);
                                                        }
                                                })}));
    // Set without waiting for the slide, so the tray can scroll again while the stand is still
    // leaving.
    setStateType(0);
}
