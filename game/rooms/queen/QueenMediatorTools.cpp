// The curler, which curls each side of the fringe once, and the setting spray, whose mist follows the
// nozzle and which makes the hair sparkle after two seconds of spraying.
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/GameOther.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/services/GameEffectLayer.h"
#include "game/services/GameSoundManager.h"

// Turns the drags of two tools into their effects on the hair. For the curler, toolsFuncJuan looks
// for a visible spot on the fringe, right before left, at a point 50 scaled units left of the
// finger and 20 above it, and curl then ends the drag and plays the rest with a copy of the tool.
// For the spray, toolsFuncDingxing keeps the mist at sprayPoint and starts the timer that calls
// updateStar.
void QueenMediator::toolsFuncJuan(ve::Touch* touch) {
    ve::Node* face = zhengmian();
    ve::Node* fringe = face ? face->getChildByName("liuhaidonghua") : nullptr;
    if (!fringe) return;
    const ve::Vec2 point = touch->getLocation() + ve::Vec2(-50 * GameOther::getWindwoWidthScale(),
                                                           20 * GameOther::getWindwoHeightScale());
    ve::Node* right = fringe->getChildByTag(TAG_SPOT_RIGHT);
    ve::Node* left = fringe->getChildByTag(TAG_SPOT_LEFT);
    if (right && right->isVisible() && GameOther::getIsClickNode(right, point, true))
        curl(right, -50, "liuhai2_2wanghou_dressup", "liuhai1_2wanghou_dressup");
    else if (left && left->isVisible() && GameOther::getIsClickNode(left, point, true))
        curl(left, 50, "liuhai2_1wanghou_dressup", "liuhai1_1wanghou_dressup");
}

void QueenMediator::curl(ve::Node* spot, float copyShiftX, const char* curledName, const char* fringeName) {
    ve::Node* fringe = spot->getParent();
    ve::Node* player = getPlayerNode();
    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    // Copied while the drag still has its icon, because ending the drag below may take the icon
    // away.
    ve::Sprite* copy = GameOther::cloneSprite(getDropIcon());
    const ve::Vec2 spotAt = spot->getPosition();
    onEndCallBackManural();
    setClickTargetNode(nullptr);
    // The drag is over without a drop, so the spots are put to rest here.
    for (int tag : {TAG_SPOT_LEFT, TAG_SPOT_RIGHT}) {
        if (ve::Node* each = fringe->getChildByTag(tag)) {
            each->setVisible(false);
            each->stopAllActions();
            each->setScale(1);
        }
    }
    ve::Node* curler = trayTool("page2", "juanfaqi_wanghou_dressup");
    // Runs at the end of the animation, or at once when there is no copy or player to animate, so
    // the curler comes back to the tray either way.
    auto backInTray = [this, curler] {
        if (!curler) return;
        curler->setVisible(true);
        decodeYingZi(curler, true);
    };
    if (!copy || !player) {
        backInTray();
        return;
    }
    ve::Node* curled = fringe->getChildByName(curledName);
    ve::Node* straight = fringe->getChildByName(fringeName);
    // The curled picture fades in during the same second in which the straight one fades out, so
    // the two cross over.
    auto curlSide = [this, curled, straight] {
        if (curled) {
            curled->setVisible(true);
            curled->setOpacity(0);
            curled->runAction(ve::FadeIn::create(1));
        }
        changeFace(MOOD_HAPPY);
        runAction(ve::Sequence::create({ve::DelayTime::create(2), ve::CallFunc::create([this] { changeFace(MOOD_NORMAL); })}));
        GameOther::toolsFadeOut(straight, 1);
    };
    // The curler's tray position is taken through world space into the player's, since the copy is
    // a child of the player and MoveTo reads its target there.
    ve::Vec2 trayAt = curler && curler->getParent()
                          ? player->convertToNodeSpace(curler->getParent()->convertToWorldSpace(curler->getPosition()))
                          : spotAt;
    copy->setPosition(spotAt.x + copyShiftX * GameOther::getWindwoWidthScale(), spotAt.y);
    player->addChild(copy);
    // Two strokes of two seconds each with the curl between them, then 0.3 seconds back to the
    // tray: the curl begins after 2 seconds and the curler is back after 4.3.
    copy->runAction(ve::Sequence::create({ve::MoveBy::create(1, ve::Vec2(0, -100)), ve::MoveBy::create(1, ve::Vec2(0, 100)),
                                          ve::CallFunc::create(curlSide), ve::MoveBy::create(1, ve::Vec2(0, -100)),
                                          ve::MoveBy::create(1, ve::Vec2(0, 100)), ve::MoveTo::create(0.3f, trayAt),
                                          ve::CallFunc::create(backInTray), ve::RemoveSelf::create()}));
}

// Moves the finger's point to the upper left part of the icon, with a small inset that grows with
// its scale. For a 100 by 60 icon with its anchor at 0.5 and all scales 1, x shifts by -(50 - 5) =
// -45 and y by 30 - 17 = 13, so (300, 400) becomes (255, 413).
ve::Vec2 QueenMediator::sprayPoint(const ve::Vec2& location) const {
    ve::Sprite* icon = getDropIcon();
    if (!icon) return location;
    const ve::Size size = icon->getContentSize();
    const ve::Vec2 toParent = GameOther::getNodeToParentScale(icon);
    const float scale = icon->getScale();
    return location + ve::Vec2(-(size.width * 0.5f * toParent.x - scale * 5),
                               size.height * (1 - icon->getAnchorPoint().y) * toParent.y - scale * 17);
}

void QueenMediator::toolsFuncDingxing(ve::Touch* touch) {
    GameEffectLayer::getInstance()->moveParticleSystemQuad(getDropIcon(), sprayPoint(touch->getLocation()));
    // Scheduled only if it is not already running, so further moves of the finger do not restart
    // the two seconds.
    if (!isScheduled(STAR_KEY) && !_isSprayDone) schedule([this](float dt) { updateStar(dt); }, STAR_KEY, 2);
}
