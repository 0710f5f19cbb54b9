// Fades, the reward lock marker, the star sparkle and the looping hand guide. Each is a chain of engine
// actions on the node concerned; nothing here keeps state but the live stars.
#include <algorithm>
#include <cstdio>

#include "engine/action/Animation.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Random.h"
#include "game/mediator/GameOther.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"

ve::RefVector<ve::Sprite> GameOther::starVector;

namespace {
const char* const kRewardLockName = "RewardLock";
constexpr int kHandTag = 100;
constexpr int kHandZ = 300;
constexpr int kStarCount = 30;
constexpr int kLastStarOfFirstKind = 15;
constexpr float kStarBeat = 0.5f;

// The game data lists every lock without owning it, and a lock goes with its room's nodes; a lock takes
// itself off the list when it goes, so a tap in a room opened again never reaches a lock of the last visit.
class RewardLockSprite : public ve::Sprite {
public:
    static RewardLockSprite* create(const std::string& file) {
        auto* lock = new RewardLockSprite();
        if (!lock->initWithFile(file)) {
            delete lock;
            return nullptr;
        }
        lock->autorelease();
        return lock;
    }
    ~RewardLockSprite() override {
        auto& locks = GameData::getInstance()->rewardLockVector;
        locks.erase(std::remove(locks.begin(), locks.end(), static_cast<ve::Node*>(this)), locks.end());
    }
};
} // namespace

void GameOther::toolsFadeOut(ve::Node* node, float seconds) {
    if (!node) return;
    // Opacity goes back to full once hidden, so a later show needs no reset.
    node->runAction(ve::Sequence::create({ve::FadeOut::create(seconds), ve::Hide::create(),
                                          ve::CallFuncN::create([](ve::Node* n) { n->setOpacity(255); })}));
}

void GameOther::toolsFadeIn(ve::Node* node, float seconds) {
    if (!node) return;
    node->setVisible(true);
    node->setOpacity(0);
    node->runAction(ve::FadeIn::create(seconds));
}

bool GameOther::isRewardLock(ve::Node* node) { return node && node->getChildByName(kRewardLockName); }

void GameOther::setRewardLockSprite(ve::Node* node) {
    if (!node || !ADManager::getCacheRewardState() || node->getChildByName(kRewardLockName)) return;
    ve::Sprite* lock = RewardLockSprite::create("getfree.png");
    if (!lock) return;
    // Upright on a turned tool.
    lock->setRotation(-node->getRotation());
    const ve::Size size = node->getContentSize();
    lock->setPosition(size.width * 0.5f, size.height * 0.5f);
    lock->setName(kRewardLockName);
    node->addChild(lock, node->getLocalZOrder());
    GameData::getInstance()->rewardLockVector.push_back(lock);
}

void GameOther::starEffect(ve::Node* node, float factor) {
    if (!node) return;
    const float small = getWindowSmallScale();
    const float big = small * 0.3f * factor;
    // The first kind shrinks to a size without the factor, the second kind with it.
    auto* twinkleA = ve::RepeatForever::create(ve::Sequence::create(
        {ve::Spawn::create({ve::RotateBy::create(kStarBeat, -30), ve::ScaleTo::create(kStarBeat, big)}),
         ve::Spawn::create({ve::RotateBy::create(kStarBeat, 30), ve::ScaleTo::create(kStarBeat, small * 0.05f)})}));
    auto* twinkleB = ve::RepeatForever::create(ve::Sequence::create(
        {ve::Spawn::create({ve::RotateBy::create(kStarBeat, 30), ve::ScaleTo::create(kStarBeat, small * 0.05f * factor)}),
         ve::Spawn::create({ve::RotateBy::create(kStarBeat, -30), ve::ScaleTo::create(kStarBeat, big)})}));
    const ve::Size size = node->getContentSize();
    for (int i = 0; i < kStarCount; ++i) {
        ve::Sprite* star = ve::Sprite::create("starEffect.png");
        if (!star) continue;
        node->addChild(star);
        star->setScale(big);
        const float r1 = ve::Random::float01();
        const float r2 = ve::Random::float01();
        star->setPosition(r1 * size.width, r2 * size.height);
        star->setRotation(float(ve::Random::intRange(0, 359)));
        star->setOpacity(0);
        star->runAction(ve::FadeIn::create(kStarBeat));
        star->runAction((i <= kLastStarOfFirstKind ? twinkleA : twinkleB)->clone());
        starVector.pushBack(star);
    }
}

void GameOther::clearEffect() {
    while (!starVector.empty()) {
        ve::Sprite* star = starVector.back();
        star->stopAllActions();
        if (star->getParent() && star->isRunning()) {
            // The running fade keeps the star alive until it removes itself.
            star->runAction(ve::Sequence::create({ve::FadeOut::create(kStarBeat), ve::RemoveSelf::create()}));
        } else {
            // Off stage an action would wait for ever; such a star simply goes.
            star->removeFromParent();
        }
        starVector.erase(starVector.size() - 1);
    }
}

void GameOther::xiaoshou(ve::Node* parent, const ve::Vec2& position) {
    if (!parent) return;
    ve::Sprite* hand = ve::Sprite::create("xiaoshou1.png");
    if (!hand) return;
    hand->setTag(kHandTag);
    hand->setPosition(position);
    hand->setScale(1);
    parent->addChild(hand, kHandZ);
    ve::Animation* animation = ve::Animation::create();
    for (int i = 1; i <= 2; ++i) {
        char file[40];
        std::snprintf(file, sizeof file, "xiaoshou%d.png", i);
        animation->addSpriteFrameWithFile(file);
    }
    animation->setDelayPerUnit(0.4f);
    animation->setRestoreOriginalFrame(true);
    hand->runAction(ve::RepeatForever::create(ve::Animate::create(animation)));
}

void GameOther::remvoexiaoshou(ve::Node* parent) {
    if (parent && parent->getChildByTag(kHandTag)) parent->removeChildByTag(kHandTag);
}
