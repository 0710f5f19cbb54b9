// The open-mouth phase: opening it, the tutorial insect and the four mouth insects with their splats,
// the celebration once the six tasks are done, closing it again; the spray's progress bar, the guide
// arrows and the reward-locked pillow.
#include <vector>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "game/mediator/GuideArrow.h"
#include "game/mediator/StrokeProgressBar.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediator/GameOther.h"
#include "game/rooms/doctor/MedicalMediator.h"
#include "game/services/GameData.h"
#include "game/services/GameSoundManager.h"

namespace {
// Node name of the tongue coating. zhuangzuiOver hides the node and refresh gives it back its
// unscraped picture.
const char* const kCoating = "shetai_zhangzui_liliaoshi";
const char* const kCoatingPicture = "shetai_zhangzui_liliaoshi.png";
// Tools on page2 while the mouth is closed. pageSetsSlide moves them out to the left as kSetB
// comes in from the right, and back again on closing.
const char* const kSetA[] = {"yaoshui_liliaoshi", "_yaoshui_gai_liliaoshi", "_yaoshui_liliaoshi", "yasheban_liliaoshi",
                             "_yasheban_liliaoshi"};
const char* const kSetB[] = {"penji_liliaoshi", "_penji_liliaoshi", "guasheban_liliaoshi", "_guasheban_liliaoshi"};

// One mouth insect's walk: where it starts, how it is turned, and the two legs of its jump path.
struct InsectPath {
    float rotation;
    ve::Vec2 start;
    // Duration of each leg, not of the whole walk: 3 means a 6 s round trip.
    float seconds;
    ve::Vec2 first;
    float firstHeight;
    int firstJumps;
    // Must be the exact opposite of first. The walk repeats forever with relative jumps, so any
    // remainder would make the insect drift out of the mouth.
    ve::Vec2 second;
    float secondHeight;
    int secondJumps;
};
// Indexed by kind - 1, so kind 3 takes the third row: turned 90 degrees, down 190 from y 480 to
// 290 and back up.
const InsectPath kPaths[] = {
    {0, {450, 400}, 3, {-200, 0}, 8, 3, {200, 0}, 17, 5},
    {0, {250, 240}, 3.5f, {220, 0}, 14, 4, {-220, 0}, 13, 4},
    {90, {170, 480}, 3, {0, -190}, 5, 3, {0, 190}, 7, 5},
    {-90, {550, 240}, 3.5f, {0, 240}, 9, 4, {0, -240}, 13, 4},
};

// The skeleton and its atlas must share one base name, differing only in the extension.
ve::SkeletonAnimation* loadSkeleton(const char* name) {
    const std::string base(name);
    return ve::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas");
}
} // namespace

// ---- opening and closing ----

