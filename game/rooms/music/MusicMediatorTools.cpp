// The drags of the five repair tools: the arrow that shows where each one goes, the test that it has
// reached its target, what a tool does there (drum skin and pedal snap on, the hammer is put on the
// cymbal, the string restores the strings, the glue fills the spots of the crack), and the put-down of a
// tool that missed.
#include <vector>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/GuideArrow.h"
#include "game/rooms/music/MusicMediator.h"
#include "game/services/GameSoundManager.h"

namespace {
constexpr float kArrowSwing = 50;
constexpr float kArrowSwingSeconds = 0.5f;
// The opacity doubles as a spot's state: at or below this value it still wants glue, above it it
// is glued. toolsFuncJiao and gluedSpots both read it that way, so the scene's spots have to start
// at 120 or less.
constexpr std::uint8_t kUngluedOpacity = 120;
constexpr float kCloseUpSeconds = 0.6f;
// The close-ups are relative moves, so a move in is undone only by exactly one move of the negated
// offset.
const ve::Vec2 kGlueCloseUp(-600, 50);
const ve::Vec2 kStringCloseUp(-200, -900);
// The checks against 5 in onVirtualDropBegin and onVirtualDropEnd express this same limit and have
// to change with it.
constexpr int kGlueSpots = 6;

void playSound(const char* file) { GameSoundManager::getInstance()->playEffect(file); }
} // namespace

void MusicMediator::addSwingingArrow(const ve::Vec2& at) {
    guide_arrow::add(this, at, GameOther::getWindowSmallScale(), kArrowSwing, kArrowSwingSeconds);
}

void MusicMediator::createJiantou(ve::Node* node) {
    ve::Node* player = getPlayerNode();
    if (!node || !player) return;
    const ve::Vec2 w = player->convertToWorldSpace(node->getPosition());
    addSwingingArrow(ve::Vec2(w.x - 100 * GameOther::getWindwoWidthScale(), w.y));
}

// Runs once per drag. The tool's name picks the target to point at; the glue also brings the
// guitar into close-up, which onVirtualDropEnd or countGlueSpot has to undo.
void MusicMediator::onVirtualDropBegin(ve::Touch*) {
    tuopanOut();
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    const float wx = GameOther::getWindwoWidthScale(), hy = GameOther::getWindwoHeightScale();
    if (name == "chuizi_yueqi") {
        addSwingingArrow(ve::Vec2(476 * GameOther::getWindowSmallScale(), 589 * hy));
    } else if (name == "jiaoshui1_yueqi") {
        // With every spot glued the last put-down left the guitar in its close-up (the finish brings it
        // back once); moving it again would leave it off its place for good.
        ve::Node* guitar = scene("jita");
        // The scale is absolute but the move is relative: a second run would keep the guitar at 2
        // yet shift it by another (-600, 50).
        if (guitar && gluedSpots() <= 5)
            guitar->runAction(ve::Spawn::create(
                {ve::MoveBy::create(kCloseUpSeconds, kGlueCloseUp), ve::ScaleTo::create(kCloseUpSeconds, 2)}));
        ve::Node* crack = scene("jita/jita_touming/liewen_yueqi");
        if (crack && getPlayerNode()) {
            const ve::Vec2 w = getPlayerNode()->convertToWorldSpace(crack->getPosition());
            addSwingingArrow(ve::Vec2(w.x - 260 * wx, w.y + 250 * hy));
        }
        if (ve::Node* spots = scene("jita/jita_touming/jiaoshui"))
            for (ve::Node* spot : spots->getChildren()) spot->setVisible(true);
    } else if (name == "gu_yueqi") {
        createJiantou(scene("jiazigu/gu_posun_yueqi"));
    } else if (name == "jiaota_yueqi") {
        createJiantou(scene("jiazigu/jiaota_huai_yueqi"));
    } else if (name == "xian_yueqi") {
        createJiantou(scene("jita/jita_touming/duanxian_yueqi"));
    }
}

