// A full-window node whose position is its lower-left corner, with overridable touch handlers.
// The handlers are only called once a subclass registers a listener bound to them.
#pragma once
#include "engine/scene/Node.h"

namespace ve {

class Event;
class Touch;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
};

} // namespace ve
