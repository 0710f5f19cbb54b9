// The room's frame: placement and removal, the tray loaded and pushed out of view, the opening show,
// the order of the steps (next), the tray sliding in and out, and the done button that parks each
// instrument. The tools' drags are in MusicMediatorTools.cpp, the taps in MusicMediatorPlay.cpp.
#include "game/rooms/music/MusicMediator.h"

#include <sstream>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/Touch.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/services/GameReaderManager.h"

// Both statics outlive a single visit to the room: _node is the tray's page node set by onRun, and
// the instance is registered by initShow, not by the constructor.
ve::Node* MusicMediator::_node = nullptr;
MusicMediator* MusicMediator::musicMediatorInstance = nullptr;

namespace {
constexpr float kCanvasWidth = 768;
// In design units; trayShift scales it to the window.
constexpr float kTrayShift = 300;
constexpr float kTrayGlideSeconds = 0.3f;
constexpr float kSlideSeconds = 1;
constexpr float kParkSeconds = 1;
constexpr float kParkScale = 0.9f;
} // namespace

void MusicMediator::resetClassState() {
    _node = nullptr;
    musicMediatorInstance = nullptr;
}

MusicMediator::MusicMediator() = default;

// Clears the pointer only if it is still this object's, so destroying an old mediator cannot wipe
// out one registered after it.
MusicMediator::~MusicMediator() {
    if (musicMediatorInstance == this) musicMediatorInstance = nullptr;
}

bool MusicMediator::init() {
    if (!ButtonMediator::init()) return false;
    setRoomHooks(this);
    return true;
}

ve::Sprite* MusicMediator::getAnniuSprite() const { return _anniuSprite; }
void MusicMediator::setAnniuSprite(ve::Sprite* sprite) { _anniuSprite = sprite; }

void MusicMediator::onVirtualEnd(ve::Touch*, const std::string&) {}
void MusicMediator::onVirtualPage() {}
void MusicMediator::onTouchMoved(ve::Touch*) {}
void MusicMediator::onTouchEnded(ve::Touch*) {}
void MusicMediator::decodeGameEffect() {}
void MusicMediator::touchEndFunc() {}
void MusicMediator::refresh() {}

// Puts the steps and counters back to the start before onRun builds the room. onRun comes before
// the base call so that the tray is already a child when the base enters.
void MusicMediator::onEnter() {
    _isDoneButtonShown = false;
    _step = 0;
    _anniuSprite = nullptr;
    _pluckCount = _glueCount = _hammerStep = 0;
    _isStringPlayable = false;
    onRun();
    ButtonMediator::onEnter();
}

void MusicMediator::onExit() {
    if (musicMediatorInstance == this) musicMediatorInstance = nullptr;
    ButtonMediator::onExit();
}

namespace {
// The node reached from `node` through the children named along the path ("a/b"), or none.
ve::Node* childAt(ve::Node* node, const std::string& path) {
    // A part that is not found ends the walk with null, and so does a null start, so callers need
    // one check for a whole path. An empty path gives the start node back.
    std::istringstream parts(path);
    for (std::string name; node && std::getline(parts, name, '/');) node = node->getChildByName(name);
    return node;
}
} // namespace

// The same walk from two roots: scene looks in the main scene, tray in the loaded tray file.
ve::Node* MusicMediator::scene(const std::string& path) const { return childAt(getPlayerNode(), path); }
ve::Node* MusicMediator::tray(const std::string& path) const { return childAt(_uiNode, path); }

float MusicMediator::trayShift() const { return kTrayShift * GameOther::getWindwoWidthScale(); }

// Loads the tray and moves the pieces out of view: the drums one canvas width to the left, the
// board and the first group to the right by trayShift. initShow slides them back by the same
// distances, so the two have to stay in step.
void MusicMediator::onRun() {
    _uiNode = GameReaderManager::getNodeReaderFile("yueqi_ui.csb", "bottom", 2);
    if (_uiNode) addChild(_uiNode);
    setReaderUINode(_uiNode);
    _node = _uiNode ? _uiNode->getChildByName("page") : nullptr;
    const float wx = GameOther::getWindwoWidthScale();
    if (ve::Node* drums = scene("jiazigu")) drums->setPosition(drums->getPosition() - ve::Vec2(kCanvasWidth * wx, 0));
    const ve::Vec2 away(trayShift(), 0);
    if (ve::Node* board = tray("tuopan_yueqi")) board->setPosition(board->getPosition() + away);
    if (ve::Node* group = tray("gu")) {
        group->setVisible(true);
        group->setPosition(group->getPosition() + away);
    }
    // The spots start half transparent, at 120 of 255.
    if (ve::Node* spots = scene("jita/jita_touming/jiaoshui"))
        for (ve::Node* spot : spots->getChildren()) spot->setOpacity(120);
}

