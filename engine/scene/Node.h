// The node tree: the one kind of object every screen is made of.
// A node has a parent and ordered children, a local transform (position, anchor, scale, rotation in degrees
// clockwise, skew), visibility, colour and opacity that cascade to the children, tags and names for lookup,
// int/float/text user data, and hooks for entering and leaving the running scene. Nodes run actions and
// timers only while they are on stage (running); those started before wait until the node enters.
// Deliberately absent: 3D, cameras, physics, a "global" z order.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace ve {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Class name without namespace, for dumps and traces ("Sprite", "GameScene").
    std::string getClassName() const;

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return _parent; }
    // Children in drawing order (sorted by local z, then by arrival).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return _children.size(); }
    // Direct children only; the first match in drawing order wins.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of all descendants, the node itself excluded.
    Node* findDescendantByName(const std::string& name) const;

    // `cleanup` stops the removed node's actions and timers (recursively) and drops its listeners.
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    int getLocalZOrder() const { return _localZOrder; }
    // Re-sorting keeps the arrival order among equal z values; changing z counts as a new arrival.
    virtual void setLocalZOrder(int z);
    std::uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    // ---- user data ----
    int getUserDataInt() const { return _userInt; }
    void setUserDataInt(int value) { _userInt = value; }
    float getUserDataFloat() const { return _userFloat; }
    void setUserDataFloat(float value) { _userFloat = value; }
    const std::string& getUserDataText() const { return _userText; }
    void setUserDataText(const std::string& text) { _userText = text; }

    // ---- geometry ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    // The anchor in the node's own points (anchor × content size).
    Vec2 getAnchorPointInPoints() const;
    // Layers and scenes ignore the anchor for positioning: their position is their lower-left corner.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; callers use it when both are equal.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    // Degrees; skew x leans the y axis, skew y leans the x axis.
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    // Rectangle of the content box in the parent's space.
    Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // ---- colour and opacity ----
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return _opacity; }
    // Colour and opacity as drawn: multiplied by the ancestors' while cascading is on (the default).
    Color3B getDisplayedColor() const;
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }

    // ---- life on stage ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its descendants.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    std::size_t getNumberOfRunningActionsByTag(int tag) const;

    // ---- timers ----
    using TimerCallback = std::function<void(float)>;
    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // interval 0 means every frame; repeat is the number of calls after the first (-1: for ever);
    // delay is the wait before the first call. Re-scheduling a key updates its interval.
    void schedule(TimerCallback callback, const std::string& key, float interval = 0,
                  int repeat = -1, float delay = 0);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    // Safe from inside the callback itself.
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pauses/resumes this node's actions, timers and touch listeners.
    void pause();
    void resume();

    // ---- description, for node dumps ----
    // The picture file or sheet frame a node shows; empty for nodes that show none.
    virtual std::string getPictureName() const;
    // Extra members for the node dump as JSON text without braces ("\"active\":true,..."); empty if none.
    virtual std::string getDumpExtraJson() const;

    // ---- drawing ----
    // Draws the subtree: children below z 0, the node itself, the rest. Skips invisible nodes.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws the node itself; nothing for a plain node.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
                      const Color3B& displayedColor);

protected:
    // Children kept in drawing order lazily; set when order changes.
    void markChildrenDirty() { _childrenDirty = true; }
    void sortChildrenIfNeeded() const;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);

    Node* _parent = nullptr;
    mutable std::vector<Node*> _children;  // one reference held on each
    mutable bool _childrenDirty = false;
    int _tag = INVALID_TAG;
    std::string _name;
    int _localZOrder = 0;
    std::uint64_t _orderOfArrival = 0;

    int _userInt = 0;
    float _userFloat = 0;
    std::string _userText;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    bool _ignoreAnchorForPosition = false;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    float _skewX = 0, _skewY = 0;
    bool _visible = true;

    Color3B _color;
    std::uint8_t _opacity = 255;
    bool _cascadeColor = true, _cascadeOpacity = true;

    bool _running = false;
    bool _updateScheduled = false;
};

} // namespace ve
