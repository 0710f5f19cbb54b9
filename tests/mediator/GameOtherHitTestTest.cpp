// Hit tests: visibility rules, transforms, inclusive edges, the square tests and the overlap of a
// dragged icon with a target.
#include "MediatorTestSupport.h"

#include "engine/scene/SkeletonAnimation.h"

namespace mediator_test {
namespace {

// Adds no state of its own. Most cases use an 80 x 80 sprite centred on (100, 100), so its world
// box runs from 60 to 140 on both axes and world minus 60 gives local coordinates.
class HitTest : public MediatorTest {};

TEST_F(HitTest, VisibilityRulesDecideTheVisibleAwareTestOnly) {
    struct Case {
        const char* what;
        // Receives both the group and the tool, because a case may hide either of them.
        std::function<void(ve::Node* group, ve::Sprite* tool)> setUp;
        bool visibleAwareHit;
    };
    const Case cases[] = {
        {"shown tool", [](ve::Node*, ve::Sprite*) {}, true},
        {"hidden tool", [](ve::Node*, ve::Sprite* t) { t->setVisible(false); }, false},
        {"tool in a hidden group", [](ve::Node* g, ve::Sprite*) { g->setVisible(false); }, false},
        {"tool at opacity 0", [](ve::Node*, ve::Sprite* t) { t->setOpacity(0); }, false},
        {"tool at opacity 1", [](ve::Node*, ve::Sprite* t) { t->setOpacity(1); }, true},
    };
    for (const Case& c : cases) {
        ve::Node* group = ve::Node::create();
        scene->addChild(group);
        // The touch lands on the tool's centre, so geometry gives a hit in each case and just the
        // visibility rule can change the answer.
        ve::Sprite* tool = sprite("tool", 100, 100);
        group->addChild(tool);
        c.setUp(group, tool);
        // Leaving out the last argument must act like passing true: both calls share one expected
        // value. Passing false ignores visibility and opacity.
        EXPECT_EQ(GameOther::getIsClickNode(tool, {100, 100}), c.visibleAwareHit) << c.what;
        EXPECT_TRUE(GameOther::getIsClickNode(tool, {100, 100}, false)) << c.what;
        EXPECT_EQ(GameOther::getIsClickNode(tool, {100, 100}, true), c.visibleAwareHit) << c.what;
        // Each case leaves the stage with its own group, so a hidden node does not affect the next
        // one.
        group->removeFromParent();
    }
}

TEST_F(HitTest, OnlyTheDirectParentIsLookedAt) {
    ve::Node* outer = ve::Node::create();
    ve::Node* inner = ve::Node::create();
    scene->addChild(outer);
    outer->addChild(inner);
    ve::Sprite* tool = sprite("tool", 100, 100);
    inner->addChild(tool);
    // The hidden node is the grandparent, and the tool still counts as hit although it is not
    // drawn.
    outer->setVisible(false);
    EXPECT_TRUE(GameOther::getIsClickNode(tool, {100, 100}));
}

TEST_F(HitTest, RotatedToolIsHitWhereItIsDrawn) {
    // 200 wide, 20 high, turned a quarter: on screen it stands 20 wide and 200 high.
    ve::Sprite* bar = sprite("bar", 300, 300, 200, 20);
    bar->setRotation(90);
    scene->addChild(bar);
    // After the turn the bar covers y 200 to 400 and x 290 to 310. Points 390 and 210 lie within;
    // 405 is past the end, and (390, 300) would hit only an unturned bar.
    EXPECT_TRUE(GameOther::getIsClickNode(bar, {300, 390}));
    EXPECT_TRUE(GameOther::getIsClickNode(bar, {300, 210}));
    EXPECT_FALSE(GameOther::getIsClickNode(bar, {390, 300}));
    EXPECT_FALSE(GameOther::getIsClickNode(bar, {300, 405}));
}

TEST_F(HitTest, ContentBoxEdgesAreInside) {
    ve::Sprite* tool = sprite("tool", 100, 100);  // box 60..140
    scene->addChild(tool);
    // 140 is the exact right edge and (60, 60) the lower left corner. Both hit, and half a unit
    // further out misses.
    EXPECT_TRUE(GameOther::getIsClickNode(tool, {140, 100}));
    EXPECT_TRUE(GameOther::getIsClickNode(tool, {60, 60}));
    EXPECT_FALSE(GameOther::getIsClickNode(tool, {140.5f, 100}));
    EXPECT_FALSE(GameOther::getIsClickNode(nullptr, {0, 0}));
}

TEST_F(HitTest, SquareAroundTheTouchReachesHalfItsSide) {
    ve::Sprite* tool = sprite("tool", 100, 100);  // box 60..140 in world, 0..80 in its own space
    scene->addChild(tool);
    EXPECT_TRUE(GameOther::getIsClickRectNode(tool, {190, 100}, 100, false));   // 50 right of the edge
    // The square of side 100 reaches 50 to each side. From 190 it just touches the edge at 140;
    // from 191 it stops at 141 and misses.
    EXPECT_FALSE(GameOther::getIsClickRectNode(tool, {191, 100}, 100, false));
    EXPECT_TRUE(GameOther::getIsClickRectNode(tool, {100, 10}, 100, false));    // 50 below
    EXPECT_TRUE(GameOther::getIsClickRectNode(tool, {190, 100}, 101, false));   // half side 50 as well
    tool->setVisible(false);
    EXPECT_FALSE(GameOther::getIsClickRectNode(tool, {100, 100}, 100, false));
    // The last argument has the opposite sense to the one of getIsClickNode: true here accepts a
    // hidden tool, false rejects it.
    EXPECT_TRUE(GameOther::getIsClickRectNode(tool, {100, 100}, 100, true));
}

TEST_F(HitTest, QuarterBoxSquareTest) {
    ve::Sprite* tool = sprite("tool", 100, 100);  // own box 0..80; quarter box 20..40
    scene->addChild(tool);
    // World x = 60 + local x. A square of 10 around local 45 reaches 40.
    EXPECT_TRUE(GameOther::getIsClickRectNodeScale(tool, {105, 90}, 10, false));
    // Local x 46 minus half the side, 5, gives 41, just beyond the quarter box that ends at 40.
    EXPECT_FALSE(GameOther::getIsClickRectNodeScale(tool, {106, 90}, 10, false));
    // Local (70, 70) is well inside the tool's full box, which shows that the smaller box alone
    // counts.
    EXPECT_FALSE(GameOther::getIsClickRectNodeScale(tool, {130, 130}, 10, false));
}

TEST_F(HitTest, SquareBelowTheAnchor) {
    ve::Sprite* tool = sprite("tool", 100, 100);  // anchor at local (40, 40)
    scene->addChild(tool);
    // The square of 30 spans local x 40..70 and y 10..40.
    EXPECT_TRUE(GameOther::getIsClickRectVec2(tool, {125, 75}, 30));
    // World (95, 75) is local (35, 35): its height fits, but it lies left of the anchor, where the
    // square does not reach.
    EXPECT_FALSE(GameOther::getIsClickRectVec2(tool, {95, 75}, 30));
    // World y 105 is local 45, above the square's top at 40.
    EXPECT_FALSE(GameOther::getIsClickRectVec2(tool, {125, 105}, 30));
}

TEST_F(HitTest, ChildHitIgnoresNoclickAndChildlessNodes) {
    ve::Node* group = ve::Node::create();
    scene->addChild(group);
    // With no children there is nothing to test, so the group is missed.
    EXPECT_FALSE(GameOther::getIsChildClickNode(group, {100, 100}));
    ve::Sprite* blocker = sprite("noclick", 100, 100);
    group->addChild(blocker);
    EXPECT_FALSE(GameOther::getIsChildClickNode(group, {100, 100}));
    group->addChild(sprite("handle", 100, 100));
    // The handle shares its place with the "noclick" sprite, so that name excludes just its own
    // node and does not block the others.
    EXPECT_TRUE(GameOther::getIsChildClickNode(group, {100, 100}));
    group->setOpacity(0);
    // Opacity 0 on the group is enough to refuse the hit, though the children keep their own
    // opacity.
    EXPECT_FALSE(GameOther::getIsChildClickNode(group, {100, 100}));
}

TEST_F(HitTest, IconOverTargetUsesWindowScales) {
    // Half the fixture's 768 width gives a horizontal scale of 0.5, while the unchanged height
    // keeps the vertical one at 1. TearDown removes this view again.
    ve::Director::getInstance()->setView(ve::View::createWithSize("t", ve::Size(384, 1024)));  // wx 0.5
    ve::Sprite* icon = sprite("icon", 100, 100, 40, 40);
    ve::Sprite* target = sprite("target", 150, 100, 40, 40);
    scene->addChild(icon);
    scene->addChild(target);
    // icon box x 80..100 (width scaled by 0.5), target box x 130..150: apart.
    EXPECT_FALSE(GameOther::getisClickNodes(icon, target, false));
    // The icon box ends at 100 and the target box now begins there. A shared edge counts as
    // overlap.
    target->setPosition(120, 100);  // 100..120: touching
    EXPECT_TRUE(GameOther::getisClickNodes(icon, target, false));
    // Halving both boxes parts them again: 90..100 against 110..120.
    EXPECT_FALSE(GameOther::getisClickNodes(icon, target, 0.5f, false));
    icon->setVisible(false);
    // With the flag true a hidden icon is refused; with false it still overlaps.
    EXPECT_FALSE(GameOther::getisClickNodes(icon, target, true));
    EXPECT_TRUE(GameOther::getisClickNodes(icon, target, false));
}

TEST_F(HitTest, TotalScaleAndWhitening) {
    ve::Node* outer = ve::Node::create();
    outer->setScale(2, 3);
    ve::Sprite* tool = sprite("tool", 0, 0);
    tool->setScale(0.5f);
    ve::Sprite* part = sprite("part", 0, 0);
    tool->addChild(part);
    outer->addChild(tool);
    scene->addChild(outer);
    // The result multiplies the tool's own 0.5 by its parent's 2 and 3, giving 1 and 1.5.
    EXPECT_EQ(GameOther::getNodeToParentScale(tool), ve::Vec2(1, 1.5f));

    GameOther::changeGRAYNodeToWhite(tool);
    // The grey is set at once on the tool and its child, before a frame runs. Both have returned
    // to white after 63 frames.
    EXPECT_EQ(tool->getColor(), ve::Color3B(166, 166, 166));
    EXPECT_EQ(part->getColor(), ve::Color3B(166, 166, 166));
    step(1.05f);
    EXPECT_EQ(tool->getColor(), ve::Color3B::WHITE);
    EXPECT_EQ(part->getColor(), ve::Color3B::WHITE);
}

} // namespace
} // namespace mediator_test