// The opening: the drums slide in at once, the board and the first group after 0.9 seconds,
// together.
void MusicMediator::initShow() {
    const float wx = GameOther::getWindwoWidthScale();
    if (ve::Node* drums = scene("jiazigu"))
        drums->runAction(ve::EaseBackInOut::create(ve::MoveBy::create(kSlideSeconds, ve::Vec2(kCanvasWidth * wx, 0))));
    // Done before the check for the board, so the instance is registered even when there is no
    // tray to slide in.
    musicMediatorInstance = this;
    ve::Node* board = tray("tuopan_yueqi");
    if (!board) return;
    // The reference keeps the group alive until the delayed callback has used it.
    ve::RefPtr<ve::Node> group(tray("gu"));
    const ve::Vec2 in(-trayShift(), 0);
    board->runAction(ve::Sequence::create({
        ve::DelayTime::create(0.9f),
        ve::CallFunc::create([group, in] {
            if (group) group->runAction(ve::EaseBackInOut::create(ve::MoveBy::create(kSlideSeconds, in)));
        }),
        ve::EaseBackInOut::create(ve::MoveBy::create(kSlideSeconds, in)),
    }));
}

// Slides a tray group in together with the board. The group is moved out from its own place first
// and so returns to it, but the board only moves inwards: it must already be out by trayShift, or
// it ends that far past its place.
void MusicMediator::bringGroupIn(ve::Node* group) {
    if (!group) return;
    const float shift = trayShift();
    group->setVisible(true);
    group->setPosition(group->getPosition() + ve::Vec2(shift, 0));
    ve::Node* board = tray("tuopan_yueqi");
    // With no board to follow, the group slides in alone and without the delay.
    if (!board) {
        group->runAction(ve::EaseBackInOut::create(ve::MoveBy::create(kSlideSeconds, ve::Vec2(-shift, 0))));
        return;
    }
    ve::RefPtr<ve::Node> held(group);
    const ve::Vec2 in(-shift, 0);
    board->runAction(ve::Sequence::create({
        ve::DelayTime::create(0.3f),
        ve::CallFunc::create([held, in] { held->runAction(ve::EaseBackInOut::create(ve::MoveBy::create(kSlideSeconds, in))); }),
        ve::EaseBackInOut::create(ve::MoveBy::create(kSlideSeconds, in)),
    }));
}

// Moves the room on by one step: jiaota, chuizi, the done button, the guitar with xian, and then
// jiao. Each call does the work for the current _step and raises it, so it must be called once per
// finished step.
void MusicMediator::next() {
    switch (_step) {
    case 0:
        if (ve::Node* stand = tray("gu/_gu_yueqi")) stand->removeFromParent();
        bringGroupIn(tray("jiaota"));
        break;
    case 1:
        if (ve::Node* stand = tray("jiaota/_jiaota_yueqi")) stand->removeFromParent();
        bringGroupIn(tray("chuizi"));
        break;
    case 2: showDoneButton(); break;
    case 3: {
        // Without a guitar the xian group comes straight away, so the order of steps does not
        // stall.
        ve::Node* guitar = scene("jita");
        if (!guitar) {
            bringGroupIn(tray("xian"));
            break;
        }
        const float wx = GameOther::getWindwoWidthScale();
        // Set one canvas width to the left before being shown, so it is never seen at its final
        // place before the slide.
        guitar->setPosition(guitar->getPosition() - ve::Vec2(kCanvasWidth * wx, 0));
        guitar->setVisible(true);
        // Keeps the mediator alive until the slide's callback has run.
        ve::RefPtr<MusicMediator> self(this);
        guitar->runAction(ve::Sequence::create({
            ve::EaseBackOut::create(ve::MoveBy::create(kSlideSeconds, ve::Vec2(kCanvasWidth * wx, 0))),
            ve::CallFunc::create([self] { self->bringGroupIn(self->tray("xian")); }),
        }));
        break;
    }
    case 4: bringGroupIn(tray("jiao")); break;
    // Returning here skips the increment, so _step stays at 5 however often next is called.
    default: return;  // every step is done: nothing more comes
    }
    ++_step;
}

// A relative move, like its counterpart tuppanIn, so the two must alternate: two calls in a row
// would leave the board two shifts away.
void MusicMediator::tuopanOut() {
    if (ve::Node* board = tray("tuopan_yueqi"))
        board->runAction(ve::MoveBy::create(kTrayGlideSeconds, ve::Vec2(trayShift(), 0)));
}