void MedicalMediator::openMouthPhase() {
    // Zooms the face to 6 and lifts it by 60. zhuangzuiOver plays the reverse with the same
    // numbers; change both together or the face ends up displaced.
    ve::Node* face = player("touming");
    if (face)
        face->runAction(ve::Spawn::create({ve::ScaleTo::create(0.5f, 6), ve::MoveBy::create(0.5f, ve::Vec2(0, 60))}));
    // Stops the idle face changes and also disarms a delayed unhappy face, since updateFace's
    // callback checks this schedule first.
    unschedule("updateFace");
    if (ve::Node* box = tissueBox()) box->runAction(ve::MoveBy::create(1, ve::Vec2(-200, 0)));
    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    endDragDone();

    if (ve::Node* mouth = player("zhangzui", "mouth_zhangzui_liliaoshi")) {
        mouth->setVisible(true);
        mouth->setScale(0.2f);
        // The mouth grows in the same 0.5 s as the face zoom. Everything inside it, the insects
        // and the guide wait for the callback, so they never appear over a half-open mouth.
        mouth->runAction(ve::Sequence::create({ve::ScaleTo::create(0.5f, 1), ve::CallFunc::create([this] {
                                                   ve::Node* open = player("zhangzui");
                                                   if (!open) return;
                                                   // The splat templates are the last two children and stay hidden.
                                                   const auto children = open->getChildren();
                                                   // Child order matters here: of 10 children, indexes
                                                   // 0 to 7 fade in and 8 and 9 stay hidden. With two
                                                   // or fewer, nothing is shown. A new part must
                                                   // therefore be added before the splat templates.
                                                   const std::size_t shown = children.size() > 2 ? children.size() - 2 : 0;
                                                   for (std::size_t i = 0; i < shown; ++i)
                                                       if (children[i]->getName() != "mouth_zhangzui_liliaoshi")
                                                           toolsFadeIn(children[i], 0.3f);
                                                   if (_pageDotLayer) _pageDotLayer->setVisible(false);
                                                   if (ve::Node* throat = open->getChildByName("hongzhong_zhangzui_liliaoshi")) {
                                                       throat->setScale(throat->getScale() * 1.4f);
                                                       ve::Action* wobble = ve::RepeatForever::create(ve::Sequence::create(
                                                           {ve::RotateTo::create(0.15f, 10), ve::RotateTo::create(0.3f, -10),
                                                            ve::EaseBounceOut::create(ve::RotateTo::create(0.25f, 0)),
                                                            ve::DelayTime::create(0.8f)}));
                                                       // The tag lets the wobble be stopped alone, without
                                                       // touching other actions on the throat such as a
                                                       // fade.
                                                       wobble->setTag(TAG_WOBBLE);
                                                       // The last phase's wobble outlives the healed, hidden
                                                       // throat; two would fight over its rotation.
                                                       throat->stopActionByTag(TAG_WOBBLE);
                                                       throat->runAction(wobble);
                                                   }
                                                   setChildTouchMode(1);
                                                   // The kind doubles as the child tag, and
                                                   // onTouchBegan looks for tags 1 to 4 under this same
                                                   // node.
                                                   for (int kind = 1; kind <= 4; ++kind) initAnimation(open, kind);
                                                   // The tutorial insect hangs on the player node with
                                                   // tag 0, so the search in onTouchBegan does not find
                                                   // it and it is not one of the four counted there.
                                                   initAnimationBug(getPlayerNode(), 0);
                                                   showGuide();
                                               })}));
    }
    // Set at once, while the insects arrive 0.5 s later; until then onTouchBegan simply finds no
    // children with their tags.
    setStateType(1);
    // The open mouth's tools come in on the second page, and the tray cannot be scrolled while the
    // mouth is open: whatever page a swipe was heading for, that page comes to the front.
    moveTrayToPage(1);
    pageSetsSlide(true);
}

// Puts the tutorial picture in the middle of the window and keeps it in _guideSprite for
// hideGuide. If the picture can't be created, the member stays as it was.
void MedicalMediator::showGuide() {
    ve::Sprite* guide = ve::Sprite::create("yiliaoshi_xinshou.png");
    if (!guide) return;
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    guide->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    guide->setPosition(win.width / 2, win.height / 2);
    addChild(guide);
    guide->setScale(GameOther::getWindowSmallScale());
    toolsFadeIn(guide, 0.2f);
    // The words are added as a child once the 0.4 s fade is over, so they move and disappear with
    // the guide. Their position is in the guide's own coordinates.
    guide->runAction(ve::Sequence::create({ve::FadeIn::create(0.4f), ve::CallFuncN::create([](ve::Node* node) {
                                               if (ve::Sprite* words = ve::Sprite::create("tap it.png")) {
                                                   words->setPosition(470, 830.5f);
                                                   node->addChild(words);
                                                   GameOther::toolsFadeIn(words, 1);
                                               }
                                           })}));
    _guideSprite = guide;
}

