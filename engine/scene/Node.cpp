// The node tree: children, ordering, transforms, colour cascade, stage life, and the forwarding of
// actions and timers to the director's managers.
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Create.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/NodeActions.h"
#include "engine/scene/SceneServices.h"
#include "engine/schedule/Scheduler.h"

namespace ve {
namespace {

// One counter serves all nodes, so a later arrival has the higher number whichever parent it
// joins.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Rounds down, and 255 is neutral: 128 with 255 stays 128, while 128 with 128 gives 16384 / 255 =
// 64.
std::uint8_t mul255(unsigned a, unsigned b) { return std::uint8_t(a * b / 255); }

// Children as they are now, each retained so that a callback removing siblings cannot free one we
// are about to visit.
class ChildSnapshot {
public:
    // The loops run over this copy, so a child added by a callback is not visited in the same
    // pass.
    explicit ChildSnapshot(const std::vector<Node*>& children) : _nodes(children) {
        for (Node* n : _nodes) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : _nodes) n->release();
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    auto begin() const { return _nodes.begin(); }
    auto end() const { return _nodes.end(); }

private:
    std::vector<Node*> _nodes;
};

} // namespace

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // A child that someone else still retains outlives this node, so its parent pointer is cleared
    // before the reference is given up.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // A node freed without cleanup must not leave timers or listeners pointing at it.
    SceneServices* director = SceneServices::get();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getScheduler()->unscheduleUpdate(this);
    // With no listeners anywhere there is nothing to remove, which spares the call for each node
    // freed.
    if (director->getEventDispatcher()->listenerCount() > 0)
        director->getEventDispatcher()->removeEventListenersForTarget(this);
}

std::string Node::getClassName() const {
    // typeid of the object gives its real class, so a subclass gets its own name without
    // overriding this.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The result comes from malloc, hence std::free below; on failure it is null, which free
    // accepts, and the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    std::size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

// ---- tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

// A child that already has a parent is refused with a log line, not moved: it has to be removed
// from the old one first.
void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    if (child->_parent) {
        log::enginef("addChild: node \"%s\" already has a parent", child->_name.c_str());
        return;
    }
    if (child == this) return;
    insertChild(child, localZOrder);
    // On a running parent the child gets both entry hooks at once, already in the list with its
    // parent set. Otherwise it waits for this node's own onEnter(), which passes the event down.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Tested before the tag is set, so a refused child keeps its old tag; the call still goes on,
    // for the log line.
    if (!child || child->_parent) return addChild(child, localZOrder);
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->_parent) return addChild(child, localZOrder);
    child->setName(name);
    addChild(child, localZOrder);
}

// The list holds one reference to each child, taken here and given back in detachChild(),
// removeAllChildrenWithCleanup() or the destructor. Sorting waits until the order is next asked
// for, so adding many children costs one sort.
void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextArrival();
    _children.push_back(child);
    _childrenDirty = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!_childrenDirty) return;
    // std::sort is not stable; the arrival number settles equal z orders, so the result is the
    // same each time.
    std::sort(_children.begin(), _children.end(), [](const Node* l, const Node* r) {
        if (l->_localZOrder != r->_localZOrder) return l->_localZOrder < r->_localZOrder;
        return l->_orderOfArrival < r->_orderOfArrival;
    });
    _childrenDirty = false;
}

// This is the live list, not a copy: adding or removing a child while looping over it breaks the
// loop's iterators, which is why the stage hooks use ChildSnapshot.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

// When several children share the tag, the first in drawing order is returned, so the lowest z
// order and then the earliest arrival.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->_name == name) return child;
    return nullptr;
}

// Goes depth first: a child's whole subtree is searched before its next sibling. This node's own
// name is not tested.
Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->_name == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    // The parent pointer alone is not enough: removeAllChildrenWithCleanup() empties the list
    // before it clears the pointers, so a hook that removes its node meanwhile stops here.
    if (std::find(_children.begin(), _children.end(), child) == _children.end()) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child's exit hooks may change this node's children, so it is looked up again afterwards.
    child->retain();
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    auto it = std::find(_children.begin(), _children.end(), child);
    // If a hook has already taken the child out, the list's reference went with it, and a second
    // release would be one too many. The retain at the top keeps the child alive until the last
    // line.
    if (it != _children.end() && child->_parent == this) {
        _children.erase(it);
        child->_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The hooks below find an empty list, so they cannot disturb this loop, and a child they add
    // goes into the new list and stays.
    children.swap(_children);
    _childrenDirty = false;
    for (Node* child : children) {
        if (child->_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->_parent = nullptr;
        child->release();
    }
}

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    _localZOrder = z;
    // A changed z order counts as a new arrival: of A and B at 0, A moved to 1 and back to 0 is
    // now drawn after B. Setting the same value returns early and keeps the place.
    _orderOfArrival = nextArrival();
    if (_parent) _parent->markChildrenDirty();
}

// ---- geometry ----

void Node::setPosition(const Vec2& position) { _position = position; }

void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorForPosition = ignore; }

void Node::setContentSize(const Size& size) { _contentSize = size; }

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degrees) { _rotation = degrees; }
void Node::setSkewX(float degrees) { _skewX = degrees; }
void Node::setSkewY(float degrees) { _skewY = degrees; }
void Node::setVisible(bool visible) { _visible = visible; }

// The box is in the parent's space and covers this node's content size alone, not its children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