// The hit tests run on each move, not on release, so a tool takes effect as soon as it reaches its
// target while still being dragged.
void MusicMediator::onVirtualDropMove(ve::Touch* touch) {
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    if (name == "gu_yueqi")
        toolsFuncGu(touch);
    else if (name == "jiaota_yueqi")
        toolsFuncJiaota(touch);
    else if (name == "chuizi_yueqi")
        toolsFuncChuizi(touch);
    else if (name == "xian_yueqi")
        toolsFuncXian(touch);
    else if (name == "jiaoshui1_yueqi")
        toolsFuncJiao(touch);
}

// No fitted picture is named for the drum skin, so only the broken one is faded.
void MusicMediator::toolsFuncGu(ve::Touch*) { snapNewPart("jiazigu/gu_posun_yueqi", 0.4f, "gu/_gu_yueqi", nullptr); }

void MusicMediator::toolsFuncJiaota(ve::Touch*) {
    snapNewPart("jiazigu/jiaota_huai_yueqi", 0.3f, "jiaota/_jiaota_yueqi", "jiazigu/jiaota1_1_yueqi");
}

// The stand and fitted names are kept as bare pointers until the snap has landed, so callers have
// to pass strings that live that long, such as literals. A miss changes nothing, and the next move
// tests again.
void MusicMediator::snapNewPart(const char* broken, float ratio, const char* stand, const char* fitted) {
    ve::Node* target = scene(broken);
    if (!GameOther::getisClickNodes(target, getDropIcon(), ratio, false)) return;
    // The callback runs later, so it holds references that keep the room and the broken part alive
    // until then.
    ve::RefPtr<MusicMediator> self(this);
    ve::RefPtr<ve::Node> part(target);
    adsorbDropIcon(target, [self, part, stand, fitted] {
        if (ve::Node* node = self->tray(stand)) node->setVisible(false);
        self->removeArrow();
        playSound("tiedongxi.mp3");
        if (fitted) self->toolsFadeIn(self->scene(fitted), 1);
        self->toolsFadeOut(part.get(), 1);
        self->next();
    }, true);
}

void MusicMediator::toolsFuncChuizi(ve::Touch*) {
    if (GameOther::getisClickNodes(scene("jiazigu/dadiaocha1_1_yueqi"), getDropIcon(), 0.2f, false)) enterChildMode();
}

// Swaps the dragged tool for a copy that stays in the scene: the copy is made while the tool is
// still at hand, and only then is the drag ended. Any tool but the hammer is refused.
void MusicMediator::enterChildMode() {
    ve::Node* tool = getDropTargetNode();
    ve::Node* player = getPlayerNode();
    if (!tool || tool->getName() != "chuizi_yueqi" || !player) return;
    if (ve::Sprite* hammer = GameOther::cloneSprite(dynamic_cast<ve::Sprite*>(tool))) {
        hammer->setName("chuizi_yueqi");
        ve::Node* holder = ve::Node::create();
        // The tag lets the holder be found again later. It sits at its default position, so the
        // hammer's coordinates below read as the player node's own.
        player->addChild(holder, 1, TAG_HAMMER_HOLDER);
        holder->addChild(hammer);
        hammer->setPosition(590, 490);
        ve::RefPtr<MusicMediator> self(this);
        hammer->runAction(ve::Sequence::create({
            ve::Spawn::create({ve::MoveTo::create(kCloseUpSeconds, ve::Vec2(457, 522)),
                               ve::RotateTo::create(kCloseUpSeconds, 30)}),
            ve::CallFuncN::create([self](ve::Node* node) {
                if (auto* sprite = dynamic_cast<ve::Sprite*>(node)) sprite->setFlippedX(true);
                // Taps are handed over only here, after the 0.6 second swing, so none reaches the
                // hammer while it is still moving into place.
                self->setChildTouchMode(1);
                self->removeArrow();
                // The hammer has come to rest at (457, 522), which puts this point at (537, 612).
                GameOther::xiaoshou(self->getPlayerNode(), node->getPosition() + ve::Vec2(80, 90));
            }),
        }));
    }
    // The target was reached in the middle of a drag, so the drag has to be ended by hand.
    onEndCallBackManural();
    setClickTargetNode(nullptr);
}