// Exchanges the two tool sets on page2. All moves are relative, so calls must alternate between
// open and closed: opening twice in a row would push kSetA two widths away.
void MedicalMediator::pageSetsSlide(bool open) {
    const float shift = 768 * GameOther::getWindwoWidthScale();
    if (open) {
        for (const char* name : kSetA) {
            ve::Node* tool = page("page2", name);
            if (!tool) continue;
            // The only tool of kSetA made visible here; the others slide in whatever visibility
            // they have.
            if (std::string(name) == "yasheban_liliaoshi") tool->setVisible(true);
            tool->runAction(ve::MoveBy::create(1, ve::Vec2(-shift, 0)));
        }
        for (const char* name : kSetB) {
            ve::Node* tool = page("page2", name);
            if (!tool) continue;
            tool->setVisible(true);
            // Starts one width to the right and slides back to its layout place. With a shift of
            // 768, a tool laid out at x 100 jumps to 868 and glides to 100.
            tool->setPositionX(tool->getPositionX() + shift);
            tool->runAction(ve::MoveBy::create(1, ve::Vec2(-shift, 0)));
        }
        return;
    }
    for (const char* name : kSetA)
        if (ve::Node* tool = page("page2", name)) tool->runAction(ve::MoveBy::create(1, ve::Vec2(shift, 0)));
    for (const char* name : kSetB) {
        ve::Node* tool = page("page2", name);
        if (!tool) continue;
        // The set leaves to the right, then returns to its layout x while being hidden. The next
        // opening adds shift to that x again, so skipping this step would bring the tools in one
        // width too far right.
        tool->runAction(ve::Sequence::create({ve::MoveBy::create(1, ve::Vec2(shift, 0)),
                                              ve::CallFuncN::create([shift](ve::Node* node) {
                                                  node->setPositionX(node->getPositionX() - shift);
                                                  node->setVisible(false);
                                              })}));
    }
}

void MedicalMediator::zhuangzuiOver() {
    // Closes the mouth only with all six tasks done. Clearing the count right away makes a second
    // call do nothing and starts the next round at zero.
    if (_mouthTaskCount != 6) return;
    _mouthTaskCount = 0;
    if (ve::Node* coating = player("zhangzui", kCoating)) coating->setVisible(false);

    if (ve::Node* face = player("touming"))
        face->runAction(ve::Spawn::create({ve::ScaleTo::create(0.5f, 1), ve::MoveBy::create(0.5f, ve::Vec2(0, -60))}));
    if (ve::Node* box = tissueBox()) box->runAction(ve::MoveBy::create(1, ve::Vec2(200, 0)));

    if (ve::Node* mouth = player("zhangzui", "mouth_zhangzui_liliaoshi")) {
        // The cleanup waits until the mouth has shrunk, so the scraped coating's reset and the
        // return of the page dots don't show while it is still closing.
        mouth->runAction(ve::Sequence::create(
            {ve::ScaleTo::create(0.5f, 0.2f), ve::CallFuncN::create([this](ve::Node* open) {
                 // Done before refresh: the running sound, spray and paint stroke end first, then
                 // endDragDone puts the tool back. A stroke still open would otherwise run on into
                 // a coating that has just been reset.
                 if (getDropIcon()) {
                     // A tool still in the hand goes where it was taken from, hidden with its set.
                     GameSoundManager::getInstance()->stopLoopEffect("mianmo.mp3");
                     stopSpraying();
                     endPaintStroke();
                     endDragDone();
                 }
                 refresh();
                 _isTongueScraped = false;
                 open->setVisible(false);
                 // Back to full size only after hiding, so the jump from 0.2 to 1 is not seen.
                 open->setScale(1);
                 if (_pageDotLayer) _pageDotLayer->setVisible(true);
                 // The happy face comes first, and scheduleFace then restarts the idle changes
                 // that openMouthPhase stopped.
                 changeFace(2);
                 scheduleFace();
             })}));
    }

    // Takes effect before the closing animation ends, so onTouchBegan already ignores taps on
    // insects while the mouth shrinks.
    setStateType(0);
    if (ve::Node* redness = player("zawu", "hongzhong_zawu_liliaoshi")) redness->setVisible(false);
    pageSetsSlide(false);
}

