// The drag hooks and the examining tools: thermometer, bandage, tongue depressor, tongue scraper (a paint
// stroke on the coating) and the spray with its progress. The caring tools are in MedicalMediatorCare.cpp.
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/ProgressTimer.h"
#include "game/mediator/StrokeProgressBar.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediator/GameOther.h"
#include "game/rooms/doctor/MedicalMediator.h"
#include "game/services/GameEffectLayer.h"
#include "game/services/GameSoundManager.h"

namespace {
// Node name of the coating under "zhangzui". The pick-up, the move and the release each look the
// node up by this name, and a stroke goes on only while the painter still holds that same sprite,
// so the three must stay on one name.
const char* const kCoating = "shetai_zhangzui_liliaoshi";

float wx() { return GameOther::getWindwoWidthScale(); }
float hy() { return GameOther::getWindwoHeightScale(); }

// The tool's working tip, from the finger.
ve::Vec2 tip(ve::Touch* touch, float dx, float dy) {
    // The offset is scaled with the window, so the tip keeps its place on the drawn tool. With a
    // width scale of 1.5 and a height scale of 1.2, (-90, 90) becomes (-135, 108) from the finger.
    const ve::Vec2 p = touch->getLocation();
    return {p.x + dx * wx(), p.y + dy * hy()};
}
} // namespace

// ---- the drag hooks ----

void MedicalMediator::onVirtualDropBegin(ve::Touch* touch) {
    // Comes before the tool check so that it pairs with onVirtualDropEnd, which also restarts the
    // schedule before looking at the tool.
    unschedule("updateFace");
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    if (name == "tiwenji_liliaoshi") {
        changeMouth(0);
    } else if (name == "bingdai_liliaoshi") {
        changeFace(1);
        if (ve::Node* arrow = player("jiantou_liliaoshi")) {
            // A second pick-up would otherwise add another swing to one still running. One swing
            // goes 20 out and 20 back in 0.8 s, so the loop does not wander.
            arrow->stopAllActions();
            arrow->setVisible(true);
            arrow->runAction(ve::RepeatForever::create(ve::Sequence::create(
                {ve::MoveBy::create(0.4f, ve::Vec2(20, 0)), ve::MoveBy::create(0.4f, ve::Vec2(-20, 0))})));
        }
    } else if (name == "yasheban_liliaoshi") {
        changeMouth(2);
    } else if (name == "guasheban_liliaoshi") {
        // In state type 0 the scraper begins no stroke and leaves the celebration and the progress
        // bar alone.
        if (getStateType() == 0) return;
        // A release with six tasks counted starts the celebration; picking the scraper up again
        // stops it, and the next release at six starts it anew.
        stopActionByTag(TAG_CELEBRATION);
        initMianmo(kCoating, "shetai_zhangzui_liliaoshi.png", "shetai_touming.png", 0, 30, true, "", touch);
        // Opposite to the spray's slide of 200, so the bar moves away for the scraper and comes
        // back for the spray.
        slideProgressBar(-200);
    } else if (name == "penji_liliaoshi") {
        ve::Node* throat = player("zhangzui", "hongzhong_zhangzui_liliaoshi");
        // sprayDone hides the throat, so a finished throat gets neither a new arrow nor a new bar.
        if (!throat || !throat->isVisible()) return;
        createJiantou(throat, -30, 30);
        // One bar serves several pick-ups with its fill kept; a new one is made only when there is
        // none, as after sprayDone has removed it.
        if (progressBar())
            slideProgressBar(200);
        else
            createProgress();
    } else if (name == "zhentou_liaolishi") {
        pickUpPillow();
    } else if (name == "zhijinhe_liliaoshi") {
        if (ve::Node* box = tissueBox()) {
            box->setVisible(true);
            // Both steps scale from the stored _tissueBoxScale, not from the current scale, so
            // quick repeated pick-ups cannot shrink the box bit by bit. It dips to 95 % and is
            // back after 0.4 s.
            box->runAction(ve::Sequence::create(
                {ve::ScaleTo::create(0.2f, 0.95f * _tissueBoxScale), ve::ScaleTo::create(0.2f, _tissueBoxScale)}));
        }
    }
}