// Tests a point left of the finger instead of the icon's box: at a width scale of 1, a touch at x
// 500 is tested at x 420. The guitar's move below is relative, so the drag is ended before it
// starts.
void MusicMediator::toolsFuncXian(ve::Touch* touch) {
    ve::Node* string = scene("jita/jita_touming/duanxian_yueqi");
    const ve::Vec2 p = touch->getLocation();
    if (!GameOther::getIsClickNode(string, ve::Vec2(p.x - 80 * GameOther::getWindwoWidthScale(), p.y))) return;
    removeArrow();
    onEndCallBackManural();
    setClickTargetNode(nullptr);
    string->setVisible(false);
    if (ve::Node* first = scene("jita/jita_touming/xiandonghua1_yueqi")) first->setVisible(true);
    if (ve::Node* guitar = scene("jita")) {
        ve::RefPtr<MusicMediator> self(this);
        guitar->runAction(ve::Sequence::create({
            ve::Spawn::create({ve::MoveBy::create(1, kStringCloseUp), ve::ScaleTo::create(1, 2)}),
            ve::CallFunc::create([self] { GameOther::xiaoshou(self->getPlayerNode(), ve::Vec2(350, 720)); }),
        }));
    }
    // Set at once, while the close-up still runs. From here on claimBeforeTray offers touches to
    // the pluck, as long as no done button is up.
    _isStringPlayable = true;
}

// The glue works at a point up and to the left of the finger: at scale 1, a touch at (600, 300)
// glues at (475, 425). One move can hit several spots if they overlap there.
void MusicMediator::toolsFuncJiao(ve::Touch* touch) {
    ve::Node* spots = scene("jita/jita_touming/jiaoshui");
    if (!spots) return;
    const ve::Vec2 p = touch->getLocation();
    const ve::Vec2 nozzle(p.x - 125 * GameOther::getWindwoWidthScale(), p.y + 125 * GameOther::getWindwoHeightScale());
    // Copied first: a hit may end the drag, and nothing below may change the spots' order.
    const std::vector<ve::Node*> all = spots->getChildren();
    for (ve::Node* spot : all)
        if (spot->getOpacity() <= kUngluedOpacity && GameOther::getIsClickNode(spot, nozzle, false)) glueSpot(spot);
}

// Starts three things side by side: the spot's fade of 0.6 seconds, the squeeze of the glue, and
// the count after 2 seconds.
void MusicMediator::glueSpot(ve::Node* spot) {
    // Above the unglued opacity at once, so the spot counts once however often the glue passes over it.
    spot->setOpacity(kUngluedOpacity + 1);
    spot->runAction(ve::FadeIn::create(kCloseUpSeconds));
    if (ve::Sprite* glue = getDropIcon()) {
        auto picture = [](const char* file) {
            return ve::CallFuncN::create([file](ve::Node* node) {
                if (auto* sprite = dynamic_cast<ve::Sprite*>(node)) sprite->setTexture(file);
            });
        };
        // Two rounds of 0.4 seconds and a rest of 1 second make 1.8 seconds, so the squeeze is
        // over just before the spot counts.
        glue->runAction(ve::Sequence::create({
            ve::Repeat::create(ve::Sequence::create({picture("jiaoshui2_2_yueqi.png"), ve::DelayTime::create(0.2f),
                                                     picture("jiaoshui2_1_yueqi.png"), ve::DelayTime::create(0.2f)}),
                               2),
            ve::DelayTime::create(1),
        }));
    }
    ve::RefPtr<MusicMediator> self(this);
    // The wait runs on the room, not on the glue's icon, so the spot still counts when the tool is
    // put down in the meantime.
    runAction(ve::Sequence::create({ve::DelayTime::create(2), ve::CallFunc::create([self] { self->countGlueSpot(); })}));
}