void MusicMediator::tuppanIn() {
    if (ve::Node* board = tray("tuopan_yueqi"))
        board->runAction(ve::MoveBy::create(kTrayGlideSeconds, ve::Vec2(-trayShift(), 0)));
}

void MusicMediator::toolsFadeIn(ve::Node* node, float seconds) { GameOther::toolsFadeIn(node, seconds); }
void MusicMediator::toolsFadeOut(ve::Node* node, float seconds) { GameOther::toolsFadeOut(node, seconds); }

// Puts the done button in the place of the menu's back button, which stays hidden until
// removeDoneButton. With no back button the position is the origin plus the menu's offset.
void MusicMediator::showDoneButton() {
    _isDoneButtonShown = true;
    ve::Vec2 at;
    if (ve::Sprite* back = FrameworkHooks::get()->menuBackButton()) {
        back->setVisible(false);
        at = back->getPosition();
    }
    at.y += FrameworkHooks::get()->menuOffsetY();
    _anniuSprite = ve::Sprite::create("anniu12.png");
    if (!_anniuSprite) return;
    _anniuSprite->setPosition(at);
    addChild(_anniuSprite, 1, TAG_DONE_BUTTON);
    // Starts at nothing so that the bounce grows it to its full size.
    _anniuSprite->setScale(0);
    _anniuSprite->runAction(ve::EaseBounceOut::create(ve::ScaleTo::create(1, GameOther::getWindowSmallScale())));
}

void MusicMediator::removeDoneButton() {
    removeChildByTag(TAG_DONE_BUTTON);
    _anniuSprite = nullptr;
    _isDoneButtonShown = false;
    if (ve::Sprite* back = FrameworkHooks::get()->menuBackButton()) back->setVisible(true);
}

// A tap on the done button parks an instrument. The first time it is the drums, after which next
// brings the guitar; the second time it is the guitar, and the music stops. _parkCount tells the
// two apart.
void MusicMediator::suoxiao(ve::Touch* touch) {
    ve::Node* button = getChildByTag(TAG_DONE_BUTTON);
    if (!button || !touch || !GameOther::getIsClickNode(button, touch->getLocation())) return;
    if (_parkCount == 0) {
        if (ve::Node* drums = scene("jiazigu")) {
            // With no parking place in the scene the drums keep their position and only shrink to
            // 0.9.
            const ve::Node* place = scene("jiazigu_suoxiaohou");
            ve::RefPtr<MusicMediator> self(this);
            drums->runAction(ve::Sequence::create({
                ve::Spawn::create({ve::MoveTo::create(kParkSeconds, place ? place->getPosition() : drums->getPosition()),
                                   ve::ScaleTo::create(kParkSeconds, kParkScale)}),
                ve::CallFunc::create([self] { self->next(); }),
            }));
        } else {
            next();
        }
        // Removed at once, not after the parking: a second tap in that second finds no button and
        // cannot call next again.
        removeDoneButton();
        _parkCount = 1;
        _childTouchMode = 0;
        return;
    }
    ve::Node* guitar = scene("jita");
    // The glue's finish still has to bring the guitar back from its close-up; parking it before that
    // would leave it shifted and enlarged once the finish moves it.
    ve::Node* spots = scene("jita/jita_touming/jiaoshui");
    // Returning leaves the button in place, so the same tap works once the actions are over.
    if ((guitar && guitar->getNumberOfRunningActions() > 0) || (spots && spots->getNumberOfRunningActions() > 0)) return;
    if (guitar) {
        const ve::Node* place = scene("jita_suoxiaohou");
        guitar->runAction(ve::Spawn::create(
            {ve::MoveTo::create(kParkSeconds, place ? place->getPosition() : guitar->getPosition()),
             ve::ScaleTo::create(kParkSeconds, kParkScale)}));
    }
    removeDoneButton();
    _childTouchMode = 2;
    ve::AudioEngine::getInstance()->stopBackgroundMusic();
}

void MusicMediator::removeArrow() { removeChildByTag(TAG_ARROW); }

// Takes the middle of the main scene through world space into this mediator's own, so it can be
// used to place children here. Without a scene it gives the origin.
ve::Vec2 MusicMediator::playerCentre() const {
    ve::Node* player = getPlayerNode();
    if (!player) return ve::Vec2::ZERO;
    const ve::Size size = player->getContentSize();
    return convertToNodeSpace(player->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2)));
}