void MedicalMediator::refresh() {
    // Scraping changes what the coating shows, so both sides are reset: the sprite gets its
    // original picture and the painter forgets its drawing for it.
    if (auto* coating = dynamic_cast<ve::Sprite*>(player("zhangzui", kCoating))) coating->setTexture(kCoatingPicture);
    // Without a painter nothing was scraped; none is made just to be told so.
    if (DrawImageManager* paint = DrawImageManager::instance()) paint->clearDrawImage(kCoatingPicture);
}

// ---- insects ----

void MedicalMediator::initAnimation(ve::Node* node, int kind) {
    if (!node) return;
    // Kinds 1 and 3 share one skeleton, 2 and 4 the other. onTouchBegan picks the splat by the
    // same split, so the two choices must stay in step.
    ve::SkeletonAnimation* insect = loadSkeleton(kind == 1 || kind == 3 ? "yiliaoshi_chongzi1" : "yiliaoshi_chongzi2");
    if (!insect) return;
    // A kind outside 1 to 4 falls back to the second path instead of reading past the table.
    const InsectPath& path = kPaths[kind >= 1 && kind <= 4 ? kind - 1 : 1];
    insect->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    node->addChild(insect, 1, kind);
    insect->setAnimation(0, "paxing", true);
    insect->setScale(insect->getScale() * 0.6f);
    if (path.rotation != 0) insect->setRotation(path.rotation);
    insect->setPosition(path.start);
    insect->runAction(ve::RepeatForever::create(ve::Sequence::create(
        {ve::JumpBy::create(path.seconds, path.first, path.firstHeight, path.firstJumps),
         ve::JumpBy::create(path.seconds, path.second, path.secondHeight, path.secondJumps)})));
}

// Adds the tutorial insect. It hops in place, two jumps of height 6 in one second and then a 0.4 s
// rest, and is named "bug" so it can be found by name.
void MedicalMediator::initAnimationBug(ve::Node* node, int tag) {
    if (!node) return;
    ve::SkeletonAnimation* bug = loadSkeleton("yiliaoshi_chongzi1");
    if (!bug) return;
    bug->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    bug->setName("bug");
    node->addChild(bug, 1, tag);
    bug->setAnimation(0, "paxing", true);
    bug->setScale(bug->getScale() * 0.6f);
    bug->setPosition(290.5f, 490.5f);
    bug->runAction(ve::RepeatForever::create(ve::Sequence::create(
        {ve::JumpBy::create(1, ve::Vec2::ZERO, 6, 2), ve::DelayTime::create(0.4f)})));
}

// Tests the touch against the four mouth insects while the state is 1. It returns false even after
// a hit, as the tap is fully handled here.
bool MedicalMediator::onTouchBegan(ve::Touch* touch) {
    if (getStateType() != 1) return false;
    ve::Node* open = player("zhangzui");
    if (!open) return false;
    const ve::Vec2 location = touch->getLocation();
    for (int tag = 1; tag <= 4; ++tag) {
        auto* insect = dynamic_cast<ve::SkeletonAnimation*>(open->getChildByTag(tag));
        if (!insect || !GameOther::getIsSkeletonkNode(insect, location)) continue;
        // The loop goes on after a hit, so overlapping insects can all burst from one touch. That
        // works although tapInsect removes the insect, because each tag is looked up afresh.
        tapInsect(insect, tag == 1 || tag == 3 ? "yeyi1_zhangzui_liliaoshi" : "yeyi2_zhangzui_liliaoshi", true);
    }
    return false;
}

