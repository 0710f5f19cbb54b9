// Delivers touches and keys to listeners. Scene-graph listeners are visited front-most first: the order
// is the running scene's drawing order (children with z below 0, then the node, then the other children,
// children by z then arrival), and the listener of the node drawn last gets the touch first; listeners of
// one node go in the order they were added. Fixed-priority listeners follow, lower priorities first.
// Visibility plays no part. Listeners of nodes that are not running, that are paused or disabled get
// nothing. A touch's moved, ended and cancelled phases go only to the listeners whose began callback
// claimed it (returned true), in the order they claimed it. Listeners added during a dispatch take part
// from the next event; removed ones get no further calls, not even later in the same dispatch.
// The dispatcher never looks into a node: the tree it is given (ListenerTree.h) answers for the nodes.
// Deliberately absent: all-at-once touch listeners, mouse, acceleration and custom events.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace ve {

class ListenerTree;

class EventDispatcher {
public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

    // The tree outlives the dispatcher.
    explicit EventDispatcher(const ListenerTree& tree) : _tree(tree) {}
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    // The dispatcher takes one reference on the listener until it is removed. A listener is registered
    // once; adding it again does nothing.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Lower priorities first; fixed listeners are visited after scene-graph listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    std::size_t listenerCount() const { return _listeners.size(); }

    // The host calls these with window points. A touch id that began on no listener is dropped; a began
    // for an id still in flight cancels the old touch first.
    void dispatchTouch(TouchPhase phase, int touchId, const Vec2& location);
    void dispatchKey(KeyCode code, bool pressed);
    // Cancels every touch in flight (the application went to the background).
    void cancelAllTouches();
    std::size_t activeTouchCount() const { return _touches.size(); }

private:
    struct ActiveTouch {
        Touch touch;
        std::vector<EventListenerTouchOneByOne*> claimedBy;  // retained while the touch lives
        ~ActiveTouch();
    };
    std::vector<EventListener*> orderedListeners(bool touch) const;
    bool canReceive(const EventListener* listener) const;
    void beginTouch(int touchId, const Vec2& location);
    void continueTouch(TouchPhase phase, int touchId, const Vec2& location);

    const ListenerTree& _tree;
    std::vector<EventListener*> _listeners;  // one reference held on each, in the order added
    // Shared so that a touch outlives a dispatch that ends it or cancels everything.
    std::map<int, std::shared_ptr<ActiveTouch>> _touches;
};

} // namespace ve