AffineTransform Node::getNodeToParentTransform() const {
    // p_parent = position + R·S·K·(p - anchor): the anchor point lands on the position, and rotation,
    // scale and skew all happen about it. Rotation is clockwise on screen.
    AffineTransform t;
    float cosR = 1, sinR = 0;
    if (_rotation != 0) {
        // Negated because y points up here: 90 degrees gives cos 0 and sin -1, so the node's x
        // axis (1, 0) lands on (0, -1), pointing down.
        float radians = -_rotation * kDegreesToRadians;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    t.a = cosR * _scaleX;
    t.b = sinR * _scaleX;
    t.c = -sinR * _scaleY;
    t.d = cosR * _scaleY;
    if (_skewX != 0 || _skewY != 0) {
        AffineTransform skew;
        skew.b = std::tan(_skewY * kDegreesToRadians);
        skew.c = std::tan(_skewX * kDegreesToRadians);
        // The skew goes on the inner side, so points are skewed before they are scaled and turned.
        // A skewX of 45 degrees moves a point sideways by its own height.
        t = t.concat(skew);
    }
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 position = _position;
    // The position now names the lower-left corner of the unscaled, unturned node, which still
    // scales about its anchor: width 100, anchor 0.5, scale 2 and position 0 give tx = 50 - 2 · 50
    // = -50.
    if (_ignoreAnchorForPosition) position += anchor;
    t.tx = position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the outer side, up to the root. Nothing is cached, so each call costs
    // one transform per level.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// Measured from the anchor point rather than the corner: with the anchor at (50, 50), node point
// (60, 50) gives (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

// ---- colour and opacity ----

void Node::setColor(const Color3B& color) { _color = color; }
void Node::setOpacity(std::uint8_t opacity) { _opacity = opacity; }

// Climbs until a parent does not cascade, and has to agree with the factors visit() passes down.
Color3B Node::getDisplayedColor() const {
    if (!_parent || !_parent->_cascadeColor) return _color;
    Color3B p = _parent->getDisplayedColor();
    return Color3B(mul255(_color.r, p.r), mul255(_color.g, p.g), mul255(_color.b, p.b));
}

std::uint8_t Node::getDisplayedOpacity() const {
    if (!_parent || !_parent->_cascadeOpacity) return _opacity;
    return mul255(_opacity, _parent->getDisplayedOpacity());
}

// ---- life on stage ----

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their hooks enters at once through
    // addChild(); the running test below then keeps a child from entering twice. An override has
    // to call this one, or the subtree does not enter.
    _running = true;
    resume();
    ChildSnapshot children(getChildren());
    for (Node* child : children)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot children(getChildren());
    for (Node* child : children)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot children(getChildren());
    for (Node* child : children)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added during the exit is not entered on a parent that is leaving.
    // Actions, timers and listeners are only paused here, for a later onEnter() to resume;
    // cleanup() is what removes them.
    _running = false;
    pause();
    ChildSnapshot children(getChildren());
    for (Node* child : children)
        if (child->_parent == this && child->_running) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    SceneServices::get()->getEventDispatcher()->removeEventListenersForTarget(this);
    ChildSnapshot children(getChildren());
    for (Node* child : children)
        if (child->_parent == this) child->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument is true off stage; onEnter() later resumes this target.
    SceneServices::get()->getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { SceneServices::get()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) SceneServices::get()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { SceneServices::get()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    SceneServices::get()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return SceneServices::get()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return SceneServices::get()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

std::size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return SceneServices::get()->getActionManager()->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// ---- timers ----

void Node::scheduleUpdate() {
    _updateScheduled = true;
    // The callback holds a bare pointer to this node, so the unscheduling in cleanup() and in the
    // destructor must stay.
    SceneServices::get()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, 0, !_running);
}

void Node::unscheduleUpdate() {
    _updateScheduled = false;
    SceneServices::get()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(TimerCallback callback, const std::string& key, float interval, int repeat, float delay) {
    SceneServices::get()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !_running,
                                                      key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { SceneServices::get()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    Scheduler* scheduler = SceneServices::get()->getScheduler();
    // Keyed timers and the per-frame update are dropped by separate calls, so both are needed.
    scheduler->unscheduleAllForTarget(this);
    scheduler->unscheduleUpdate(this);
    _updateScheduled = false;
}

bool Node::isScheduled(const std::string& key) const {
    return SceneServices::get()->getScheduler()->isScheduled(key, this);
}

// Touches this node's own actions, timers and listeners, not its children's; onExit() reaches
// those one by one.
void Node::pause() {
    SceneServices* director = SceneServices::get();
    director->getActionManager()->pauseTarget(this);
    director->getScheduler()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    SceneServices* director = SceneServices::get();
    director->getActionManager()->resumeTarget(this);
    director->getScheduler()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- description ----

std::string Node::getPictureName() const { return {}; }

std::string Node::getDumpExtraJson() const { return {}; }

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Returning before the loops hides the whole subtree, not just this node.
    if (!_visible) return;
    AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    std::uint8_t opacity = mul255(_opacity, parentOpacity);
    Color3B color(mul255(_color.r, parentColor.r), mul255(_color.g, parentColor.g), mul255(_color.b, parentColor.b));
    // 255 and white are the neutral factors, so without cascading the children keep their own
    // opacity and colour.
    std::uint8_t passOpacity = _cascadeOpacity ? opacity : 255;
    Color3B passColor = _cascadeColor ? color : Color3B::WHITE;

    // The two loops share one index and rely on the sorted order: children at z -1, 0 and 2 are
    // drawn as -1, then this node, then 0 and 2.
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Indexes rather than iterators: drawing must not change the tree, but a stray change must not crash.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, toWorld, passOpacity, passColor);
    draw(renderer, toWorld, opacity, color);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, toWorld, passOpacity, passColor);
}

void Node::draw(Renderer&, const AffineTransform&, std::uint8_t, const Color3B&) {}

} // namespace ve
