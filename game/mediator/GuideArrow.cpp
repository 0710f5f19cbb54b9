/*
 * Puts one endlessly swinging sprite on a parent node, which keeps it from then on.
 */
#include "game/mediator/GuideArrow.h"

#include "engine/action/IntervalActions.h"
#include "engine/scene/Sprite.h"

namespace guide_arrow {

ve::Sprite* add(ve::Node* parent, const ve::Vec2& at, std::optional<float> scale, float swing, float seconds) {
    if (!parent) return nullptr;
    ve::Sprite* arrow = ve::Sprite::create("jiantou.png");
    if (!arrow) return nullptr;
    if (scale) arrow->setScale(*scale);
    arrow->setPosition(at);
    parent->addChild(arrow, 1, TAG);
    // The moves are relative and cancel out: by default from x 100 to 150 and back in one second.
    arrow->runAction(ve::RepeatForever::create(ve::Sequence::create(
        {ve::MoveBy::create(seconds, ve::Vec2(swing, 0)), ve::MoveBy::create(seconds, ve::Vec2(-swing, 0))})));
    return arrow;
}

} // namespace guide_arrow
