// Scroll view: dragging, the fling that slows down frame by frame, the bounce back into range,
// animated offsets and clipping.
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Create.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SceneServices.h"

namespace ve {

namespace {

// Speed kept per 1/60 s of a fling, and the speed (points per 1/60 s) below which it stops.
constexpr float kDecelerationPerFrame = 0.95f;
constexpr float kStopSpeed = 1.0f;
// How far beyond the range a fling may carry a bounceable view before it turns back, in view sizes.
constexpr float kInsetRatio = 0.2f;
const char* const kDecelerateKey = "ScrollView.decelerate";
const char* const kAnimatedKey = "ScrollView.animatedScroll";

} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& viewSize, Node* container) { return initWithViewSize(viewSize, container); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) container = Node::create();
    setContainer(container);
    setViewSize(viewSize);
    return true;
}

ScrollView::~ScrollView() {
    // The offset animation calls back into this view; it must not outlive it.
    if (_container) _container->stopActionByTag(OFFSET_ACTION_TAG);
    if (_listener) _listener->release();
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    Layer::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container) return;
    if (_container) removeChild(_container, true);
    _container = container;
    _container->setPosition(Vec2::ZERO);
    Layer::addChild(_container, 0);
}

void ScrollView::setDirection(Direction direction) { _direction = direction; }

void ScrollView::addChild(Node* child, int localZOrder) {
    if (!_container || child == _container) {
        Layer::addChild(child, localZOrder);
    } else {
        _container->addChild(child, localZOrder);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) { Node::addChild(child, localZOrder, tag); }

// ---- offsets ----

Vec2 ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Vec2::ZERO; }

Vec2 ScrollView::getMinContainerOffset() const {
    if (!_container) return Vec2::ZERO;
    const Size& content = _container->getContentSize();
    float w = content.width * std::fabs(_container->getScaleX());
    float h = content.height * std::fabs(_container->getScaleY());
    return Vec2(std::min(0.0f, _viewSize.width - w), std::min(0.0f, _viewSize.height - h));
}

Vec2 ScrollView::getMaxContainerOffset() const { return Vec2::ZERO; }

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    return Vec2(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
}

void ScrollView::notifyScrolled() {
    onScroll();
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setOffsetUnclamped(const Vec2& offset) {
    if (!_container) return;
    _container->setPosition(offset);
    notifyScrolled();
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, BOUNCE_DURATION);
        return;
    }
    setOffsetUnclamped(clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!_container) return;
    Vec2 target = clampOffset(offset);
    _container->stopActionByTag(OFFSET_ACTION_TAG);
    auto* done = CallFunc::create([this] {
        unschedule(kAnimatedKey);
        notifyScrolled();
    });
    Action* motion = Sequence::create({MoveTo::create(std::max(0.0f, duration), target), done});
    motion->setTag(OFFSET_ACTION_TAG);
    _container->runAction(motion);
    schedule([this](float) { notifyScrolled(); }, kAnimatedKey);
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 current = getContentOffset();
    Vec2 clamped = clampOffset(current);
    if (clamped != current) setContentOffset(clamped, animated);
}

void ScrollView::deaccelerateScrolling(float dt) {
    if (_dragging || !_container) {
        unschedule(kDecelerateKey);
        return;
    }
    float frames = std::max(0.0f, dt) * 60.0f;
    Vec2 offset = getContentOffset() + _scrollDistance * frames;
    Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    if (!_bounceable) {
        Vec2 clamped = clampOffset(offset);
        if (clamped.x != offset.x) _scrollDistance.x = 0;
        if (clamped.y != offset.y) _scrollDistance.y = 0;
        offset = clamped;
    }
    _scrollDistance = _scrollDistance * std::pow(kDecelerationPerFrame, frames);
    setOffsetUnclamped(offset);

    Vec2 inset = _bounceable ? Vec2(_viewSize.width * kInsetRatio, _viewSize.height * kInsetRatio) : Vec2();
    bool slow = std::fabs(_scrollDistance.x) <= kStopSpeed && std::fabs(_scrollDistance.y) <= kStopSpeed;
    bool tooFar = offset.x > hi.x + inset.x || offset.x < lo.x - inset.x || offset.y > hi.y + inset.y ||
                  offset.y < lo.y - inset.y;
    if (slow || tooFar) {
        unschedule(kDecelerateKey);
        _scrollDistance = Vec2::ZERO;
        relocateContainer(true);
    }
}