// Hands each finger move to the tool's own method by node name. The tool names are repeated in the
// begin and end hooks, but not every tool is in all three: "shaozidonghua1_liliaoshi" has no
// pick-up branch and "zhijinhe_liliaoshi" no release branch. A renamed node must be changed in
// each place.
void MedicalMediator::onVirtualDropMove(ve::Touch* touch) {
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    if (name == "tiwenji_liliaoshi") toolsFuncTiwen(touch);
    else if (name == "bingdai_liliaoshi") toolsFuncBingDai(touch);
    else if (name == "yasheban_liliaoshi") toolsFuncYasheBan(touch);
    else if (name == "guasheban_liliaoshi") toolsFuncGuasheBan(touch);
    else if (name == "penji_liliaoshi") toolsFuncPenji(touch);
    else if (name == "zhentou_liaolishi") toolsFuncZhentou(touch);
    else if (name == "zhijinhe_liliaoshi") toolsFuncSnot(touch);
    else if (name == "shaozidonghua1_liliaoshi") toolsFuncWeiYao(touch);
}

void MedicalMediator::onVirtualDropEnd(ve::Touch*) {
    removeGuideArrows();
    // State type 1 keeps the schedule off after the drag; in other states it resumes even when no
    // tool is held.
    if (getStateType() != 1) scheduleFace();
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    if (name == "tiwenji_liliaoshi" || name == "yasheban_liliaoshi") {
        changeMouth(3);
    } else if (name == "bingdai_liliaoshi") {
        changeFace(0);
        if (ve::Node* arrow = player("jiantou_liliaoshi")) {
            arrow->setVisible(false);
            arrow->stopAllActions();
        }
    } else if (name == "guasheban_liliaoshi") {
        endPaintStroke();
        // Later strokes no longer raise the count, so this also restarts a celebration that the
        // pick-up stopped.
        if (_mouthTaskCount == 6) startCelebration();
    } else if (name == "penji_liliaoshi") {
        if (_mouthTaskCount == 6) startCelebration();
        stopSpraying();
    } else if (name == "zhentou_liaolishi") {
        dripAway();
    } else if (name == "shaozidonghua1_liliaoshi") {
        changeMouth(3);
        // Runs on the room rather than on the tool, and looks the node up when the 0.3 s are over,
        // so it holds no pointer across the wait.
        runAction(ve::Sequence::create({ve::DelayTime::create(0.3f), ve::CallFunc::create([this] {
                                            if (ve::Node* full = player("gongju", "yaoshui", "yaoshui2_liliaoshi"))
                                                full->setVisible(true);
                                        })}));
    }
}

// ---- thermometer ----

void MedicalMediator::toolsFuncTiwen(ve::Touch* touch) {
    // Runs on each move of the thermometer and does nothing until its tip reaches the mouth node.
    ve::Node* mouth = player("touming", "mouth");
    ve::Node* target = mouth ? mouth->getChildByName("zhangzui_mouth_liliaoshi") : nullptr;
    if (!target || !GameOther::getIsClickNode(target, tip(touch, -90, 90), false)) return;

    changeMouth(1);
    ve::Node* group = player("gongju", "tiwenji");
    ve::Node* thermometer = group ? group->getChildByName("tiwenji_liliaoshi") : nullptr;
    ve::Node* reading = group ? group->getChildByName("wendu1_liliaoshi") : nullptr;
    ve::Node* magnifier = group ? group->getChildByName("fangdajing_liliaoshi") : nullptr;
    if (thermometer) thermometer->setVisible(true);
    if (reading) reading->setVisible(true);
    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    endDragDone();
    if (!thermometer || !magnifier) return;

    magnifier->setVisible(true);
    magnifier->setScale(0);
    // Two sequences run on the magnifier side by side: this one waits 1 s and has it full size at
    // 1.5 s; the one below starts to shrink it at 3 s and ends at 3.5 s. The thermometer then
    // takes 1 s to leave, so the whole show ends at about 4.5 s. Changing one delay means checking
    // the other.
    magnifier->runAction(ve::Sequence::create({ve::DelayTime::create(1), ve::ScaleTo::create(0.5f, 1)}));
    // Place and turn are taken before the flight, because the closing step puts the thermometer
    // back there for its next use.
    const ve::Vec2 home = thermometer->getPosition();
    const float homeRotation = thermometer->getRotation();
    ve::Node* trayThermometer = page("page1", "tiwenji_liliaoshi");
    // The thermometer turns to the tray piece's angle while it flies off, or to 0 when the tray
    // piece is not found.
    const float trayRotation = trayThermometer ? trayThermometer->getRotation() : 0;
    magnifier->runAction(ve::Sequence::create(
        {ve::DelayTime::create(3), ve::ScaleTo::create(0.5f, 0), ve::CallFunc::create([=, this] {
             if (reading) reading->setVisible(false);
             thermometer->runAction(ve::Sequence::create(
                 {ve::Spawn::create({ve::MoveBy::create(1, ve::Vec2(800, 0)), ve::RotateTo::create(1, trayRotation)}),
                  ve::CallFunc::create([=, this] {
                      visbleAllChildren(group);
                      changeMouth(3);
                      thermometer->setPosition(home);
                      thermometer->setRotation(homeRotation);
                      // The tray pieces return only after the flight, so no second thermometer
                      // shows while the first is still on screen. They are looked up again because
                      // seconds have passed.
                      if (ve::Node* tray = page("page1", "tiwenji_liliaoshi")) tray->setVisible(true);
                      if (ve::Node* shadow = page("page1", "_tiwenji_liliaoshi")) shadow->setVisible(true);
                      scheduleFace();
                  })}));
         })}));
}

