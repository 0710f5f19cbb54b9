// Listener registration and the do-nothing touch handlers of the mediator base.
#include "game/mediator/GameMediator.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

// Connects a layer to the touch dispatcher and keeps the nodes its subclasses share. Each onEnter
// replaces the touch listener with a new one whose callbacks lead to the four virtual handlers,
// which here take no action beyond a debug line on cancel. The listener stays referenced in
// _touchListener until the next onEnter or the destructor removes it.
GameMediator* GameMediator::instance = nullptr;

// The listener's callbacks capture a bare this, so it must be unregistered before the object is
// gone.
GameMediator::~GameMediator() { removeTouchListener(); }

ve::Node* GameMediator::getCallBackNode() const { return _callBackNode; }
void GameMediator::setCallBackNode(ve::Node* node) { _callBackNode = node; }
ve::Node* GameMediator::getPlayerNode() const { return _playerNode; }
void GameMediator::setPlayerNode(ve::Node* node) { _playerNode = node; }
ve::Node* GameMediator::getClickTargetNode() const { return _clickTargetNode; }
void GameMediator::setClickTargetNode(ve::Node* node) { _clickTargetNode = node; }
ve::Sprite* GameMediator::getHead() const { return _head; }
void GameMediator::setHead(ve::Sprite* head) { _head = head; }
bool GameMediator::getSwallowTouches() const { return _swallowTouches; }
void GameMediator::setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
void GameMediator::onVirtualEndAction() {}

void GameMediator::removeTouchListener() {
    // Clearing the pointer after removal makes a repeated call harmless.
    if (_touchListener) {
        ve::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
        _touchListener = nullptr;
    }
}

void GameMediator::onEnter() {
    // onExit keeps the listener, so without this a layer that enters twice would be registered
    // twice.
    removeTouchListener();
    auto* listener = ve::EventListenerTouchOneByOne::create();
    // Bound through the virtual handlers, so a subclass's override is what the listener reaches.
    listener->onTouchBegan = [this](ve::Touch* t, ve::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](ve::Touch* t, ve::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](ve::Touch* t, ve::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](ve::Touch* t, ve::Event* e) { onTouchCancelled(t, e); };
    ve::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    // The flag is read only here: a later setSwallowTouches call changes the listener no sooner
    // than the next onEnter.
    listener->setSwallowTouches(getSwallowTouches());
    _touchListener = listener;
    ve::Layer::onEnter();
}

void GameMediator::onExit() { ve::Layer::onExit(); }

// Refuses the touch by default; a subclass that wants to follow touches overrides this and returns
// true.
bool GameMediator::onTouchBegan(ve::Touch*, ve::Event*) { return false; }
void GameMediator::onTouchMoved(ve::Touch*, ve::Event*) {}
void GameMediator::onTouchEnded(ve::Touch*, ve::Event*) {}
void GameMediator::onTouchCancelled(ve::Touch*, ve::Event*) {
    ve::log::debug("GameMediator", "onTouchCancelled");
}
