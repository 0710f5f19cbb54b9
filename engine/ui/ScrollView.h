// A clipped view over a larger container that the finger drags, with bounce at the ends and
// deceleration after a fling. Offsets are the container's position in the view; the allowed range is
// [getMinContainerOffset(), getMaxContainerOffset()] (a bounceable view may overshoot while dragged).
// The touch handlers are virtual so that specialised views extend them rather than copy them; on stage
// the view registers a swallowing one-by-one listener bound to them and refuses touches outside its
// rectangle. Children added to the view go into the container. Setting the offset clamps it to the
// range; only a finger dragging a bounceable view takes it beyond, and it bounces back on release.
// Deliberately absent: pinch zoom (a second finger only stops the drag).
#pragma once
#include <vector>

#include "engine/scene/Layer.h"

namespace ve {

class EventListenerTouchOneByOne;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Layer {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };
    // Moves shorter than this (inches, at 160 points an inch) do not count as moving the touch.
    static constexpr float MOVE_INCH = 7.0f / 160.0f;
    static constexpr float MOVE_THRESHOLD_POINTS = MOVE_INCH * 160.0f;
    // Seconds an animated offset change or a bounce back takes.
    static constexpr float BOUNCE_DURATION = 0.15f;
    // Tag of the container's action while the offset is animated.
    static constexpr int OFFSET_ACTION_TAG = 0x5C011;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    using Layer::init;
    bool init(const Size& viewSize, Node* container);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);
    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const;

    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isDragging() const { return _dragging; }
    // Whether the touch in progress moved far enough to count as a scroll.
    bool isTouchMoved() const { return _touchMoved; }
    void setClippingToBounds(bool clipping) { _clipping = clipping; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    bool isNodeVisible(const Node* node) const;
    // The view's rectangle in window points.
    Rect getViewRect() const;
    // Fingers the view is following now.
    int getTouchCount() const { return _touchCount; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    using Node::addChild;

protected:
    // Called whenever the offset changes.
    virtual void onScroll() {}
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    // Moves the container without clamping and tells whoever listens.
    void setOffsetUnclamped(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;
    bool isShownOnStage() const;
    void notifyScrolled();

    Node* _container = nullptr;
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    ScrollViewDelegate* _delegate = nullptr;
    bool _bounceable = true, _clipping = true, _touchEnabled = true;
    bool _dragging = false, _touchMoved = false;
    Vec2 _touchPoint, _scrollDistance;
    int _touchCount = 0;
    std::vector<int> _touchIds;  // the fingers claimed, in the order they came down
    EventListenerTouchOneByOne* _listener = nullptr;  // retained while on stage
};

} // namespace ve
