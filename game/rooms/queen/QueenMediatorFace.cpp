// The queen's face: blinking, brows and mouth of the three moods, and the moods over time (cross and
// normal in turn until she has been cared for, happy and normal after).
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/queen/QueenMediator.h"

namespace {
const char* const kKinds[3] = {"zhengchang", "kaixin", "shengqi"};
const ve::Vec2 kBrowsRest(386.5f, 539);
}

void QueenMediator::biyan(int phase) {
    for (int i = 0; i < 3; ++i)
        if (_eyeFrames[i]) _eyeFrames[i]->setVisible(i == phase);
}

void QueenMediator::changeFace(int mood) {
    switch (mood) {
    case MOOD_CROSS: changeBrows(FACE_CROSS), changeMouth(FACE_CROSS); break;
    case MOOD_NORMAL: changeBrows(FACE_NORMAL), changeMouth(FACE_NORMAL); break;
    case MOOD_HAPPY: changeBrows(FACE_HAPPY), changeMouth(FACE_HAPPY); break;
    default: break;
    }
}

void QueenMediator::changeBrows(int kind) {
    ve::Node* face = zhengmian();
    ve::Node* brows = face ? face->getChildByName("brows") : nullptr;
    if (!brows || kind < 0 || kind > 2) return;
    brows->setPosition(0, 0);
    for (int i = 0; i < 3; ++i) {
        ve::Node* picture = brows->getChildByName(tool_names::format("%s_brows_wanghou_dressup", kKinds[i]));
        if (!picture) continue;
        // A change still under way ends where it would have come to rest, so moves never add up.
        picture->stopAllActions();
        picture->setPosition(kBrowsRest);
        if (!picture->isVisible()) continue;
        if (i == kind) return;
        picture->runAction(ve::Sequence::create(
            {ve::MoveBy::create(0.1f, ve::Vec2(0, -10)), ve::Place::create(kBrowsRest), ve::Hide::create()}));
    }
    ve::Node* wanted = brows->getChildByName(tool_names::format("%s_brows_wanghou_dressup", kKinds[kind]));
    if (!wanted) return;
    wanted->setPosition(kBrowsRest - ve::Vec2(0, 20));
    wanted->runAction(ve::Sequence::create({ve::DelayTime::create(0.1f), ve::Show::create(),
                                            ve::MoveBy::create(0.4f, ve::Vec2(0, 25)),
                                            ve::EaseBackOut::create(ve::MoveBy::create(0.4f, ve::Vec2(0, -5)))}));
}

void QueenMediator::changeMouth(int kind) {
    ve::Node* face = zhengmian();
    ve::Node* mouth = face ? face->getChildByName("mouth") : nullptr;
    if (!mouth || kind < 0 || kind > 2) return;
    for (int i = 0; i < 3; ++i) {
        ve::Node* picture = mouth->getChildByName(tool_names::format("%s_mouth_wanghou_dressup", kKinds[i]));
        if (!picture) continue;
        picture->stopAllActions();
        picture->setScale(1);
        if (!picture->isVisible()) continue;
        if (i == kind) return;
        picture->runAction(
            ve::Sequence::create({ve::EaseBackIn::create(ve::ScaleTo::create(0.2f, 0.4f)), ve::Hide::create()}));
    }
    ve::Node* wanted = mouth->getChildByName(tool_names::format("%s_mouth_wanghou_dressup", kKinds[kind]));
    if (!wanted) return;
    wanted->setScale(0.4f);
    wanted->runAction(ve::Sequence::create(
        {ve::DelayTime::create(0.2f), ve::Show::create(), ve::EaseBackOut::create(ve::ScaleTo::create(0.6f, 1))}));
}

void QueenMediator::updateFace(float) {
    if (getDropTargetNode()) return;
    changeFace(_isContent ? MOOD_HAPPY : MOOD_NORMAL);
    ve::Node* player = getPlayerNode();
    if (!player) return;
    // The later look is an action on the player node; it holds the room until it has run.
    ve::RefPtr<QueenMediator> self(this);
    player->runAction(ve::Sequence::create({ve::DelayTime::create(3), ve::CallFunc::create([self] {
                                                if (self->isScheduled(FACE_KEY))
                                                    self->changeFace(self->_isContent ? MOOD_NORMAL : MOOD_CROSS);
                                            })}));
}

// After a finished task: happy now, normal 2 s later, and from then on the moods of a cared-for queen.
void QueenMediator::resumeFaceAfterCare() {
    changeFace(MOOD_HAPPY);
    runAction(ve::Sequence::create({ve::DelayTime::create(2), ve::CallFunc::create([this] {
                                        changeFace(MOOD_NORMAL);
                                        _isContent = true;
                                        if (!isScheduled(STATE_KEY))
                                            schedule([this](float dt) { updateFace(dt); }, FACE_KEY, 6);
                                    })}));
}

void QueenMediator::updateStar(float) {
    unschedule(STAR_KEY);
    GameOther::starEffect(hairdo(), 1);
    _isSprayDone = true;
}
