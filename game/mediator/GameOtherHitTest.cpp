// Hit tests over the node tree. Every test works in the node's own space (the touch point converted
// through the node's and its ancestors' transforms), so a turned or scaled tool is hit where it is
// drawn. Rectangle tests are inclusive: an edge point is inside and touching rectangles overlap.
#include "engine/action/IntervalActions.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/mediator/GameOther.h"

namespace {

const ve::Color3B kGrey(166, 166, 166);

// The node exists, is shown, its parent is shown (only the direct parent), and it is not transparent.
bool passesVisibilityCheck(const ve::Node* node) {
    // Null fails here, so callers may pass a missing node without testing it first.
    if (!node || !node->isVisible() || node->getOpacity() == 0) return false;
    const ve::Node* parent = node->getParent();
    return !parent || parent->isVisible();
}

// Node space starts at the content's lower left corner whatever the anchor, so the box begins at
// (0, 0).
ve::Rect contentBox(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return {0, 0, size.width, size.height};
}

// The square of side `size` centred on `p` (half side in integer division).
ve::Rect squareAround(const ve::Vec2& p, int size) {
    // An odd size leaves the extra unit on the far side: size 25 gives half 12, so the square runs
    // from p - 12 to p + 13.
    const int half = size / 2;
    return {p.x - float(half), p.y - float(half), float(size), float(size)};
}

// Unlike passesVisibilityCheck this ignores the parent and needs a non-null node; its callers test
// for null first.
bool shownAndOpaque(const ve::Node* node) { return node->isVisible() && node->getOpacity() != 0; }

// Takes the content size as it is, without the node's own scale; with both window scales at 1, a
// 100 x 80 node and ratio 0.5 give a 50 x 40 box around the anchor.
ve::Rect worldBoxAroundAnchor(ve::Node* node, float ratio) {
    const ve::Vec2 c = node->convertToWorldSpace(node->getAnchorPointInPoints());
    const ve::Size size = node->getContentSize();
    return {c.x - 0.5f * size.width * ratio, c.y - 0.5f * size.height * ratio,
            size.width * GameOther::getWindwoWidthScale() * ratio,
            size.height * GameOther::getWindwoHeightScale() * ratio};
}

ve::Rect parentBoxAroundPosition(ve::Node* other, float ratio) {
    const ve::Vec2 p = other->getPosition();
    const ve::Size size = other->getContentSize();
    return {p.x - 0.5f * size.width * ratio, p.y - 0.5f * size.height * ratio,
            size.width * GameOther::getWindwoWidthScale() * ratio,
            size.height * GameOther::getWindwoHeightScale() * ratio};
}

} // namespace

bool GameOther::getIsClickNode(ve::Node* node, const ve::Vec2& point) { return getIsClickNode(node, point, true); }

// With check false a hidden or transparent node can still be hit. The point goes through the
// inverse transform, so content 100 wide at scale 2 answers over 200 world units.
bool GameOther::getIsClickNode(ve::Node* node, const ve::Vec2& point, bool check) {
    if (!node) return false;
    if (check && !passesVisibilityCheck(node)) return false;
    return contentBox(node).containsPoint(node->convertToNodeSpace(point));
}

bool GameOther::getIsClickRectVec2(ve::Node* node, const ve::Vec2& point, int size) {
    if (!passesVisibilityCheck(node)) return false;
    // Anchor and size are in node units, so the square grows with the node's scale: anchor (30,
    // 40) and size 50 cover x 30 to 80 and y -10 to 40.
    const ve::Vec2 a = node->getAnchorPointInPoints();
    // The square hangs below and to the right of the anchor.
    const ve::Rect square(a.x, a.y - float(size), float(size), float(size));
    return square.containsPoint(node->convertToNodeSpace(point));
}

bool GameOther::getIsChildClickNode(ve::Node* node, const ve::Vec2& point) {
    if (!passesVisibilityCheck(node)) return false;
    // Only direct children count, not the node's own box. A child named "noclick" is passed over
    // without ending the search, so a sibling under the same point can still answer.
    for (ve::Node* child : node->getChildren())
        if (getIsClickNode(child, point) && child->getName() != "noclick") return true;
    return false;
}

// noCheck has the opposite sense of the check flag above: true skips the visibility test. The size
// is in node units, so on a node scaled to 0.5 a square of 40 spans 20 world units.
bool GameOther::getIsClickRectNode(ve::Node* node, const ve::Vec2& point, int size, bool noCheck) {
    if (!node || (!noCheck && !shownAndOpaque(node))) return false;
    return squareAround(node->convertToNodeSpace(point), size).intersectsRect(contentBox(node));
}

bool GameOther::getIsClickRectNodeScale(ve::Node* node, const ve::Vec2& point, int size, bool noCheck) {
    if (!node || (!noCheck && !shownAndOpaque(node))) return false;
    const ve::Size s = node->getContentSize();
    // On 200 x 100 content this target covers x 50 to 100 and y 25 to 50.
    const ve::Rect quarter(0.25f * s.width, 0.25f * s.height, 0.25f * s.width, 0.25f * s.height);
    return squareAround(node->convertToNodeSpace(point), size).intersectsRect(quarter);
}

bool GameOther::getisClickNodes(ve::Node* node, ve::Node* other, bool check) {
    return getisClickNodes(node, other, 1.0f, check);
}

bool GameOther::getisClickNodes(ve::Node* node, ve::Node* other, float ratio, bool check) {
    if (!node || !other) return false;
    // The visibility test looks at the first node only; the other one just has to exist.
    if (check && !passesVisibilityCheck(node)) return false;
    return worldBoxAroundAnchor(node, ratio).intersectsRect(parentBoxAroundPosition(other, ratio));
}

bool GameOther::getIsSkeletonkNode(ve::SkeletonAnimation* skeleton, const ve::Vec2& point) {
    if (!passesVisibilityCheck(skeleton)) return false;
    // Only the size of the bounds is used; the box starts at the skeleton's own origin.
    const ve::Size size = skeleton->getSkeletonBounds().size;
    return ve::Rect(0, 0, size.width, size.height).containsPoint(skeleton->convertToNodeSpace(point));
}

// The centre must be given in the skeleton's space, because the point is converted into it.
// Visibility is not tested here.
bool GameOther::getIsSkeletonAttachmentNode(ve::SkeletonAnimation* skeleton, const ve::Vec2& centre,
                                            const ve::RegionAttachment* attachment, const ve::Vec2& point) {
    if (!skeleton || !attachment) return false;
    const ve::Rect box(centre.x - 0.5f * attachment->width, centre.y - 0.5f * attachment->height, attachment->width,
                       attachment->height);
    return box.containsPoint(skeleton->convertToNodeSpace(point));
}

// Multiplies the scales from the node up to the root, its own included: 0.5 inside a parent at 3
// gives 1.5. Null gives (1, 1), and rotation plays no part.
ve::Vec2 GameOther::getNodeToParentScale(ve::Node* node) {
    ve::Vec2 scale(1, 1);
    for (ve::Node* n = node; n; n = n->getParent()) {
        scale.x *= n->getScaleX();
        scale.y *= n->getScaleY();
    }
    return scale;
}

// Greys the node and its direct children at once, then tints them to white over one second. They
// end white whatever colour they had before.
void GameOther::changeGRAYNodeToWhite(ve::Node* node) {
    if (!node) return;
    auto whiten = [](ve::Node* n) {
        n->setColor(kGrey);
        n->runAction(ve::TintTo::create(1, 255, 255, 255));
    };
    whiten(node);
    for (ve::Node* child : node->getChildren()) whiten(child);
}