namespace mediator_test {
namespace {

TEST_F(HitTest, SkeletonAttachmentBoxIsCentredInTheSkeletonsSpace) {
    // Created with one reference, which autorelease gives up later. The scene's reference from
    // addChild then keeps the skeleton alive for the test.
    auto* skeleton = new ve::SkeletonAnimation();
    skeleton->autorelease();
    skeleton->setPosition(200, 200);
    scene->addChild(skeleton);
    ve::RegionAttachment attachment;
    attachment.width = 40;
    attachment.height = 20;
    // Box x -10..30, y 0..20 in the skeleton's space; world x 190..230.
    EXPECT_TRUE(GameOther::getIsSkeletonAttachmentNode(skeleton, {10, 10}, &attachment, {230, 210}));
    // World 231 is local 31, one past the right edge at -10 + 40 = 30. The hit before it lay
    // exactly on that edge.
    EXPECT_FALSE(GameOther::getIsSkeletonAttachmentNode(skeleton, {10, 10}, &attachment, {231, 210}));
    // No visibility check for this one.
    skeleton->setVisible(false);
    EXPECT_TRUE(GameOther::getIsSkeletonAttachmentNode(skeleton, {10, 10}, &attachment, {200, 205}));
    // A null skeleton gives a miss, not a crash.
    EXPECT_FALSE(GameOther::getIsSkeletonAttachmentNode(nullptr, {10, 10}, &attachment, {200, 205}));
}

} // namespace
} // namespace mediator_test
