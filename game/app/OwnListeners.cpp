/*
 * Hands listeners to the dispatcher and keeps a reference to each, so clear can take back exactly
 * these; add drops nothing itself, so a layer placed again must call clear first.
 */
#include "game/app/OwnListeners.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

void OwnListeners::add(ve::Node* owner, ve::EventListener* listener) {
    if (!listener) return;
    ve::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    _listeners.emplace_back(listener);
}

void OwnListeners::clear() {
    ve::EventDispatcher* dispatcher = ve::Director::getInstance()->getEventDispatcher();
    for (auto& listener : _listeners) dispatcher->removeEventListener(listener.get());
    _listeners.clear();
}