// ---- touches ----

void ScrollView::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    if (!enabled) {
        _touchIds.clear();
        _touchCount = 0;
        _dragging = false;
        _touchMoved = false;
    }
}

Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().apply(Rect(0, 0, _viewSize.width, _viewSize.height));
}

bool ScrollView::isShownOnStage() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool ScrollView::isNodeVisible(const Node* node) const {
    if (!node) return false;
    Rect box = node->getBoundingBox();
    if (node->getParent()) box = node->getParent()->getNodeToWorldTransform().apply(box);
    return getViewRect().intersectsRect(box);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !_touchEnabled || !isShownOnStage()) return false;
    // A finger id we still follow began again: its end never reached us, so forget it.
    auto stale = std::find(_touchIds.begin(), _touchIds.end(), touch->getId());
    if (stale != _touchIds.end()) {
        _touchIds.erase(stale);
        if (_touchIds.empty()) _touchMoved = false;
    }
    if (_touchIds.size() >= 2 || _touchMoved || !getViewRect().containsPoint(touch->getLocation())) return false;

    _touchIds.push_back(touch->getId());
    _touchCount = int(_touchIds.size());
    if (_touchCount == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        unschedule(kDecelerateKey);
    } else {
        _dragging = false;  // two fingers: no drag (and no zoom)
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!touch || std::find(_touchIds.begin(), _touchIds.end(), touch->getId()) == _touchIds.end()) return;
    if (_touchCount != 1 || !_dragging) return;
    Vec2 point = convertTouchToNodeSpace(touch);
    Vec2 move = point - _touchPoint;
    float distance = 0;
    switch (_direction) {
    case Direction::VERTICAL: distance = move.y; break;
    case Direction::HORIZONTAL: distance = move.x; break;
    default: distance = move.length(); break;
    }
    if (!_touchMoved && std::fabs(distance) < MOVE_THRESHOLD_POINTS) return;
    if (!_touchMoved) move = Vec2::ZERO;  // the slack before a move counts is not scrolled
    _touchPoint = point;
    _touchMoved = true;

    switch (_direction) {
    case Direction::VERTICAL: move.x = 0; break;
    case Direction::HORIZONTAL: move.y = 0; break;
    case Direction::NONE: move = Vec2::ZERO; break;
    case Direction::BOTH: break;
    }
    Vec2 offset = getContentOffset() + move;
    if (!_bounceable) offset = clampOffset(offset);
    _scrollDistance = move;
    setOffsetUnclamped(offset);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!touch) return;
    auto it = std::find(_touchIds.begin(), _touchIds.end(), touch->getId());
    if (it == _touchIds.end()) return;
    if (_touchCount == 1 && _touchMoved) {
        schedule([this](float dt) { deaccelerateScrolling(dt); }, kDecelerateKey);
    }
    _touchIds.erase(it);
    _touchCount = int(_touchIds.size());
    if (_touchCount == 0) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!touch) return;
    auto it = std::find(_touchIds.begin(), _touchIds.end(), touch->getId());
    if (it == _touchIds.end()) return;
    _touchIds.erase(it);
    _touchCount = int(_touchIds.size());
    if (_touchCount == 0) {
        _dragging = false;
        _touchMoved = false;
        relocateContainer(true);
    }
}

// ---- stage and drawing ----

void ScrollView::onEnter() {
    Layer::onEnter();
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->retain();
        _listener->setSwallowTouches(true);
        _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        SceneServices::get()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    }
}

void ScrollView::onExit() {
    if (_listener) {
        SceneServices::get()->getEventDispatcher()->removeEventListener(_listener);
        _listener->release();
        _listener = nullptr;
    }
    _touchIds.clear();
    _touchCount = 0;
    _dragging = false;
    _touchMoved = false;
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                       const Color3B& parentColor) {
    if (!isVisible()) return;
    if (!_clipping) {
        Layer::visit(renderer, parentToWorld, parentOpacity, parentColor);
        return;
    }
    Rect clip = parentToWorld.concat(getNodeToParentTransform()).apply(Rect(0, 0, _viewSize.width, _viewSize.height));
    renderer.pushClip(clip);
    Layer::visit(renderer, parentToWorld, parentOpacity, parentColor);
    renderer.popClip();
}

} // namespace ve
