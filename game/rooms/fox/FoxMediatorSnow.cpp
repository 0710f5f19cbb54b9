// The first two stages: the broom sweeps the snow patches of the main scene away while it moves over
// them, and the scissors cut the ropes three times once they reach the rope.
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/services/GameSoundManager.h"

using tool_names::contains;

namespace {
// Also checked by toolsFuncJiandao, so that touches during the cutting do not restart it.
const char* const kCutKey = "updatejiandaoNext";


// Changes the picture of the sprite running the action.
ve::CallFuncN* setPicture(const char* file) {
    // The closure keeps only the pointer and reads it when the action runs, so file must outlive
    // the action; the callers pass string literals. A node that is not a sprite is left as it is.
    return ve::CallFuncN::create([file](ve::Node* node) {
        if (auto* sprite = dynamic_cast<ve::Sprite*>(node)) sprite->setTexture(file);
    });
}
}

// Sweeps at most one patch per touch event: the first visible child under the broom starts to
// fade, and the last one to vanish calls onSnowCleared.
void FoxMediator::toolsFuncSaochu(ve::Touch* touch) {
    ve::Node* player = getPlayerNode();
    ve::Node* broom = getDropTargetNode();
    if (!player || !broom) return;
    // The test point lies below the finger by half the broom's height plus 10: for a broom 200
    // high, 110 units before scaling.
    const ve::Vec2 point =
        touch->getLocation() -
        ve::Vec2(0, (0.5f * broom->getContentSize().height + 10) * GameOther::getWindwoHeightScale());

    ve::Node* patch = nullptr;
    for (ve::Node* child : player->getChildren()) {
        // Swept patches are hidden, not removed, so without the visibility test they could be
        // picked in place of one lying under them.
        if (child->isVisible() && GameOther::getIsClickNode(child, point)) {
            patch = child;
            break;
        }
    }
    // A patch already fading is swept once only.
    if (!patch || patch->getNumberOfRunningActions() > 0) return;

    // The two pictures alternate for as long as the broom is held. The check for running actions
    // keeps each new patch from stacking another loop on the icon.
    if (ve::Sprite* icon = getDropIcon(); icon && icon->getNumberOfRunningActions() == 0) {
        icon->runAction(ve::RepeatForever::create(ve::Sequence::create(
            {ve::DelayTime::create(0.3f), setPicture("saodidonghua1_dongwu.png"), ve::DelayTime::create(0.3f),
             setPicture("saodidonghua2_dongwu.png")})));
    }

    const std::string name = patch->getName();
    if (contains(name, "jixue5_2dongwu")) {
        // The ropes show under the last patch.
        if (ve::Node* ropes = group("jianshengzi")) {
            // While the ropes are still busy this patch is not started either; the next move over
            // it tries again.
            if (ropes->getNumberOfRunningActions() > 0) return;
            if (!ropes->isVisible()) {
                // Shown at opacity 0 first, so that the fade begins from nothing and not with a
                // flash of the full ropes.
                ropes->setVisible(true);
                ropes->setOpacity(0);
            }
            ropes->runAction(ve::FadeIn::create(1));
        }
    }
    // The companion picture is a child of the same scene, so while it stays visible it also holds
    // back the end of the stage.
    if (contains(name, "jixue5_1dongwu")) toolsFadeOut(player->getChildByName("_jixue5_1dongwu"), 0.8f);

    // The time follows the opacity, 2.55 seconds for 255 and 1 second for 100, so faint patches go
    // sooner. Hide must come before the check, since a faded node still counts as visible and the
    // patch would block its own stage.
    patch->runAction(ve::Sequence::create({ve::FadeOut::create(float(patch->getOpacity()) * 0.01f), ve::Hide::create(),
                                           ve::CallFunc::create([this] {
                                               ve::Node* snow = getPlayerNode();
                                               if (!snow) return;
                                               for (ve::Node* child : snow->getChildren())
                                                   if (child->isVisible()) return;
                                               onSnowCleared();
                                           })}));
}

