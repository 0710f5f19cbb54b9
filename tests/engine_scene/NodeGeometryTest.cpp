// Node transforms: position, anchor, scale, clockwise rotation and skew, and the conversions between
// window and node space through chains of ancestors.
#include <cmath>

#include "EngineTest.h"
#include "engine/director/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace {

using ve::Node;
using ve::Size;
using ve::Vec2;

// Builds nodes from compact pose descriptions, converts points between node and window space and
// compares the results with coordinates worked out by hand. A pose goes through posed() onto a
// fresh node, nodes may then be linked into chains, and the conversions take the whole chain into
// account. In the expected values y grows upwards and rotation is in clockwise degrees.
// Comparisons allow this tolerance because rotation and skew leave small float errors.
constexpr float kTolerance = 1e-3f;

// Both arguments are copied into locals first, so a conversion call passed in runs once although x
// and y are checked separately. The do/while wrapper makes the macro a single statement.
#define EXPECT_NEAR_VEC(actual, expected)                    \
    do {                                                     \
        Vec2 a_ = (actual), e_ = (expected);                 \
        EXPECT_NEAR(a_.x, e_.x, kTolerance) << "x";          \
        EXPECT_NEAR(a_.y, e_.y, kTolerance) << "y";          \
    } while (0)

// The cases fill this aggregate by position, so reordering fields would give the existing numbers
// another meaning. The anchor is a fraction of the size: {0.5, 0.5} of 40 × 20 is the local point
// (20, 10).
struct Pose {
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX = 1, scaleY = 1, rotation = 0, skewX = 0, skewY = 0;
    bool ignoreAnchor = false;
};

// The returned node is not retained here. The tests in this file run no frame, so the release pool
// is not drained while they use it.
Node* posed(const Pose& p) {
    Node* n = Node::create();
    n->setPosition(p.position);
    n->setAnchorPoint(p.anchor);
    n->setContentSize(p.size);
    n->setScale(p.scaleX, p.scaleY);
    n->setRotation(p.rotation);
    n->setSkewX(p.skewX);
    n->setSkewY(p.skewY);
    n->setIgnoreAnchorPointForPosition(p.ignoreAnchor);
    return n;
}

using NodeGeometryTest = EngineTest;

