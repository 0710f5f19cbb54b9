// The room's taps: the three hammer taps that beat the cymbal straight, the two plucks of the repaired
// strings, and the free play of both instruments (drums, cymbals, the rocking guitar) with their sounds
// and effects. Each tap is refused while the thing it would start is still moving.
#include <cstdio>
#include <vector>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "game/mediator/GameOther.h"
#include "game/rooms/music/MusicMediator.h"
#include "game/services/GameSoundManager.h"

namespace {
constexpr int kWobbleTag = 0x7762;  // the cymbal's rocking, stopped by the next hit
constexpr float kPluckBeat = 0.5f;
constexpr float kNotesSeconds = 5;

void playSound(const char* file) { GameSoundManager::getInstance()->playEffect(file); }

// One hammer tap: how far each swing turns, and where the hammer goes for the next tap.
struct HammerTap {
    float swing;
    bool moves;
    ve::Vec2 to;
    float angle;
    ve::Vec2 hand;
};
// Indexed by _hammerStep. The swing is relative and turned back afterwards, while the angle is
// absolute. Row 0 swings by 30 degrees, then sends the hammer to (584.5, 485) with the hand at
// (624.5, 575). The last row has no next place, so its tap ends in hammerFinish.
const HammerTap kHammerTaps[] = {
    {30, true, {584.5f, 485}, 0, {40, 90}},
    {-20, true, {673, 531}, -45, {-30, 45}},
    {-30, false, {}, 0, {}},
};
} // namespace

bool MusicMediator::onTouchBeganChlid(ve::Touch* touch) {
    // Comes first because it may change the mode that the same touch is then judged by: parking
    // the drums sets 0 and the tap ends there, parking the guitar sets 2 and the tap goes on to
    // playInstrument.
    suoxiao(touch);
    if (_childTouchMode == 1) {
        ve::Node* holder = getPlayerNode() ? getPlayerNode()->getChildByTag(TAG_HAMMER_HOLDER) : nullptr;
        if (!holder) return false;
        // A copy of the list, so the loop stays valid even if the holder's children change while a
        // tap is handled.
        const std::vector<ve::Node*> hammers = holder->getChildren();
        for (ve::Node* hammer : hammers)
            if (GameOther::getIsClickNode(hammer, touch->getLocation()) &&
                hammer->getName().find("chuizi_yueqi") != std::string::npos &&
                hammer->getNumberOfRunningActions() == 0)
                hammerTap(hammer);
    } else if (_childTouchMode == 2) {
        playInstrument(touch->getLocation());
    }
    return false;
}

void MusicMediator::hammerTap(ve::Node* hammer) {
    // Keeps the index inside the three rows of the table; after hammerFinish the step is 3 and
    // further taps are refused.
    if (_hammerStep < 0 || _hammerStep >= 3) return;
    GameOther::remvoexiaoshou(getPlayerNode());
    removeArrow();
    const HammerTap& tap = kHammerTaps[_hammerStep];
    auto swing = ve::Sequence::create({ve::RotateBy::create(0.2f, tap.swing),
                                       ve::CallFunc::create([] { playSound("chuizi.mp3"); }),
                                       ve::RotateBy::create(0.4f, -tap.swing)});
    // One swing goes out in 0.2 s and back in 0.4 s, so two of them and the pause take 2 s and
    // leave the angle unchanged.
    std::vector<ve::FiniteTimeAction*> chain = {ve::Repeat::create(swing, 2), ve::DelayTime::create(0.8f)};
    ve::RefPtr<MusicMediator> self(this);
    if (tap.moves) {
        chain.push_back(ve::Spawn::create({ve::MoveTo::create(0.4f, tap.to), ve::RotateTo::create(0.4f, tap.angle)}));
        const ve::Vec2 hand = tap.hand;
        chain.push_back(ve::CallFuncN::create([self, hand](ve::Node* node) {
            // The step advances only once the hammer has reached its next place. Until then its
            // running action makes onTouchBeganChlid refuse taps, so no row is skipped or played
            // twice.
            ++self->_hammerStep;
            if (auto* sprite = dynamic_cast<ve::Sprite*>(node)) sprite->setFlippedX(false);
            GameOther::xiaoshou(self->getPlayerNode(), node->getPosition() + hand);
        }));
    } else {
        chain.push_back(ve::CallFuncN::create([self](ve::Node* node) { self->hammerFinish(node); }));
    }
    hammer->runAction(ve::Sequence::create(chain));
}