void MusicMediator::countGlueSpot() {
    ++_glueCount;
    // The finish runs once, when the sixth spot counts (a scene with more spots must not run it again).
    if (_glueCount != kGlueSpots) return;
    // An icon still present means the glue is still being held, so the drag is ended here. If it
    // was put down earlier, onVirtualDropEnd has already dealt with it.
    if (getDropIcon()) {
        onEndCallBackManural();
        setClickTargetNode(nullptr);
    }
    showDoneButton();
    ve::Node* spots = scene("jita/jita_touming/jiaoshui");
    if (!spots) return;
    ve::RefPtr<MusicMediator> self(this);
    // Timed from the sixth count: the fades and the stars start at 0.4 seconds, the guitar starts
    // back at 1.4, and free play opens at 2.4.
    spots->runAction(ve::Sequence::create({
        ve::DelayTime::create(0.4f),
        ve::CallFuncN::create([self](ve::Node* group) {
            for (ve::Node* spot : group->getChildren()) spot->runAction(ve::FadeOut::create(1));
            self->removeArrow();
            if (ve::Node* crack = self->scene("jita/jita_touming/liewen_yueqi")) crack->runAction(ve::FadeOut::create(1));
            self->yanhuaParticleEffect(self.get(), self->playerCentre());
        }),
        ve::DelayTime::create(1),
        ve::CallFunc::create([self] {
            ve::Node* guitar = self->scene("jita");
            if (!guitar) {
                // With no guitar to wait for, free play opens straight away.
                self->setChildTouchMode(2);
                return;
            }
            // The mode changes at the end of the guitar's own sequence, so taps play the
            // instruments only once it is back in place.
            guitar->runAction(ve::Sequence::create({
                ve::Spawn::create({ve::MoveBy::create(1, -kGlueCloseUp), ve::ScaleTo::create(1, 1)}),
                ve::CallFunc::create([self] { self->setChildTouchMode(2); }),
            }));
        }),
    }));
}

// Reads the spots themselves, so it runs up to 2 seconds ahead of _glueCount. A put-down can thus
// tell that all are glued before the last ones have counted. Without the spots node the answer is
// 0.
int MusicMediator::gluedSpots() const {
    int glued = 0;
    if (ve::Node* spots = scene("jita/jita_touming/jiaoshui"))
        for (ve::Node* spot : spots->getChildren())
            if (spot->getOpacity() > kUngluedOpacity) ++glued;
    return glued;
}

// For the other tools, clearing the arrow and bringing the tray back is enough; only the glue
// moved the guitar when its drag began.
void MusicMediator::onVirtualDropEnd(ve::Touch*) {
    removeArrow();
    tuppanIn();
    ve::Node* tool = getDropTargetNode();
    if (!tool || tool->getName() != "jiaoshui1_yueqi") return;
    // The guitar is left in close-up in this case, because countGlueSpot brings it back. Doing it
    // here too would move it by (600, -50) twice.
    if (gluedSpots() > 5) {
        // Every spot is glued: the glue and its tray leave while the last counts finish.
        ve::RefPtr<MusicMediator> self(this);
        const ve::Vec2 away(trayShift(), 0);
        runAction(ve::Sequence::create({ve::DelayTime::create(1), ve::CallFunc::create([self, away] {
                                            for (const char* part : {"jiao", "tuopan_yueqi"})
                                                if (ve::Node* node = self->tray(part))
                                                    node->runAction(ve::MoveBy::create(1, away));
                                        })}));
    } else if (ve::Node* guitar = scene("jita")) {
        // Spots are still open, so the close-up of this drag is undone; the next grab of the glue
        // starts a new one.
        guitar->runAction(ve::Spawn::create({ve::MoveBy::create(1, -kGlueCloseUp), ve::ScaleTo::create(1, 1)}));
    }
}
