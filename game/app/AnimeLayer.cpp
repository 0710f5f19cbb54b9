#include "game/app/AnimeLayer.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "game/mediator/GameOther.h"
#include "game/services/ADManager.h"
#include "game/services/GameReaderManager.h"
#include "game/services/GameSoundManager.h"

int AnimeLayer::_houseIndex = 0;
ButtonMediator* AnimeLayer::buttonMediator = nullptr;
AnimeLayer* AnimeLayer::animeLayer = nullptr;

namespace {
constexpr float kDropSeconds = 0.4f;
constexpr float kBounceSeconds = 0.2f;
const char* const kCardFile = "chahua.csb";
const char* const kCoverPicture = "hedi_wanghou_dressup.png";
} // namespace

std::vector<std::string> AnimeLayer::pictureNames(const char* shownCard) {
    std::vector<std::string> shown;
    if (shownCard) shown.push_back(shownCard);
    std::vector<std::string> names = ve::SceneFileReader::pictureNames(kCardFile, true, shown);
    names.insert(names.begin(), kCoverPicture);
    return names;
}

AnimeLayer* AnimeLayer::create(int house, ButtonMediator* mediator) {
    _houseIndex = house;
    buttonMediator = mediator;
    return create();
}

AnimeLayer::~AnimeLayer() {
    if (animeLayer == this) animeLayer = nullptr;
    if (buttonMediator == _mediator.get()) buttonMediator = nullptr;
}

bool AnimeLayer::init() {
    if (!ve::Layer::init()) return false;
    _house = _houseIndex;
    _mediator = buttonMediator;
    animeLayer = this;
    ve::Node* card = nullptr;
    {
        // The card file holds every room's card picture and one is shown: only that one is decoded.
        ve::TextureCache::DecodeWhenDrawn onlyWhatIsShown;
        card = GameReaderManager::getNodeReaderFile(kCardFile, "center", 0);
    }
    // A card that could never be closed would lock the room for good, so a broken card file means no
    // card: the room opens at once (onEnter). An unreadable file has had its log line from the reader.
    const bool usable = card && canBeClosed(card);
    if (card && !usable)
        ve::log::debug("game", "chahua.csb has no close button that can be tapped; the room opens without its card");
    if (!usable) return true;

    const ve::Size win = ve::Director::getInstance()->getWinSize();
    if (ve::Sprite* cover = ve::Sprite::create(kCoverPicture)) {
        cover->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
        cover->setPosition(win.width / 2, win.height / 2);
        cover->setScale(GameOther::getWindowBigScale());
        addChild(cover);
    }
    _card = card;
    // Starts one card height above its resting place, to drop in from there.
    _card->setPositionY(_card->getPositionY() + _card->getContentSize().height);
    addChild(_card);
    _card->setTag(CARD_TAG);
    if (const char* name = RoomTable::record(_house).interludeCard)
        if (ve::Node* picture = _card->getChildByName(name)) picture->setVisible(true);
    return true;
}

bool AnimeLayer::canBeClosed(ve::Node* card) {
    ve::Node* close = card->getChildByName(CLOSE_BUTTON);
    if (!close || !card->isVisible() || !close->isVisible()) return false;
    // Where the button rests (the card is not placed yet, so its own transform is its place in the
    // layer), which must be a box of some size inside the window.
    const ve::Size size = close->getContentSize();
    const ve::Vec2 corners[] = {close->convertToWorldSpace(ve::Vec2(0, 0)),
                                close->convertToWorldSpace(ve::Vec2(size.width, size.height))};
    const ve::Vec2 centre = (corners[0] + corners[1]) * 0.5f;
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    const bool hasArea = std::fabs(corners[1].x - corners[0].x) >= 1 && std::fabs(corners[1].y - corners[0].y) >= 1;
    return hasArea && centre.x > 0 && centre.y > 0 && centre.x < win.width && centre.y < win.height &&
           GameOther::getIsClickNode(close, centre);
}

void AnimeLayer::onEnter() {
    _listeners.clear();
    if (!_card) {
        // No card to show: the room gets its opening cue and the layer goes, on the first frame, as if
        // the card had been closed.
        ve::Layer::onEnter();
        runAction(ve::CallFunc::create([this] { leave(); }));
        return;
    }
    auto* listener = ve::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](ve::Touch* t, ve::Event* e) { return onTouchBegan(t, e); };
    _listeners.add(this, listener);
    ve::Layer::onEnter();
    setAnimationShow();
}

void AnimeLayer::onExit() {
    ve::Layer::onExit();
    if (RoomTable::record(GameScene::_houseIndex).interstitialAfterCard) ADManager::showBaiduInterstial();
}

void AnimeLayer::setAnimationShow() {
    if (!_card) return;
    const float height = _card->getContentSize().height;
    _card->runAction(ve::EaseBackOut::create(ve::MoveBy::create(kDropSeconds, ve::Vec2(0, -height))));
}

bool AnimeLayer::onTouchBegan(ve::Touch* touch, ve::Event*) {
    ve::Node* close = _card ? _card->getChildByName(CLOSE_BUTTON) : nullptr;
    // A close already under way keeps the button animating, so a second tap finds it busy.
    if (close && GameOther::getIsClickNode(close, touch->getLocation()) && close->getNumberOfRunningActions() == 0) {
        GameSoundManager::getInstance()->playEffect("buttonup.mp3");
        close->runAction(ve::Sequence::create({
            ve::EaseBackOut::create(ve::ScaleTo::create(kBounceSeconds, 1.2f)),
            ve::EaseBackOut::create(ve::ScaleTo::create(kBounceSeconds, 1.0f)),
            ve::CallFunc::create([this] { closeCard(); }),
        }));
    }
    return true;
}

void AnimeLayer::closeCard() {
    if (!_card) return;
    const float height = _card->getContentSize().height;
    _card->runAction(ve::Sequence::create({
        ve::EaseBackIn::create(ve::MoveBy::create(kDropSeconds, ve::Vec2(0, height))),
        ve::CallFunc::create([this] { leave(); }),
    }));
}

void AnimeLayer::leave() {
    if (_mediator && _mediator->isRunning()) {
        const RoomRecord room = RoomTable::record(_house);
        if (room.afterInterlude) room.afterInterlude(_mediator.get());
    }
    removeFromParent();
}