TEST_F(NodeGeometryTest, LocalPointsLandWhereTheirPoseSays) {
    struct Case {
        const char* what;
        Pose pose;
        Vec2 local, world;
    };
    // For the quarter turn, (40, 10) lies (20, 0) from the anchor point; clockwise that becomes
    // (0, -20), and adding the position (100, 50) gives (100, 30). In "scale then rotate", (1, 0)
    // becomes (2, 0) and then (0, -2); the opposite order would give (0, -1).
    const Case cases[] = {
        {"anchor on the position", {{100, 50}, {0.5f, 0.5f}, {40, 20}}, {0, 0}, {80, 40}},
        {"anchor point itself", {{100, 50}, {0.5f, 0.5f}, {40, 20}}, {20, 10}, {100, 50}},
        {"rotation is clockwise", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90}, {40, 10}, {100, 30}},
        {"rotation by a half turn", {{0, 0}, {0, 0}, {10, 10}, 1, 1, 180}, {10, 0}, {-10, 0}},
        {"scale about the anchor", {{10, 10}, {0, 0}, {10, 10}, 2, 3}, {5, 5}, {20, 25}},
        {"negative scale mirrors", {{0, 0}, {0.5f, 0}, {10, 10}, -1, 1}, {0, 0}, {5, 0}},
        {"skew x leans the y axis", {{0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45}, {0, 10}, {10, 10}},
        {"skew y leans the x axis", {{0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 45}, {10, 0}, {10, 10}},
        {"scale then rotate", {{0, 0}, {0, 0}, {10, 10}, 2, 1, 90}, {1, 0}, {0, -2}},
        {"ignored anchor: position is the corner", {{30, 40}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, 0, 0, true}, {0, 0}, {30, 40}},
        {"ignored anchor still scales about it", {{0, 0}, {0.5f, 0.5f}, {100, 100}, 2, 2, 0, 0, 0, true}, {0, 0}, {-50, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = posed(c.pose);
        EXPECT_NEAR_VEC(n->convertToWorldSpace(c.local), c.world);
        // The inverse starts from the hand-written world point, not from the forward result, so
        // matching errors in both directions cannot cancel out.
        EXPECT_NEAR_VEC(n->convertToNodeSpace(c.world), c.local);
    }
}

TEST_F(NodeGeometryTest, AncestorsComposeOutsideIn) {
    // A parent scaled 2 at (100, 100) holding a child turned a quarter clockwise at (10, 0).
    Node* parent = posed({{100, 100}, {0, 0}, {50, 50}, 2, 2});
    Node* child = posed({{10, 0}, {0, 0}, {10, 10}, 1, 1, 90});
    parent->addChild(child);
    // (5, 0) turns to (0, -5), moves to (10, -5) in the parent, doubles to (20, -10) and lands at
    // (120, 90).
    EXPECT_NEAR_VEC(child->convertToWorldSpace(Vec2(5, 0)), Vec2(120, 90));
    EXPECT_NEAR_VEC(child->convertToNodeSpace(Vec2(120, 90)), Vec2(5, 0));
    // The AR variant measures from the anchor point, so zero gives the child's own position: 100 +
    // 2 × 10 = 120.
    EXPECT_NEAR_VEC(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 100));
}

TEST_F(NodeGeometryTest, WorldToNodeUndoesEveryAncestor) {
    Node* a = posed({{300, 200}, {0.5f, 0.5f}, {200, 100}, 1.5f, 0.75f, 30, 10, 0});
    Node* b = posed({{20, 40}, {0.2f, 0.8f}, {60, 30}, -1, 2, -75, 0, 15});
    // The ignored anchor puts the corner-based placement into a chain that also has mirroring,
    // skew and uneven scales.
    Node* c = posed({{5, -5}, {1, 0}, {8, 8}, 0.5f, 0.5f, 200, 20, -10, true});
    a->addChild(b);
    b->addChild(c);
    const Vec2 points[] = {{0, 0}, {8, 8}, {-3.5f, 12}, {100, -40}};
    for (const Vec2& p : points) {
        EXPECT_NEAR_VEC(c->convertToNodeSpace(c->convertToWorldSpace(p)), p);
        EXPECT_NEAR_VEC(c->convertToWorldSpace(c->convertToNodeSpace(p)), p);
        EXPECT_NEAR_VEC(c->convertToNodeSpaceAR(c->convertToWorldSpaceAR(p)), p);
    }
    // The world transform is each parent's transform applied in turn.
    Vec2 viaParents = a->convertToWorldSpace(b->getNodeToParentTransform().apply(c->getNodeToParentTransform().apply(Vec2(3, 4))));
    EXPECT_NEAR_VEC(c->convertToWorldSpace(Vec2(3, 4)), viaParents);
}

TEST_F(NodeGeometryTest, AZeroScaleNodeContainsNoPoint) {
    Node* n = posed({{50, 50}, {0.5f, 0.5f}, {10, 10}, 0, 0});
    // A zero scale has no inverse. The test fixes just that the converted point falls outside the
    // box, even for the node's own position.
    Vec2 local = n->convertToNodeSpace(Vec2(50, 50));
    EXPECT_FALSE(ve::Rect(0, 0, 10, 10).containsPoint(local));
}

TEST_F(NodeGeometryTest, BoundingBoxCoversTheTurnedContentBox) {
    // A quarter turn swaps the extents: 20 wide and 40 high around (100, 100).
    Node* n = posed({{100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90});
    ve::Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 90, kTolerance);
    EXPECT_NEAR(box.getMaxX(), 110, kTolerance);
    EXPECT_NEAR(box.getMinY(), 80, kTolerance);
    EXPECT_NEAR(box.getMaxY(), 120, kTolerance);
}

TEST_F(NodeGeometryTest, RectangleTestsIncludeTheirEdges) {
    ve::Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
    EXPECT_TRUE(r.containsPoint(Vec2(0, 5)));
    EXPECT_FALSE(r.containsPoint(Vec2(10.01f, 5)));
    EXPECT_TRUE(r.intersectsRect(ve::Rect(10, 10, 5, 5)));  // touching corners
    EXPECT_FALSE(r.intersectsRect(ve::Rect(10.5f, 0, 5, 5)));
    // The union spans x from -5 to 10 and y from 0 to 22, hence width 15 and height 22.
    EXPECT_EQ(r.unionWithRect(ve::Rect(-5, 2, 3, 20)), ve::Rect(-5, 0, 15, 22));
}

TEST_F(NodeGeometryTest, LayerFillsTheWindowAndScalesAboutItsCentre) {
    // The view has to be in place before the layer is created, since the layer takes its size from
    // the window.
    ve::Director::getInstance()->setView(ve::View::createWithSize("test", Size(640, 960)));
    ve::Layer* layer = ve::Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(640, 960));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_NEAR_VEC(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 0));
    layer->setScale(0.5f);
    // The corner is (320, 480) from the centre; half of that remains, so it moves in to (160, 240)
    // while the centre stays put.
    EXPECT_NEAR_VEC(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(160, 240));
    EXPECT_NEAR_VEC(layer->convertToWorldSpace(Vec2(320, 480)), Vec2(320, 480));
}

} // namespace