// Ends the sweeping in one of three ways: the held broom flies off, the group of a released broom
// leaves, or, with neither there, the next stage is scheduled at once. Dropping stays off until
// the chosen way has finished.
void FoxMediator::onSnowCleared() {
    const float ws = GameOther::getWindwoWidthScale(), hs = GameOther::getWindwoHeightScale();
    _isDropEnabled = false;
    if (ve::Sprite* icon = getDropIcon()) {
        // The endless sweeping loop has to stop first, or it would replace the resting picture set
        // on the next line.
        icon->stopAllActions();
        icon->setTexture("tiaozhou_dongwu.png");
        icon->runAction(ve::Sequence::create({ve::MoveTo::create(1, ve::Vec2(-200 * ws, 300 * hs)),
                                              ve::CallFunc::create([this] {
                                                  manualEnd();
                                                  _isDropEnabled = true;
                                                  scheduleNextStage(1);
                                              })}));
    } else if (ve::Node* brooms = group("saojixue")) {
        // The broom was let go early: it has flown home, and its whole group leaves.
        brooms->runAction(ve::Sequence::create({ve::MoveTo::create(1, ve::Vec2(-500 * ws, 0)),
                                                ve::CallFunc::create([this] {
                                                    _isDropEnabled = true;
                                                    scheduleNextStage(1);
                                                })}));
    } else {
        _isDropEnabled = true;
        scheduleNextStage(1);
    }
    // The stars do not wait for the broom; they start together with its leaving.
    starBurstAtPlayer();
}

// Starts the cutting when the point 50 units right of and above the finger, scaled, meets the
// whole rope. An icon still running an action is ignored, as is a cutting already under way.
void FoxMediator::toolsFuncJiandao(ve::Touch* touch) {
    ve::Sprite* icon = getDropIcon();
    ve::Node* rope = groupChild("jianshengzi", "shengzi1_1_dongwu");
    if (!icon || !rope) return;
    const ve::Vec2 point =
        touch->getLocation() + ve::Vec2(50 * GameOther::getWindwoWidthScale(), 50 * GameOther::getWindwoHeightScale());
    if (icon->getNumberOfRunningActions() != 0 || !GameOther::getIsClickNode(rope, point) || isScheduled(kCutKey))
        return;
    removeHintArrow();
    // The scissors stay where they met the rope.
    _isDropEnabled = false;
    // The first cut comes after 0.4 seconds and the others follow at the same pace, so the third
    // falls at about 1.2.
    schedule([this](float dt) { updatejiandaoNext(dt); }, kCutKey, 0.4f);
}

// One cut per call. The first swaps the whole rope for frame 2, the second swaps frame 2 for frame
// 3, and the third hides frame 3 and ends the stage.
void FoxMediator::updatejiandaoNext(float) {
    const int n = ++_ropeCuts;
    ve::Sprite* icon = getDropIcon();
    if (icon) {
        // The snip lasts 0.2 seconds, half the time between cuts, so it is over before the next
        // one starts. Without an icon the sound still plays.
        icon->runAction(ve::Sequence::create(
            {ve::CallFunc::create([] { GameSoundManager::getInstance()->playEffect("jianzi2.mp3"); }),
             setPicture("jiandaodonghua2_dongwu.png"), ve::DelayTime::create(0.2f),
             setPicture("jiandaodonghua1_dongwu.png")}));
    } else {
        GameSoundManager::getInstance()->playEffect("jianzi2.mp3");
    }
    if (ve::Node* ropes = group("jianshengzi")) {
        if (ve::Node* rope = ropes->getChildByName("shengzi1_1_dongwu")) rope->setVisible(false);
        const std::string frame = tool_names::format("shengzidonghua%d_dongwu", n);
        if (ve::Node* current = ropes->getChildByName(frame)) current->setVisible(false);
        if (n <= 2) {
            const std::string next = tool_names::format("shengzidonghua%d_dongwu", n + 1);
            if (ve::Node* following = ropes->getChildByName(next)) following->setVisible(true);
        }
    }
    if (n < 3) return;

    unschedule(kCutKey);
    _isDropEnabled = false;
    auto leave = [this] {
        _isDropEnabled = true;
        if (ve::Node* ropes = group("jianshengzi")) {
            toolsFadeOut(ropes->getChildByName("shengzi1_2_dongwu"), 1);
            toolsFadeOut(ropes->getChildByName("shengzidonghua3_dongwu"), 1);
        }
        // Longer than the one second fades above, so they are done before the next stage comes.
        scheduleNextStage(1.3f);
        manualEnd();
        _isDropEnabled = true;
    };
    if (!icon) {
        leave();
        return;
    }
    // Runs beside the last snip. The 0.4 second wait lets that snip set its final picture first,
    // otherwise it would overwrite this one. leave follows about two seconds after the third cut.
    icon->runAction(ve::Sequence::create(
        {ve::DelayTime::create(0.4f), setPicture("jiandaodonghua2_dongwu.png"), ve::DelayTime::create(0.6f),
         ve::MoveBy::create(1, ve::Vec2(400 * GameOther::getWindwoWidthScale(), 0)), ve::CallFunc::create(leave)}));
}