// ---- bandage ----

void MedicalMediator::toolsFuncBingDai(ve::Touch*) {
    ve::Node* worn = player("gongju", "bingdai_liliaoshi");
    // The bandage is tested with its dragged icon against the worn place, not with a tip beside
    // the finger, so the touch goes unused.
    if (!worn || !GameOther::getisClickNodes(worn, getDropIcon(), false)) return;
    adsorbDropIcon(
        worn,
        [this, worn] {
            toolsFadeIn(worn, 0.5f);
            GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
            if (ve::Node* arrow = player("jiantou_liliaoshi")) {
                arrow->setVisible(false);
                arrow->stopAllActions();
            }
            // Scaled to nothing rather than hidden, so the tray piece can be made visible later
            // and still not be seen until it grows back.
            if (ve::Node* tray = page("page1", "bingdai_liliaoshi")) tray->setScale(0);
            changeFace(1);
            // Counted from here, face 2 comes at 2 s, together with the fading of the bandage and
            // "gaowen_zawu_liliaoshi". The tray bandage waits 1.5 s more, until the worn one has
            // faded, and is full size at 3.8 s. Face 0 follows at 4 s.
            runAction(ve::Sequence::create({ve::DelayTime::create(2), ve::CallFunc::create([this, worn] {
                                                runAction(ve::Sequence::create({ve::DelayTime::create(2),
                                                                                ve::CallFunc::create([this] { changeFace(0); })}));
                                                changeFace(2);
                                                // The release hook may have started the schedule
                                                // already; the check keeps it from being started
                                                // twice.
                                                if (!isScheduled("updateFace")) scheduleFace();
                                                toolsFadeOut(player("zawu", "gaowen_zawu_liliaoshi"), 1);
                                                toolsFadeOut(worn, 1.5f);
                                                if (ve::Node* tray = page("page1", "bingdai_liliaoshi")) {
                                                    tray->setVisible(true);
                                                    tray->runAction(ve::Sequence::create(
                                                        {ve::DelayTime::create(1.5f), ve::ScaleTo::create(0.3f, 1)}));
                                                }
                                            })}));
        },
        false);
}

// ---- tongue depressor ----

void MedicalMediator::toolsFuncYasheBan(ve::Touch* touch) {
    ve::Node* mouth = player("touming", "mouth");
    ve::Node* target = mouth ? mouth->getChildByName("zhangzui_mouth_liliaoshi") : nullptr;
    // Uses the thermometer's mouth target and tip offset, so a change to either node or offset
    // concerns both tools.
    if (target && GameOther::getIsClickNode(target, tip(touch, -90, 90), false)) openMouthPhase();
}

// ---- tongue scraper ----

