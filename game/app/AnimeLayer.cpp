#include "game/app/AnimeLayer.h"

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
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
} // namespace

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
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    if (ve::Sprite* cover = ve::Sprite::create("hedi_wanghou_dressup.png")) {
        cover->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
        cover->setPosition(win.width / 2, win.height / 2);
        cover->setScale(GameOther::getWindowBigScale());
        addChild(cover);
    }
    {
        // The card file holds every room's card picture and one is shown: only that one is decoded.
        ve::TextureCache::DecodeWhenDrawn onlyWhatIsShown;
        _card = GameReaderManager::getNodeReaderFile("chahua.csb", "center", 0);
    }
    if (_card) {
        // Starts one card height above its resting place, to drop in from there.
        _card->setPositionY(_card->getPositionY() + _card->getContentSize().height);
        addChild(_card);
        _card->setTag(CARD_TAG);
        if (const char* name = RoomTable::record(_house).interludeCard)
            if (ve::Node* picture = _card->getChildByName(name)) picture->setVisible(true);
    }
    animeLayer = this;
    return true;
}

void AnimeLayer::onEnter() {
    _listeners.clear();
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
        ve::CallFunc::create([this] {
            if (_mediator && _mediator->isRunning()) {
                const RoomRecord room = RoomTable::record(_house);
                if (room.afterInterlude) room.afterInterlude(_mediator.get());
            }
            removeFromParent();
        }),
    }));
}