// Replaces the insect with a splat that fades away, then decides what follows. With countsTask it
// is one of the six tasks; without it, the tap ends the tutorial.
void MedicalMediator::tapInsect(ve::Node* insect, const char* splatTemplate, bool countsTask) {
    GameSoundManager::getInstance()->playEffect("bug.mp3");
    // Counted at the tap, but checked only when the splat is gone, 1.5 s later. Two quick taps
    // that raise the count from 4 to 6 make both checks succeed; startCelebration's running-action
    // test lets just one through.
    if (countsTask) ++_mouthTaskCount;
    auto* templ = dynamic_cast<ve::Sprite*>(player("zhangzui", splatTemplate));
    ve::Sprite* splat = templ ? GameOther::cloneSprite(templ) : nullptr;
    if (splat && templ->getParent()) {
        // A copy carries no tag of an insect, so a later tap never takes it for one.
        splat->setTag(-1);
        splat->setVisible(true);
        splat->setPosition(insect->getPosition());
        templ->getParent()->addChild(splat);
        toolsFadeIn(splat, 0.3f);
        // Timeline: visible for 0.5 s, a 1 s fade started by the callback, and a 1 s delay that
        // waits for that fade. Only then come the follow-up and the removal, so shortening the
        // delay would cut the fade off.
        splat->runAction(ve::Sequence::create(
            {ve::DelayTime::create(0.5f), ve::CallFuncN::create([](ve::Node* node) { GameOther::toolsFadeOut(node, 1); }),
             ve::DelayTime::create(1), ve::CallFunc::create([this, countsTask] {
                 if (countsTask) {
                     if (_mouthTaskCount == 6) startCelebration();
                 } else {
                     setChildTouchMode(0);
                     hideGuide();
                 }
             }),
             ve::RemoveSelf::create()}));
    } else if (!countsTask) {
        // Without a splat to wait for, the tutorial still ends.
        setChildTouchMode(0);
        hideGuide();
    } else if (_mouthTaskCount == 6) {
        startCelebration();
    }
    // Last on purpose: the splat takes its position from the insect above, and the insect may be
    // gone after this call.
    insect->removeFromParent();
}

void MedicalMediator::hideGuide() {
    // The member is cleared before the fade starts, so a second call does nothing and no pointer
    // is left to a sprite that removes itself 0.2 s later.
    ve::Sprite* guide = _guideSprite;
    if (!guide) return;
    _guideSprite = nullptr;
    guide->runAction(ve::Sequence::create({ve::FadeOut::create(0.2f), ve::RemoveSelf::create()}));
}

// ---- celebration ----

void MedicalMediator::startCelebration() {
    // Started early (the spray's end with tasks left), it would close the mouth 2 s later without
    // fireworks if the last task came in between, and block the real celebration.
    if (_mouthTaskCount != 6 || getNumberOfRunningActionsByTag(TAG_CELEBRATION) > 0) return;
    // playEffect only arms its own 1.5 s timer, so the fireworks start half a second before
    // zhuangzuiOver closes the mouth at 2 s. Keep the wait here longer than that timer, or the
    // fireworks find no celebration running and are skipped.
    ve::Action* celebration = ve::Sequence::create({ve::CallFunc::create([this] { playEffect(); }),
                                                    ve::DelayTime::create(2),
                                                    ve::CallFunc::create([this] { zhuangzuiOver(); })});
    // This tag is how the guard above and the fireworks callback tell whether a celebration is
    // still under way.
    celebration->setTag(TAG_CELEBRATION);
    runAction(celebration);
}

// Sets off the fireworks after a delay, as a separate action. Stopping the celebration does not
// stop it, hence the second check inside.
void MedicalMediator::playEffect() {
    if (_mouthTaskCount != 6) return;
    runAction(ve::Sequence::create({ve::DelayTime::create(1.5f), ve::CallFunc::create([this] {
                                        // A celebration called off by the scraper sets off no fireworks.
                                        if (getNumberOfRunningActionsByTag(TAG_CELEBRATION) == 0) return;
                                        ve::Node* root = getPlayerNode();
                                        if (!root) return;
                                        const float cx = root->getContentSize().width / 2;
                                        const float cy = root->getContentSize().height / 2;
                                        // Four bursts around the centre and one in it. In a 600 by
                                        // 1000 root the centre is (300, 500) and the first burst
                                        // sits at (150, 700).
                                        const ve::Vec2 spots[] = {{cx - 150, cy + 200}, {cx + 150, cy + 200},
                                                                  {cx - 150, cy - 200}, {cx + 150, cy - 200}, {cx, cy}};
                                        for (const ve::Vec2& spot : spots) playEffect("yanhuo.plist", spot);
                                        GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");
                                    })}));
}