void MedicalMediator::initMianmo(const std::string& name, const std::string& initPicture,
                                 const std::string& drawPicture, int drawType, int radius, bool isAuto,
                                 const std::string& loopSound, ve::Touch* touch) {
    ve::Node* open = player("zhangzui");
    // The paint needs a sprite, so a node of another kind under this name ends the call before any
    // stroke starts.
    auto* sprite = open ? dynamic_cast<ve::Sprite*>(open->getChildByName(name)) : nullptr;
    DrawImageManager* paint = DrawImageManager::getInstance();
    if (!sprite || !paint) return;
    // Gives the painter this sprite before the first point is sent. The later move and release
    // compare getSprite() with it to know that the stroke is theirs.
    paint->addDrawImage(sprite, initPicture, drawPicture, "", DRAWTYPE(drawType), radius, isAuto);
    paint->onBeganTouch(sprite->convertToNodeSpace(touch->getLocation()));
    if (!loopSound.empty()) GameSoundManager::getInstance()->playLoopEffect(loopSound);
}

void MedicalMediator::toolsFuncGuasheBan(ve::Touch* touch) {
    auto* coating = dynamic_cast<ve::Sprite*>(player("zhangzui", kCoating));
    DrawImageManager* paint = DrawImageManager::instance();
    // Only a stroke begun on this coating at the pick-up is carried on.
    if (!coating || !paint || paint->getSprite() != coating) return;
    // The painter takes points in the sprite's own space, hence the conversion from the tip's
    // window position.
    paint->onMovedTouch(coating->convertToNodeSpace(tip(touch, -90, 100)), true);
    if (_isTongueScraped) return;
    // One moved stroke is enough to count the scraping. The flag is set at once, while the count
    // follows 0.1 s later, so further moves in between cannot add to it again.
    _isTongueScraped = true;
    runAction(ve::Sequence::create({ve::DelayTime::create(0.1f), ve::CallFunc::create([this] { ++_mouthTaskCount; })}));
}

// Ends the stroke only when the painter holds the coating, so painting on another sprite is not
// cut off by this release.
void MedicalMediator::endPaintStroke() {
    auto* coating = dynamic_cast<ve::Sprite*>(player("zhangzui", kCoating));
    DrawImageManager* paint = DrawImageManager::instance();
    if (coating && paint && paint->getSprite() == coating) paint->onEndTouch();
}

// ---- spray ----

void MedicalMediator::toolsFuncPenji(ve::Touch* touch) {
    GameEffectLayer* effects = GameEffectLayer::getInstance();
    ve::Sprite* icon = getDropIcon();
    if (!icon) return;
    const ve::Vec2 nozzleTip = tip(touch, -60, 75);
    // Moves the particles even when the throat is out of reach or hidden; the spraying branch
    // below then places them at the exact nozzle.
    effects->moveParticleSystemQuad(icon, nozzleTip);
    ve::Node* throat = player("zhangzui", "hongzhong_zhangzui_liliaoshi");
    if (!throat || !throat->isVisible()) return;

    // Leaving the area, which is tested with a margin of 100, stops spray and progress. The bar's
    // fill and the throat's scale stay, so coming back continues from there.
    if (!GameOther::getIsClickRectNode(throat, nozzleTip, 100, false)) {
        if (_isSpraying) stopSpraying();
        return;
    }
    const ve::Size size = icon->getContentSize();
    const ve::Vec2 scale = GameOther::getNodeToParentScale(icon);
    const float s = icon->getScale();
    const ve::Vec2 finger = touch->getLocation();
    // Finds the nozzle near the icon's upper left corner, 17 in from the left and 10 down from the
    // top. For a 200 by 160 icon at scale 1 with a centred anchor, that is 83 left of the finger
    // and 70 above it, before the parent's conversion.
    ve::Vec2 nozzle(finger.x - (size.width * 0.5f * scale.x - 17 * s),
                    finger.y + (size.height * (1 - icon->getAnchorPoint().y) * scale.y - 10 * s));
    if (ve::Node* parent = icon->getParent()) nozzle = parent->convertToWorldSpace(nozzle);

    // Moves arrive many times during one spray; this return keeps the sound and a new particle
    // system from being added at each of them.
    if (_isSpraying) {
        effects->moveParticleSystemQuad(icon, nozzle);
        return;
    }
    GameSoundManager::getInstance()->playEffect("mianmo.mp3");
    if (ve::Node* root = getPlayerNode()) root->removeChildByTag(TAG_ARROW);
    effects->addParticleSystemQuad(GameOther::getPlatformPlist("shachong"), icon, nozzle, this, false, 0);
    _isSpraying = true;
    ve::Node* bar = progressBar();
    if (bar && bar->getPositionX() < 0 && bar->getNumberOfRunningActions() == 0) {
        slideProgressBar(200);
        return;
    }
    // An interval of 0 runs updatePenji once a frame. stopSpraying unschedules it, so each return
    // to the throat schedules it anew.
    if (!isScheduled("updatePenji")) schedule([this](float dt) { updatePenji(dt); }, "updatePenji", 0);
}

