// Touch and keyboard listeners. A one-by-one touch listener's began callback claims a touch by returning
// true; only then does the same listener get that touch's moved, ended and cancelled phases. With
// swallowing on, a claimed touch is offered to no listener behind it.
#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace ve {

class Event;
class Node;
class Touch;

class EventListener : public Ref {
public:
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    // The node whose place in the drawing order sets the priority; none for fixed-priority listeners.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isPaused() const { return _paused; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    Node* _node = nullptr;  // not retained; the dispatcher drops the listener when the node is cleaned up
    int _fixedPriority = 0;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

} // namespace ve
