// The hair dryer: while it is held, warm wind blows from its nozzle and the fox plays its drying pose;
// let go, the fox freezes where it is, and the next pick-up carries the same pose on. The end of the pose
// ends the stage.
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/mediator/GameOther.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/services/GameEffectLayer.h"
#include "game/services/GameSoundManager.h"

namespace {
const char* const kDryerSound = "chuifengji.mp3";

// The wind starts to the left of the finger and above it: with both scales at 1, a touch at (400,
// 300) gives (310, 375).
ve::Vec2 nozzle(ve::Touch* touch) {
    return touch->getLocation() +
           ve::Vec2(-90 * GameOther::getWindwoWidthScale(), 75 * GameOther::getWindwoHeightScale());
}
}

void FoxMediator::startDrying(ve::Touch* touch) {
    ve::Sprite* icon = getDropIcon();
    if (icon) {
        ve::Node* parent = icon->getParent();
        const ve::Vec2 at = parent ? parent->convertToWorldSpace(nozzle(touch)) : nozzle(touch);
        GameEffectLayer::getInstance()->addParticleSystemQuad(GameOther::getPlatformPlist("chunfengji"), icon, at, this,
                                                              false, 0);
    }
    if (_fox) {
        // The pose is added once a visit, as onEnter clears the flag. Later pick-ups only resume
        // the paused fox, so the pose goes on from where it stopped and does not start over.
        if (!_isDryingStarted) {
            _isDryingStarted = true;
            _fox->addAnimation(TRACK_DRYING, "biangan", false);
        }
        _fox->resume();
    }
    GameSoundManager::getInstance()->playLoopEffect(kDryerSound);
}

void FoxMediator::toolsFuncChuifengji(ve::Touch* touch) {
    if (ve::Sprite* icon = getDropIcon()) GameEffectLayer::getInstance()->moveParticleSystemQuad(icon, nozzle(touch));
}

void FoxMediator::stopDrying() {
    removeWind();
    // A count of 21 means that the drying pose, track 20, has been used. _isDropEnabled is false
    // while onDryingDone takes the dryer away; without that test, letting go then would freeze the
    // fox in its dry idle.
    if (_fox && _fox->getTracksCount() == TRACK_DRYING + 1 && _isDropEnabled) _fox->pause();
    GameSoundManager::getInstance()->stopLoopEffect(kDryerSound);
}

void FoxMediator::removeWind() {
    if (ve::Sprite* icon = getDropIcon()) GameEffectLayer::getInstance()->removeParticleSystemQuad(icon);
}

// Dropping stays disabled until the dryer has moved off, and only then is the next stage called.
// The icon in the hand is moved if there is one, otherwise the dryer group; with neither, the
// stage is called at once so that the rescue goes on.
void FoxMediator::onDryingDone() {
    const float ws = GameOther::getWindwoWidthScale(), hs = GameOther::getWindwoHeightScale();
    removeWind();
    if (_fox) _fox->addAnimation(TRACK_DRY_IDLE, "daiji", true);
    _isDropEnabled = false;
    if (ve::Sprite* icon = getDropIcon()) {
        // Actions still running on the icon could pull against the move that follows.
        icon->stopAllActions();
        icon->setTexture("chuifengtong1_dongwu.png");
        icon->runAction(ve::Sequence::create({ve::MoveTo::create(1, ve::Vec2(900 * ws, 300 * hs)),
                                              ve::CallFunc::create([this] {
                                                  manualEnd();
                                                  _isDropEnabled = true;
                                                  scheduleNextStage(0);
                                              })}));
    } else if (ve::Node* dryers = group("chuiganmaofa")) {
        dryers->runAction(ve::Sequence::create({ve::MoveTo::create(1, ve::Vec2(900, 300)), ve::CallFunc::create([this] {
                                                    // The move takes a second, so whether there is a
                                                    // drag to end is looked up when it finishes.
                                                    if (getDropIcon()) manualEnd();
                                                    _isDropEnabled = true;
                                                    scheduleNextStage(0);
                                                })}));
    } else {
        _isDropEnabled = true;
        scheduleNextStage(0);
    }
    starBurstAtPlayer();
    GameSoundManager::getInstance()->stopLoopEffect(kDryerSound);
}