// Also called on release when nothing is being sprayed. It leaves the fill and the throat's scale
// as they are, which lets the next spray carry on.
void MedicalMediator::stopSpraying() {
    _isSpraying = false;
    if (ve::Sprite* icon = getDropIcon())
        if (GameEffectLayer* effects = GameEffectLayer::_s_instance) effects->removeParticleSystemQuad(icon);
    unschedule("updatePenji");
}

void MedicalMediator::updatePenji(float) {
    ve::Node* bar = progressBar();
    ve::ProgressTimer* display = stroke_progress_bar::fillOf(bar);
    ve::Node* throat = player("zhangzui", "hongzhong_zhangzui_liliaoshi");
    // Without a bar fill or a throat there is nothing to advance, so the schedule ends itself
    // instead of running idle each frame.
    if (!display || !throat) {
        unschedule("updatePenji");
        return;
    }
    // Adds one percent per call whatever the frame time, so an empty bar needs 100 calls, about
    // 1.7 s at 60 frames a second.
    display->setPercentage(display->getPercentage() + 1);
    // The throat shrinks along with the filling bar but not below 1. From 1.5, the 100 calls take
    // off 0.5 and end at 1; from 1.2 it stops shrinking after 40 calls.
    const float shrunk = throat->getScale() - 0.005f;
    throat->setScale(shrunk <= 1 ? 1 : shrunk);
    if (display->getPercentage() >= 100) sprayDone();
}

void MedicalMediator::sprayDone() {
    // Comes first so that no later frame can find the bar full and count the task again.
    unschedule("updatePenji");
    ve::Node* throat = player("zhangzui", "hongzhong_zhangzui_liliaoshi");
    // Opacity goes back to 255 once the node is hidden, so showing it later does not bring up an
    // invisible throat.
    if (throat)
        throat->runAction(ve::Sequence::create({ve::FadeOut::create(0.2f), ve::Hide::create(),
                                                ve::CallFuncN::create([](ve::Node* n) { n->setOpacity(255); })}));
    ve::Sprite* icon = getDropIcon();
    if (icon)
        if (GameEffectLayer* effects = GameEffectLayer::_s_instance) effects->removeParticleSystemQuad(icon);
    ++_mouthTaskCount;
    if (ve::Node* root = getPlayerNode()) {
        const ve::Size size = root->getContentSize();
        // The player's centre goes through world space because the effect is placed in this node's
        // own space.
        yanhuaParticleEffect(this, convertToNodeSpace(root->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2))));
    }
    _isSpraying = false;

    ve::Node* traySpray = page("page2", "penji_liliaoshi");
    if (icon && traySpray) {
        // No new drag may start while the icon flies home for 0.3 s. The closing step first
        // finishes the drop and only then allows drags again.
        _isDropEnabled = false;
        const ve::Vec2 home = traySpray->getParent()->convertToWorldSpace(traySpray->getPosition());
        // Place, turn and scale all end at the tray piece's values, so the change from icon to
        // tray piece does not jump.
        icon->runAction(ve::Sequence::create(
            {ve::Spawn::create({ve::MoveTo::create(0.3f, home), ve::RotateTo::create(0.3f, traySpray->getRotation()),
                                ve::ScaleTo::create(0.3f, traySpray->getScale() * GameOther::getWindowSmallScale())}),
             ve::CallFunc::create([this] {
                 onDropEndCallBack();
                 _isDropEnabled = true;
             })}));
    }
    startCelebration();
    // The bar is removed after sliding out, so the next pick-up with a visible throat creates a
    // fresh one instead of reusing a full bar.
    if (ve::Node* bar = progressBar())
        bar->runAction(ve::Sequence::create(
            {ve::EaseBackIn::create(ve::MoveBy::create(0.6f, ve::Vec2(-300, 0))), ve::RemoveSelf::create()}));
}