// Ends the drum repair: the hammer flies off and its holder is removed with it, while the bent
// cymbal fades out and the two straight parts fade in. The call to next finds _step at 2 and shows
// the done button, and mode 2 lets the drums be played until that button is tapped.
void MusicMediator::hammerFinish(ve::Node* hammer) {
    ++_hammerStep;
    hammer->runAction(ve::Sequence::create({
        ve::EaseBackIn::create(ve::MoveBy::create(1, ve::Vec2(500 * GameOther::getWindwoWidthScale(), 0))),
        ve::CallFuncN::create([](ve::Node* node) {
            if (ve::Node* holder = node->getParent()) holder->removeFromParent();
        }),
    }));
    toolsFadeIn(scene("jiazigu/dadiaocha1_1_yueqi"), 1);
    toolsFadeIn(scene("jiazigu/dadiaocha1_2_yueqi"), 1);
    toolsFadeOut(scene("jiazigu/dadiaocha_wan_yueqi"), 1);
    next();
    _childTouchMode = 2;
    yanhuaParticleEffect(this, playerCentre());
}

bool MusicMediator::onTouchBegan(ve::Touch* touch) {
    if (!_isStringPlayable || !touch) return false;
    ve::Node* pick = scene("jita/jita_touming/xiaozhudonghua1_yueqi");
    // One pluck at a time: while the animation runs on this node, further touches are turned away
    // and nextXian is not called twice for one pluck.
    if (!pick || !GameOther::getIsClickNode(pick, touch->getLocation(), false) || pick->getNumberOfRunningActions() > 0)
        return false;
    ve::RefPtr<MusicMediator> self(this);
    auto show = [self](bool first) {
        return ve::CallFunc::create([self, first] {
            if (ve::Node* a = self->scene("jita/jita_touming/xiaozhudonghua1_yueqi")) a->setVisible(first);
            if (ve::Node* b = self->scene("jita/jita_touming/xiaozhudonghua2_yueqi")) b->setVisible(!first);
        });
    };
    // Each round shows the second picture after 0.5 s and the first again after another 0.5 s. Two
    // rounds make a pluck of 2 s, which ends on the first picture, ready for the next touch.
    pick->runAction(ve::Sequence::create({
        ve::Repeat::create(ve::Sequence::create({ve::DelayTime::create(kPluckBeat), show(false),
                                                 ve::DelayTime::create(kPluckBeat), show(true)}),
                           2),
        ve::CallFunc::create([self] { self->nextXian(); }),
    }));
    return false;
}

// Counts the pluck and moves the string on by one frame: the first hides frame 1 and shows 2, the
// second hides 2 and shows 3. Only the second goes on to the finish below.
void MusicMediator::nextXian() {
    const int n = ++_pluckCount;
    char name[64];
    if (n > 0) {
        std::snprintf(name, sizeof name, "jita/jita_touming/xiandonghua%d_yueqi", n);
        if (ve::Node* string = scene(name)) string->setVisible(false);
    }
    if (n <= 2) {
        std::snprintf(name, sizeof name, "jita/jita_touming/xiandonghua%d_yueqi", n + 1);
        if (ve::Node* string = scene(name)) string->setVisible(true);
    }
    if (n != 2) return;
    GameOther::remvoexiaoshou(getPlayerNode());
    yanhuaParticleEffect(this, playerCentre());
    removeArrow();
    // Cleared at once, so no pluck can start during the 3 s wait and the guitar's move.
    _isStringPlayable = false;
    if (ve::Node* guitar = scene("jita")) {
        ve::RefPtr<MusicMediator> self(this);
        // After the wait the guitar moves and returns to scale 1 within the same second. next runs
        // last, finds _step at 4 and brings in the glue.
        guitar->runAction(ve::Sequence::create({
            ve::DelayTime::create(3),
            ve::Spawn::create({ve::MoveBy::create(1, ve::Vec2(200, 900)), ve::ScaleTo::create(1, 1)}),
            ve::CallFunc::create([self] { self->next(); }),
        }));
    }
}

