// The rooms' strip item: the strip's events forwarded to the room's list hooks.
#include "game/mediator/GameListIconMediator.h"

#include "engine/action/IntervalActions.h"
#include "game/mediator/ButtonMediator.h"

namespace {

constexpr float kRecoverSeconds = 0.2f;
// An active picture of this name is a plain marker that never reacts to a touch.
const char* const kInertPicture = "get_free.png";

} // namespace

GameListIconMediator* GameListIconMediator::initSprite(int number, ve::Sprite* templateSprite,
                                                       const std::string& overlayFile, const std::string& topFile,
                                                       const std::string& baseFile) {
    GameListIconMediator* item = create();
    if (!item) return nullptr;
    item->addFileName(templateSprite, overlayFile, topFile, baseFile);
    item->setnum(number);
    item->retain();
    return item;
}

int GameListIconMediator::getnum() const { return _num; }
void GameListIconMediator::setnum(int number) { _num = number; }
bool GameListIconMediator::getisvertical() const { return _isVertical; }
void GameListIconMediator::setisvertical(bool vertical) { _isVertical = vertical; }
ButtonMediator* GameListIconMediator::getparentNode() const { return _parentNode; }
void GameListIconMediator::setparentNode(ButtonMediator* room) { _parentNode = room; }

void GameListIconMediator::onTouchBegan(ve::Touch* touch) {
    if (!getPicture() || hasLock()) return;
    ve::Sprite* active = getActivePicture();
    if (active->getName() == kInertPicture) return;
    active->setLocalZOrder(TOUCHED_Z_ORDER);
    if (_parentNode) _parentNode->onTouchListBegan(active, touch, _num);
}

void GameListIconMediator::onBeginTouch(ve::Touch* touch) {
    if (!getPicture() || hasLock()) return;
    // From here the room's drag icon travels with the finger instead.
    ve::Sprite* active = getActivePicture();
    active->setVisible(false);
    if (_parentNode) _parentNode->onBeginTouch(active, touch, _num);
}

void GameListIconMediator::onMoveTouch(ve::Touch* touch) {
    // A locked item never began a pull, so it has none to move.
    if (!getPicture() || hasLock()) return;
    if (_parentNode) _parentNode->onMoveTouch(touch, getActivePicture(), _num);
}

void GameListIconMediator::onEndTouch(ve::Touch* touch) {
    if (!getPicture() || hasLock()) return;
    ve::Sprite* active = getActivePicture();
    setSpriteRecoverTexture(active);
    if (_parentNode) _parentNode->onEndTouch(touch, active, _num);
}

void GameListIconMediator::onClick(bool flag) {
    ve::Sprite* picture = getPicture();
    if (!picture) return;
    // The room may take the lock away or rebuild its strip in answer; the item must see it through.
    ve::RefPtr<GameListIconMediator> keep(this);
    ve::RefPtr<ve::Sprite> keepPicture(picture);
    // Whether it was locked when tapped: a locked picture was never pressed, so the tap that unlocks it
    // has no pressed look to give back (shrinking it would leave it smaller than its neighbours).
    const bool locked = hasLock();
    if (_parentNode) _parentNode->onListClick(picture, _num);
    if (!locked && flag) setSpriteRecoverTexture(picture);
}

void GameListIconMediator::setSpriteRecoverTexture(ve::Sprite* sprite) {
    if (!sprite) return;
    sprite->stopAllActions();
    sprite->setColor(ve::Color3B::WHITE);
    // Back to the size it rests at, not a step down from wherever a quick tap cut its grow short
    // (six quick taps took 0.2 off each time, down to nothing).
    sprite->runAction(ve::ScaleTo::create(kRecoverSeconds, restingScaleOf(sprite)));
}
