// Sprite copies: a new sprite that looks like a tool, with its shown child pictures, used for every drag
// icon and list picture. A copy sits at (0, 0) with scale 1: the tool's own position, scale, colour,
// opacity, tag and z order are not taken over.
#include "game/mediator/GameOther.h"

namespace {

void takeOverLook(ve::Sprite* copy, const ve::Sprite* original) {
    copy->setRotation(original->getRotation());
    copy->setFlippedX(original->isFlippedX());
    copy->setFlippedY(original->isFlippedY());
    copy->setAnchorPoint(original->getAnchorPoint());
    copy->setName(original->getName());
}

void takeOverPlacement(ve::Sprite* copy, const ve::Node* original) {
    copy->setTag(original->getTag());
    copy->setName(original->getName());
    copy->setRotation(original->getRotation());
    copy->setPosition(original->getPosition());
    copy->setAnchorPoint(original->getAnchorPoint());
    copy->setScale(original->getScale());
    copy->setColor(original->getColor());
}

// A sprite showing the whole texture of `original`; an empty one when it has none.
ve::Sprite* fromTexture(const ve::Sprite* original) {
    ve::Texture2D* texture = original->getTexture();
    return texture ? ve::Sprite::createWithTexture(texture) : ve::Sprite::create();
}

ve::Sprite* fromFrame(const ve::Sprite* original) {
    ve::SpriteFrame* frame = original->getSpriteFrame();
    ve::Sprite* copy = frame ? ve::Sprite::createWithSpriteFrame(frame) : nullptr;
    return copy ? copy : ve::Sprite::create();
}

} // namespace

ve::Sprite* GameOther::cloneSprite(ve::Sprite* sprite) {
    if (!sprite) return nullptr;
    ve::Sprite* copy = fromTexture(sprite);
    if (!copy) return nullptr;
    takeOverLook(copy, sprite);
    for (ve::Node* node : sprite->getChildren()) {
        auto* child = dynamic_cast<ve::Sprite*>(node);
        if (!child || !child->isVisible()) continue;
        ve::Sprite* childCopy = fromTexture(child);
        if (!childCopy) continue;
        takeOverPlacement(childCopy, child);
        copy->addChild(childCopy);
    }
    return copy;
}

ve::Sprite* GameOther::cloneSpriteFrame(ve::Sprite* sprite) {
    if (!sprite) return nullptr;
    ve::Sprite* copy = fromFrame(sprite);
    if (!copy) return nullptr;
    copy->setUserDataText("frame");
    takeOverLook(copy, sprite);
    for (ve::Node* node : sprite->getChildren()) {
        auto* child = dynamic_cast<ve::Sprite*>(node);
        // Hidden children are skipped together with everything below them.
        if (!child || !child->isVisible()) continue;
        const bool framed = child->getUserDataText().find("frame") != std::string::npos;
        ve::Sprite* childCopy = framed ? fromFrame(child) : fromTexture(child);
        if (!childCopy) continue;
        if (framed) childCopy->setUserDataText("frame");
        takeOverPlacement(childCopy, child);
        copy->addChild(childCopy);
        for (ve::Node* deeper : child->getChildren()) {
            auto* grandchild = dynamic_cast<ve::Sprite*>(deeper);
            if (!grandchild || !grandchild->isVisible()) continue;
            ve::Sprite* grandCopy = fromTexture(grandchild);
            if (!grandCopy) continue;
            takeOverPlacement(grandCopy, grandchild);
            grandCopy->setFlippedX(grandchild->isFlippedX());
            childCopy->addChild(grandCopy);
        }
    }
    return copy;
}
