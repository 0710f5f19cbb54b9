// A clipped view over a larger container that the finger drags, with bounce at the ends and
// deceleration after a fling. Offsets are the container's position in the view; the allowed range is
// [getMinContainerOffset(), getMaxContainerOffset()] (a bounceable view may overshoot while dragged).
// The touch handlers are virtual so that specialised views extend them rather than copy them.
#pragma once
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
    // Moves shorter than this (points) do not count as moving the touch.
    static constexpr float MOVE_INCH = 7.0f / 160.0f;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);
    void setDirection(Direction direction) { _direction = direction; }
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

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    using Node::addChild;

protected:
    // Called whenever the offset changes.
    virtual void onScroll() {}
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);

    Node* _container = nullptr;
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    ScrollViewDelegate* _delegate = nullptr;
    bool _bounceable = true, _clipping = true, _touchEnabled = true;
    bool _dragging = false, _touchMoved = false;
    Vec2 _touchPoint, _scrollDistance;
    int _touchCount = 0;
    EventListenerTouchOneByOne* _listener = nullptr;
};

} // namespace ve