// Tries the guitar first and then the drum areas in a fixed order, stopping at the first hit, so
// one tap plays one sound even where areas overlap. Returns true when an instrument took the
// touch.
bool MusicMediator::playInstrument(const ve::Vec2& location) {
    if (ve::Node* body = scene("jita/jita_touming"); body && GameOther::getIsChildClickNode(body, location)) {
        // Still rocking from the last strum: the guitar takes no touch until it stands still.
        if (body->getNumberOfRunningActions() > 0) return true;
        if (auto* notes = ve::ParticleSystemQuad::create(GameOther::getPlatformPlist("music_2"))) {
            notes->setScale(GameOther::getWindowSmallScale());
            notes->setPosition(300 * GameOther::getWindwoWidthScale(), 450 * GameOther::getWindwoHeightScale());
            notes->setDuration(kNotesSeconds);
            // Each strum adds its own notes; they go once their last note has faded.
            notes->setAutoRemoveOnFinish(true);
            addChild(notes, 100);
        }
        playSound("jita.mp3");
        // Five rocks of 1 s each last as long as the 5 s of notes. The final callback sets the
        // angle to exactly 0, so small rounding errors do not add up over many strums.
        body->runAction(ve::Sequence::create({
            ve::Repeat::create(ve::Sequence::create({ve::RotateBy::create(0.5f, 5), ve::RotateBy::create(0.5f, -5)}), 5),
            ve::CallFuncN::create([](ve::Node* node) { node->setRotation(0); }),
        }));
        return true;
    }
    ve::Node* drums = scene("jiazigu");
    // Returns the named child of the drum kit if the tap is on it, otherwise null. It refers to
    // the caller's location, so it must not be kept for later actions.
    auto hit = [drums, &location](const char* name) {
        ve::Node* node = drums ? drums->getChildByName(name) : nullptr;
        return GameOther::getIsClickNode(node, location) ? node : nullptr;
    };
    if (hit("dagu_quyu")) {
        playSound("dagu.mp3");
        if (auto* pedal = dynamic_cast<ve::Sprite*>(drums->getChildByName("jiaota1_1_yueqi"))) {
            pedal->setTexture("jiaota1_2_yueqi.png");
            pedal->runAction(ve::Sequence::create({ve::DelayTime::create(0.3f), ve::CallFuncN::create([](ve::Node* node) {
                                                       // The cast needs no check, since this action was
                                                       // started on a node already known to be a sprite.
                                                       static_cast<ve::Sprite*>(node)->setTexture("jiaota1_1_yueqi.png");
                                                   })}));
        }
        return true;
    }
    if (hit("zuogu_quyu")) {
        playSound("zuogu.mp3");
        return true;
    }
    if (hit("shanggu_quyu")) {
        playSound("shanggu.mp3");
        return true;
    }
    if (ve::Node* cymbal = hit("xiaodiaocha_yueqi")) {
        playSound("zuoca.mp3");
        wobbleCymbal(cymbal);
        return true;
    }
    if (ve::Node* cymbal = hit("dadiaocha1_2_yueqi")) {
        playSound("youca.mp3");
        wobbleCymbal(cymbal);
        return true;
    }
    return false;
}

void MusicMediator::wobbleCymbal(ve::Node* cymbal) {
    // Only the last rocking stops: the repaired cymbal may still be fading in, and stopping that would
    // leave it half transparent for good.
    if (cymbal->getNumberOfRunningActionsByTag(kWobbleTag) > 0) {
        cymbal->stopAllActionsByTag(kWobbleTag);
        cymbal->setRotation(0);
    } else {
        // A fresh hit starts at 10 degrees and swings between 10 and -10. A hit during a wobble
        // restarts from 0 and swings between 0 and -20. Four swings of 0.2 s make 0.8 s, and both
        // end at 0.
        cymbal->setRotation(10);
    }
    ve::Action* rock = ve::Sequence::create({
        ve::Repeat::create(ve::Sequence::create({ve::RotateBy::create(0.1f, -20), ve::RotateBy::create(0.1f, 20)}), 4),
        ve::CallFuncN::create([](ve::Node* node) { node->setRotation(0); }),
    });
    // Without the tag the next hit would not find this wobble, and two of them would turn the
    // cymbal at once.
    rock->setTag(kWobbleTag);
    cymbal->runAction(rock);
}
