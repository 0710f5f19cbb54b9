/*
 * Builds a bar as one plain node holding up to three layers, and finds its fill again by tag so
 * that a room can set the percentage. A picture that cannot be made costs only its own layer, so a
 * bar may exist without a fill and fillOf's result needs a null check.
 */
#include "game/mediator/StrokeProgressBar.h"

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace stroke_progress_bar {

ve::Node* add(ve::Node* parent, int z) {
    if (!parent) return nullptr;
    ve::Node* bar = ve::Node::create();
    if (!bar) return nullptr;
    parent->addChild(bar, z, TAG);
    if (ve::Sprite* frame = ve::Sprite::create("jindutiao1.png")) bar->addChild(frame);
    if (ve::Sprite* fill = ve::Sprite::create("jindutiao2.png")) {
        if (ve::ProgressTimer* display = ve::ProgressTimer::create(fill)) {
            display->setType(ve::ProgressTimer::Type::BAR);
            // The midpoint holds the fill to its bottom edge and the change rate lets only its
            // height vary: at 25 % the lowest quarter shows at full width.
            display->setMidpoint(ve::Vec2(0.5f, 0));
            display->setBarChangeRate(ve::Vec2(0, 1));
            display->setPercentage(0);
            bar->addChild(display, 0, FILL_TAG);
        }
    }
    if (ve::Sprite* front = ve::Sprite::create("jindutiao3.png")) bar->addChild(front);
    return bar;
}

ve::ProgressTimer* fillOf(ve::Node* bar) {
    return bar ? dynamic_cast<ve::ProgressTimer*>(bar->getChildByTag(FILL_TAG)) : nullptr;
}

} // namespace stroke_progress_bar
