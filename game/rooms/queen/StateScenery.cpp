/*
 * Moves scenery by running actions on nodes of the scene it is given, and accepts a missing node
 * in each function. The distance from travel serves both dropIn and callers that lift the same
 * frame away again.
 */
#include "game/rooms/queen/StateScenery.h"

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "game/mediator/GameOther.h"

namespace state_scenery {

void dimBackdrop(ve::Node* player) {
    ve::Node* dim = player ? player->getChildByName("shutou_wanghou_dressup") : nullptr;
    if (!dim) return;
    dim->setScale(dim->getScaleX() * 2);
    GameOther::toolsFadeIn(dim, 0.6f);
}

float travel(const ve::Node* frame) { return (frame ? frame->getContentSize().height : 0) + 500; }

void dropIn(ve::Node* frame, std::function<void()> then) {
    if (!frame) {
        // The follow-up still runs, so a chain of steps does not stall on a missing frame.
        if (then) then();
        return;
    }
    // The frame is raised and lowered by the same amount, so it ends where it began; a height of
    // 600 gives 1100.
    const float lift = travel(frame);
    frame->setPositionY(frame->getPositionY() + lift);
    frame->setVisible(true);
    frame->runAction(ve::Sequence::create({ve::EaseBackInOut::create(ve::MoveBy::create(0.6f, ve::Vec2(0, -lift))),
                                           ve::CallFunc::create([then] {
                                               // Calling an empty std::function would throw, hence
                                               // the test.
                                               if (then) then();
                                           })}));
}

} // namespace state_scenery
