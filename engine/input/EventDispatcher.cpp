// The event dispatcher. Listener callbacks run game code that adds and removes listeners, removes the
// listener's own node, or starts another dispatch; every dispatch therefore works on a retained snapshot
// and asks before each call whether the listener is still registered.
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/input/Event.h"
#include "engine/input/ListenerTree.h"

namespace ve {

namespace {

// Keeps a list of listeners alive for the length of one dispatch.
class RetainedList {
public:
    // Takes a vector of any listener type and copies it as base pointers, so a callback may change
    // the source vector while the dispatch walks this copy.
    template <class T>
    explicit RetainedList(const std::vector<T*>& items) : _items(items.begin(), items.end()) {
        for (EventListener* l : _items) l->retain();
    }
    ~RetainedList() {
        for (EventListener* l : _items) l->release();
    }
    // A copied list would release the same references a second time in its destructor, so copying
    // is ruled out.
    RetainedList(const RetainedList&) = delete;
    RetainedList& operator=(const RetainedList&) = delete;
    const std::vector<EventListener*>& items() const { return _items; }

private:
    std::vector<EventListener*> _items;
};

} // namespace

// Each claim in the list holds its own reference. Claims dropped earlier by removeEventListener or
// beginTouch were erased from the list as they were released, so none is released twice here.
EventDispatcher::ActiveTouch::~ActiveTouch() {
    for (EventListenerTouchOneByOne* l : claimedBy) l->release();
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener already registered keeps its node, priority and place in the list; to move it to
    // another node, remove it first.
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_registered = true;
    // Adding clears a pause left over from an earlier registration but leaves the enabled flag as
    // the listener's owner set it.
    listener->_paused = false;
    listener->retain();
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->_registered) return;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_registered = true;
    listener->_paused = false;
    listener->retain();
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The pointer is only compared at first, so null or a listener that is not registered ends
    // here without being read.
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (!listener || it == _listeners.end()) return;
    _listeners.erase(it);
    // A dispatch already running still has this listener in its snapshot; clearing the flag is
    // what makes canReceive pass over it there.
    listener->_registered = false;
    listener->_node = nullptr;
    // Each touch the listener claimed holds a separate reference, given back here. A touch left
    // without claimers stays in the table until it ends or is cancelled.
    for (auto& [id, active] : _touches) {
        auto& claimers = active->claimedBy;
        auto c = std::find(claimers.begin(), claimers.end(), listener);
        if (c != claimers.end()) {
            claimers.erase(c);
            listener->release();
        }
    }
    // The registration's reference goes last, because it may be the final one and the listener
    // must not be used after it.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<Node*> nodes;
    _tree.collect(node, recursive, nodes);
    // Matches are gathered first, since removeEventListener erases from _listeners and would
    // invalidate the iterators of a loop over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners) {
        if (l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end()) doomed.push_back(l);
    }
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    // Claims go first, through the ActiveTouch destructors and without any cancelled callback. A
    // touch being dispatched right now survives through the shared pointer its dispatch holds.
    _touches.clear();
    while (!_listeners.empty()) removeEventListener(_listeners.back());
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<Node*> nodes;
    _tree.collect(node, recursive, nodes);
    for (EventListener* l : _listeners) {
        // The pause is a flag on listeners registered at this moment; one added to the same node
        // later starts unpaused.
        if (l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end()) l->_paused = true;
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<Node*> nodes;
    _tree.collect(node, recursive, nodes);
    for (EventListener* l : _listeners) {
        // Pauses are not counted, so one resume undoes any number of them.
        if (l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end()) l->_paused = false;
    }
}

// Asked just before each callback, because an earlier callback in the same dispatch may have
// changed any of these answers. Fixed-priority listeners have no node, so the flags alone decide
// for them.
bool EventDispatcher::canReceive(const EventListener* listener) const {
    if (!listener->_registered || !listener->_enabled || listener->_paused) return false;
    return !listener->_node || _tree.isRunning(listener->_node);
}

