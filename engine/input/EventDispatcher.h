// Delivers touches and keys to listeners. Scene-graph listeners are visited front-most first: the node
// drawn last gets the touch first. Listeners of nodes that are not running, or are paused, get nothing.
// Listeners added or removed during a dispatch take effect safely (removed ones get no further calls).
#pragma once
#include <map>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace ve {

class EventDispatcher {
public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

    // The dispatcher takes one reference on the listener until it is removed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Lower priorities first; fixed listeners are visited after scene-graph listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    std::size_t listenerCount() const { return _listeners.size(); }

    // The host calls these with window points. A touch id that began on no listener is dropped.
    void dispatchTouch(TouchPhase phase, int touchId, const Vec2& location);
    void dispatchKey(KeyCode code, bool pressed);
    // Cancels every touch in flight (the application went to the background).
    void cancelAllTouches();

private:
    struct ActiveTouch {
        Touch touch;
        std::vector<EventListenerTouchOneByOne*> claimedBy;  // retained while the touch lives
    };
    std::vector<EventListener*> orderedListeners(bool touch) const;

    std::vector<EventListener*> _listeners;  // one reference held on each
    std::map<int, ActiveTouch> _touches;
    int _dispatchDepth = 0;
};

} // namespace ve
