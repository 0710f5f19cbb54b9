// Listener factories; the listeners themselves are plain holders of callbacks and flags.
#include "engine/input/EventListener.h"

#include "engine/core/Create.h"

namespace ve {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

} // namespace ve