// Builds the visiting order afresh for one event, keeping only listeners of the wanted kind; that
// filter is what lets the dispatch loops use static_cast.
std::vector<EventListener*> EventDispatcher::orderedListeners(bool touch) const {
    auto wanted = [touch](EventListener* l) {
        return touch ? dynamic_cast<EventListenerTouchOneByOne*>(l) != nullptr
                     : dynamic_cast<EventListenerKeyboard*>(l) != nullptr;
    };
    std::vector<EventListener*> fixed, attached;
    std::unordered_map<const Node*, int> drawOrder;  // -1: not in the running scene
    for (EventListener* l : _listeners) {
        if (!wanted(l)) continue;
        if (l->_node) {
            attached.push_back(l);
            drawOrder.emplace(l->_node, -1);
        } else {
            fixed.push_back(l);
        }
    }
    if (!attached.empty()) _tree.numberInDrawingOrder(drawOrder);
    std::vector<std::pair<int, EventListener*>> sceneGraph;
    for (EventListener* l : attached) {
        // A node outside the running scene is not on stage.
        const int index = drawOrder[l->_node];
        if (index >= 0) sceneGraph.emplace_back(index, l);
    }
    // Larger numbers are drawn later and go first. With A on node 2 and B, then C, on node 5, the
    // order is B, C, A; the stable sort keeps B before C as they were added.
    std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::stable_sort(fixed.begin(), fixed.end(),
                     [](const EventListener* a, const EventListener* b) { return a->_fixedPriority < b->_fixedPriority; });
    std::vector<EventListener*> ordered;
    ordered.reserve(sceneGraph.size() + fixed.size());
    for (const auto& [index, l] : sceneGraph) ordered.push_back(l);
    ordered.insert(ordered.end(), fixed.begin(), fixed.end());
    return ordered;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, const Vec2& location) {
    // No screen gives a point that is not finite; from a broken host it would turn every position the
    // game works out from the finger into NaN. A new touch there is dropped; a touch in flight stays
    // where it last was.
    if (!std::isfinite(location.x) || !std::isfinite(location.y)) {
        const auto active = _touches.find(touchId);
        if (phase == TouchPhase::BEGAN || active == _touches.end()) return;
        // An ended or cancelled phase must still get through, or the touch would stay in the
        // table. A finger last at (10, 20) that ends at a NaN point is reported at (10, 20) with a
        // zero delta.
        continueTouch(phase, touchId, active->second->touch.getLocation());
        return;
    }
    if (phase == TouchPhase::BEGAN) {
        beginTouch(touchId, location);
    } else {
        continueTouch(phase, touchId, location);
    }
}

void EventDispatcher::beginTouch(int touchId, const Vec2& location) {
    // A began for an id in flight means its end was lost; the old claimers hear it was cancelled.
    if (auto old = _touches.find(touchId); old != _touches.end()) {
        const Vec2 where = old->second->touch.getLocation();
        continueTouch(TouchPhase::CANCELLED, touchId, where);
    }
    // The touch enters the table only after the loop, so a moved phase for this id dispatched from
    // inside a began callback finds nothing to continue.
    auto active = std::make_shared<ActiveTouch>();
    active->touch = Touch(touchId, location);
    const RetainedList listeners(orderedListeners(true));
    Event event(Event::Type::TOUCH);
    for (EventListener* l : listeners.items()) {
        if (!canReceive(l)) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        // A copy: the callback may replace the listener's handlers while it runs.
        const auto began = listener->onTouchBegan;
        if (!began) continue;
        const bool claimed = began(&active->touch, &event);
        // A listener that removed itself during its callback gets no claim even when it returned
        // true, and its swallowing does not apply, so the touch goes on to the next listener.
        if (claimed && listener->_registered) {
            listener->retain();
            active->claimedBy.push_back(listener);
            if (listener->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    // Claimers removed later in this same dispatch were not in the table to be taken out of it.
    std::erase_if(active->claimedBy, [](EventListenerTouchOneByOne* l) {
        if (l->_registered) return false;
        // Gives back the claim's reference; the snapshot still holds one, so the listener outlives
        // this call.
        l->release();
        return true;
    });
    // A touch nobody claimed is not stored, which is how its later phases come to be dropped in
    // continueTouch.
    if (!active->claimedBy.empty()) _touches[touchId] = std::move(active);
}

void EventDispatcher::continueTouch(TouchPhase phase, int touchId, const Vec2& location) {
    auto it = _touches.find(touchId);
    if (it == _touches.end()) return;
    // Holds the touch for the whole call, since the erase below or a callback that clears the
    // table would otherwise destroy it while its address is in use.
    const std::shared_ptr<ActiveTouch> active = it->second;
    active->touch.moveTo(location);
    // An ending touch leaves the table before any callback runs, so a callback may begin the same
    // id anew or call cancelAllTouches without reaching this touch again.
    if (phase != TouchPhase::MOVED) _touches.erase(it);
    const RetainedList claimers(active->claimedBy);
    Event event(Event::Type::TOUCH);
    for (EventListener* l : claimers.items()) {
        // A claimer that is paused or disabled misses this phase but keeps its claim, and hears
        // later moves once it can receive again.
        if (!canReceive(l)) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        const auto callback = phase == TouchPhase::MOVED   ? listener->onTouchMoved
                               : phase == TouchPhase::ENDED ? listener->onTouchEnded
                                                            : listener->onTouchCancelled;
        if (callback) callback(&active->touch, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    // Keys have no claiming or swallowing: every listener that can receive hears the key until one
    // stops the event.
    const RetainedList listeners(orderedListeners(false));
    Event event(Event::Type::KEYBOARD);
    for (EventListener* l : listeners.items()) {
        if (!canReceive(l)) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(l);
        const auto callback = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) callback(code, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::cancelAllTouches() {
    // The ids are copied because continueTouch erases from the map and its callbacks may change it
    // further. Each id is looked up again, as an earlier callback may have ended that touch.
    std::vector<int> ids;
    for (const auto& [id, active] : _touches) ids.push_back(id);
    for (int id : ids) {
        auto it = _touches.find(id);
        if (it == _touches.end()) continue;
        const Vec2 where = it->second->touch.getLocation();
        continueTouch(TouchPhase::CANCELLED, id, where);
    }
}

} // namespace ve
