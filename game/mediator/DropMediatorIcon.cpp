// Building the drop icon: which picture stands for a tool in the hand, where the finger holds it, the
// angle it is carried at, and how it is lifted out. The rules come from the running room's tool table
// and the framework's own (ToolTable.h); a tool no row speaks of is copied, held half its width
// across and three tenths of it down, carried straight and raised.
#include <string>

#include "engine/action/IntervalActions.h"
#include "game/mediator/DropMediator.h"
#include "game/mediator/GameOther.h"

namespace {

// The lift out of the tray. A snap or the flight home moves the icon with a move of its own, which
// would add to a lift still running and land off target, so they stop the lift first.
constexpr int kPickUpMotionTag = 0x7075;

bool hasPicture(const ToolRule& rule) { return rule.picture != nullptr; }
bool hasGrab(const ToolRule& rule) { return rule.grab.has_value() || rule.keepsGrab; }
bool hasAngle(const ToolRule& rule) { return rule.carryAngle.has_value(); }
bool hasLift(const ToolRule& rule) { return rule.lift.has_value(); }
bool hasTurn(const ToolRule& rule) { return rule.turnsTool.has_value(); }

ve::Sprite* makeIcon(ve::Node* tool, const ToolTable* tools) {
    const std::string& name = tool->getName();
    if (const ToolRule* rule = tool_table::find(tools, name, hasPicture)) {
        ve::Sprite* icon = ve::Sprite::create(rule->picture);
        if (icon && rule->dressIcon) rule->dressIcon(icon);
        return icon;
    }
    auto* sprite = dynamic_cast<ve::Sprite*>(tool);
    if (tool_table::any(tools, name, &ToolRule::copiesFrame) || tool->getUserDataText() == "frame")
        return GameOther::cloneSpriteFrame(sprite);
    return GameOther::cloneSprite(sprite);
}

// Several y values of the tables are fractions of the width, as the artwork was fitted that way.
ve::Vec2 grabOffsetFor(const ToolTable* tools, const std::string& name, const ve::Size& size, const ve::Vec2& current) {
    if (const ToolRule* rule = tool_table::find(tools, name, hasGrab))
        return rule->keepsGrab ? current : rule->grab->at(size);
    return {0.5f * size.width, -0.3f * size.width};
}

float carryAngleFor(const ToolTable* tools, const std::string& name) {
    const ToolRule* rule = tool_table::find(tools, name, hasAngle);
    return rule ? *rule->carryAngle : 0;
}

void runPickUp(ve::Sprite* icon, ve::Action* motion) {
    motion->setTag(kPickUpMotionTag);
    icon->runAction(motion);
}

} // namespace

void DropMediator::stopPickUpMotion() {
    if (ve::Sprite* icon = getDropIcon()) icon->stopActionByTag(kPickUpMotionTag);
}

void DropMediator::addDropIcon(ve::Node* tool, const ve::Vec2& finger) {
    removeDropIcon();
    _isDropEnabled = true;
    if (!tool) return;

    // The icon is a child of this layer, so the tool's world place is taken into the layer's space.
    const ve::Vec2 home = tool->convertToWorldSpace(tool->getAnchorPointInPoints()) - getPosition();
    const std::string name = tool->getName();
    if (toolHas(name, &ToolRule::straightensTool)) tool->setRotation(0);

    ve::Sprite* icon = makeIcon(tool, _toolTable);
    // A picture that cannot be loaded still leaves an (empty) icon, so the drag runs its course and
    // the tool comes back.
    if (!icon) icon = ve::Sprite::create();
    const float small = GameOther::getWindowSmallScale();
    addChild(icon, 1);
    icon->setPosition(home);
    icon->setScale(small);
    setDropIcon(icon);

    const ve::Size size = icon->getContentSize();
    _grabOffset = grabOffsetFor(_toolTable, name, size, _grabOffset);
    if (toolHas(name, &ToolRule::unflipsIcon)) icon->setFlippedX(false);

    const float angle = carryAngleFor(_toolTable, name);
    if (const ToolRule* turn = tool_table::find(_toolTable, name, hasTurn)) {
        tool->setRotation(*turn->turnsTool);
        icon->setRotation(*turn->turnsTool);
    }

    if (!_isPickUpAnimated) return;

    const ve::Vec2 held = finger - ve::Vec2(_grabOffset.x * GameOther::getWindwoWidthScale(),
                                            _grabOffset.y * GameOther::getWindwoHeightScale());
    const float s = icon->getScale();
    const float lift = 0.2f;
    const ToolRule* liftRule = tool_table::find(_toolTable, name, hasLift);
    switch (liftRule ? *liftRule->lift : Lift::Raised) {
    case Lift::Shrunk:
        icon->setScale(0.7f * s);
        break;
    case Lift::ToFinger:
        runPickUp(icon, ve::Spawn::create({ve::RotateTo::create(lift, angle), ve::ScaleTo::create(lift, 1.2f * s),
                                           ve::MoveTo::create(lift, finger)}));
        break;
    case Lift::FromHeld:
        icon->setPosition(held);
        runPickUp(icon, ve::Spawn::create({ve::RotateTo::create(lift, angle), ve::ScaleTo::create(lift, 1.2f * s),
                                           ve::MoveTo::create(lift, held)}));
        break;
    case Lift::Flat:
        if (liftRule->liftFrom)
            icon->setPosition(liftRule->liftFrom->x * GameOther::getWindwoWidthScale(),
                              liftRule->liftFrom->y * GameOther::getWindwoHeightScale());
        runPickUp(icon, ve::Spawn::create({ve::RotateTo::create(0.4f, angle), ve::MoveTo::create(lift, held)}));
        break;
    case Lift::Raised:
        runPickUp(icon, ve::Spawn::create({ve::RotateTo::create(lift, angle), ve::ScaleTo::create(lift, 1.2f * s),
                                           ve::MoveTo::create(lift, held)}));
        break;
    }
    icon->setLocalZOrder(5);
}