// Plays one particle file at a position in the player node's coordinates, drawn at order 100 above
// lower siblings. A file that can't be loaded is skipped.
void MedicalMediator::playEffect(const std::string& file, const ve::Vec2& position) {
    ve::Node* root = getPlayerNode();
    if (!root) return;
    ve::ParticleSystemQuad* effect = ve::ParticleSystemQuad::create(file);
    if (!effect) return;
    root->addChild(effect);
    effect->setScale(GameOther::getWindowSmallScale());
    effect->setLocalZOrder(100);
    effect->setPosition(position);
}

// ---- progress bar and guide arrows ----

void MedicalMediator::createProgress() {
    const float wx = GameOther::getWindwoWidthScale(), hy = GameOther::getWindwoHeightScale();
    ve::Node* bar = stroke_progress_bar::add(this, 1);
    if (!bar) return;
    // Starts left of the edge at a negative x and slides in to 67.5, both scaled to the window.
    // slideProgressBar relies on that sign to tell a hidden bar from a shown one.
    bar->setPosition(-100 * wx, 492.5f * hy);
    bar->runAction(ve::EaseBackOut::create(ve::MoveTo::create(0.6f, ve::Vec2(67.5f * wx, 492.5f * hy))));
}

// Moves the bar out with a negative dx and in with a positive one. From 67.5, -170 leads to
// -102.5; a second -170 is then ignored, and +170 restores 67.5.
void MedicalMediator::slideProgressBar(float dx) {
    ve::Node* bar = progressBar();
    // A bar already moving ignores the call. The sign test reads the current x, which says nothing
    // reliable in mid-slide, and stacked moves would add up.
    if (!bar || bar->getNumberOfRunningActions() != 0) return;
    if ((dx < 0 && bar->getPositionX() > 0) || (dx > 0 && bar->getPositionX() < 0))
        bar->runAction(ve::EaseBackOut::create(ve::MoveBy::create(0.6f, ve::Vec2(dx, 0))));
}

void MedicalMediator::createJiantou(ve::Node* node, float dy, float dx) {
    ve::Node* root = getPlayerNode();
    if (!node || !root) return;
    const ve::Vec2 w = convertToWorldSpace(node->getPosition());
    const ve::Vec2 s = GameOther::getNodeToParentScale(node);
    // The offsets shrink with the node's scale. At a scale of 0.5 with dx 20, the arrow lies 50
    // left plus 10 right of w.x, so at w.x - 40.
    guide_arrow::add(root, ve::Vec2(w.x - 100 * s.x + dx * s.x, w.y + dy * s.y), std::nullopt);
}

// Looks under both the player node and the mediator itself. The inner loop is needed because one
// removal takes away a single child, while several arrows may share the tag.
void MedicalMediator::removeGuideArrows() {
    for (ve::Node* parent : {getPlayerNode(), static_cast<ve::Node*>(this)}) {
        if (!parent) continue;
        while (parent->getChildByTag(TAG_ARROW)) parent->removeChildByTag(TAG_ARROW);
    }
}

// ---- the reward-locked pillow ----

void MedicalMediator::initRewardNode() {
    // A reference to the list held by GameData, so clearing it drops nodes registered earlier. The
    // order of insertion matters: addRewardIcon pairs each node with the flag at the same index.
    auto& rewards = GameData::getInstance()->rewardNodeVector;
    rewards.clear();
    if (ve::Node* pillow = page("page3", "zhentou_liaolishi")) rewards.push_back(pillow);
}

void MedicalMediator::addRewardIcon() {
    if (!medicalMediatorInstance) return;
    GameData* data = GameData::getInstance();
    const std::vector<bool> flags = data->gethuazhuangADVector();
    const auto& rewards = data->rewardNodeVector;
    // A node without a flag counts as locked: with one pillow and an empty flag list, 0 >= 0 holds
    // and the lock is set.
    for (std::size_t i = 0; i < rewards.size(); ++i)
        if (i >= flags.size() || !flags[i]) GameOther::setRewardLockSprite(rewards[i]);
}
