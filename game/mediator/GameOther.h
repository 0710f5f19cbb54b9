// Class-wide helpers every room shares: window scales against the 768 × 1024 reference canvas, the
// platform's particle file names, hit tests over the node tree, sprite copies, fades, the reward lock,
// the star sparkle and the looping hand guide. It holds no state but the live stars.
#pragma once
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Sprite.h"

namespace ve {
class SkeletonAnimation;
struct RegionAttachment;
}

class GameOther {
public:
    GameOther() = delete;

    // ---- window scales and names ----
    static float getWindowBigScale();
    static float getWindowSmallScale();
    static float getWindwoWidthScale();
    static float getWindwoHeightScale();
    // "shachong" -> "shachong_android.plist".
    static std::string getPlatformPlist(const std::string& name);

    // ---- hit tests (points are world points) ----
    static bool getIsClickNode(ve::Node* node, const ve::Vec2& point);
    static bool getIsClickNode(ve::Node* node, const ve::Vec2& point, bool check);
    static bool getIsClickRectVec2(ve::Node* node, const ve::Vec2& point, int size);
    static bool getIsChildClickNode(ve::Node* node, const ve::Vec2& point);
    static bool getIsClickRectNode(ve::Node* node, const ve::Vec2& point, int size, bool noCheck);
    static bool getIsClickRectNodeScale(ve::Node* node, const ve::Vec2& point, int size, bool noCheck);
    static bool getisClickNodes(ve::Node* node, ve::Node* other, bool check);
    static bool getisClickNodes(ve::Node* node, ve::Node* other, float ratio, bool check);
    static bool getIsSkeletonkNode(ve::SkeletonAnimation* skeleton, const ve::Vec2& point);
    static bool getIsSkeletonAttachmentNode(ve::SkeletonAnimation* skeleton, const ve::Vec2& centre,
                                            const ve::RegionAttachment* attachment, const ve::Vec2& point);
    static ve::Vec2 getNodeToParentScale(ve::Node* node);
    static void changeGRAYNodeToWhite(ve::Node* node);

    // ---- copies, fades, lock, stars, hand ----
    static ve::Sprite* cloneSprite(ve::Sprite* sprite);
    static ve::Sprite* cloneSpriteFrame(ve::Sprite* sprite);
    static void toolsFadeOut(ve::Node* node, float seconds);
    static void toolsFadeIn(ve::Node* node, float seconds);
    static bool isRewardLock(ve::Node* node);
    static void setRewardLockSprite(ve::Node* node);
    static void starEffect(ve::Node* node, float factor);
    static void clearEffect();
    static void xiaoshou(ve::Node* parent, const ve::Vec2& position);
    static void remvoexiaoshou(ve::Node* parent);

    // The stars of every running star effect, one reference held on each.
    static ve::RefVector<ve::Sprite> starVector;
};
