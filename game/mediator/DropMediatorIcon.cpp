// Building the drop icon: which picture stands for a tool in the hand, where the finger holds it, the
// angle it is carried at, and how it is lifted out. The rules go by tool name; the first matching row
// of each table wins and every table ends in a default.
#include <string>

#include "engine/action/IntervalActions.h"
#include "game/mediator/DropMediator.h"
#include "game/mediator/GameOther.h"

namespace {

// The lift out of the tray. A snap or the flight home moves the icon with a move of its own, which
// would add to a lift still running and land off target, so they stop the lift first.
constexpr int kPickUpMotionTag = 0x7075;

bool contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// A tool whose icon is a picture of its own rather than a copy of the tool.
struct IconPicture {
    const char* tool;
    const char* picture;
};
constexpr IconPicture kIconPictures[] = {
    {"shower_mask", "_shower_mask.png"},
    {"shuzi2_wanghou_dressup", "shuzi_wanghou_dressup.png"},
    {"maojin1_1spa", "maojin1_2spa.png"},
    {"lemon1_mask", "_lemon3_mask.png"},
    {"lemon2_mask", "_lemon3_mask.png"},
    {"zhijinhe_liliaoshi", "zhijin_liliaoshi.png"},
    {"xian_yueqi", "xian_naqi_yueqi.png"},
    {"jiaoshui1_yueqi", "jiaoshui2_1_yueqi.png"},
    {"zhentou_liaolishi", "zhentoudonghua1_liaolishi.png"},
    {"shaozidonghua1_liliaoshi", "shaozidonghua1_liliaoshi.png"},
    {"jiandao_dongwu", "jiandaodonghua1_dongwu.png"},
};

ve::Sprite* makeIcon(ve::Node* tool) {
    const std::string& name = tool->getName();
    for (const IconPicture& row : kIconPictures) {
        if (name != row.tool) continue;
        ve::Sprite* icon = ve::Sprite::create(row.picture);
        if (!icon) return nullptr;
        if (name == "shaozidonghua1_liliaoshi") {
            // The spoon carries its medicine.
            if (ve::Sprite* medicine = ve::Sprite::create("yaoshui2_liliaoshi.png")) {
                const ve::Size size = icon->getContentSize();
                medicine->setPosition(0.2f * size.width, 0.29f * size.height);
                icon->addChild(medicine);
            }
        } else if (name == "jiandao_dongwu") {
            icon->setRotation(-96);
        }
        return icon;
    }
    auto* sprite = dynamic_cast<ve::Sprite*>(tool);
    if (name == "naiping" || tool->getUserDataText() == "frame") return GameOther::cloneSpriteFrame(sprite);
    return GameOther::cloneSprite(sprite);
}

// Grab offsets in reference points; w and h are the icon's unscaled content size. Several y values are
// fractions of the width, as the artwork was fitted that way.
// KEEP rows match like CONTAINS and leave the offset as it is.
enum class Match { CONTAINS, IS, KEEP };
struct GrabRule {
    Match match;
    const char* part;
    float xw, xh, x;  // x = xw * w + xh * h + x
    float yw, yh, y;
};
constexpr GrabRule kGrabRules[] = {
    {Match::CONTAINS, "jiandao_dongwu", 0, 0, 0, -0.3f, 0, 0},
    {Match::CONTAINS, "shaozidonghua1_liliaoshi", 0.4f, 0, 0, 0, 0, 0},
    {Match::CONTAINS, "zhentou_liaolishi", 0, 0, 0, 0, 0.45f, 0},
    {Match::CONTAINS, "xiufuye_spa", 0.5f, 0, 0, -0.2f, 0, 0},
    {Match::CONTAINS, "jingyoubrush_spa", 0.5f, 0, 0, -0.2f, 0, 0},
    {Match::CONTAINS, "shuzi_wanghou_dressup", 0.5f, 0, 0, -0.5f, 0, 0},
    {Match::CONTAINS, "tiwenji_liliaoshi", 0, 0, 80, 0, 0, -60},
    {Match::CONTAINS, "yasheban_liliaoshi", 0.4f, 0, 0, -0.3f, 0, 0},
    {Match::CONTAINS, "guasheban_liliaoshi", 0.4f, 0, 0, -0.3f, 0, 0},
    {Match::CONTAINS, "zhentoudonghua1_liaolishi", 0.5f, 0, 0, -0.95f, 0, 0},
    {Match::CONTAINS, "chuizi_yueqi", 0, 0, 0, 0, 0, 0},
    {Match::CONTAINS, "tiaozhou_dongwu", -0.2f, 0, 0, 0, -0.04f, 0},
    {Match::CONTAINS, "dahuoshi2_dongwu", 0.5f, 0, 0, 0, -1, 0},
    {Match::IS, "chuifengtong1_dongwu", 0.3f, 0, 0, -0.3f, 0, 0},
    {Match::CONTAINS, "baoshi", 0.5f, 0, 0, -0.5f, 0, 0},
    {Match::KEEP, "naiping", 0, 0, 0, 0, 0, 0},
    {Match::CONTAINS, "dingxing_wanghou_dressup", 0, 0, 0, 0, 0, 0},
    {Match::IS, "zhijinhe_liliaoshi", -0.25f, 0, 0, 0.5f, 0, 0},
    {Match::IS, "shuzi2_wanghou_dressup", 0.6f, 0, 0, -0.4f, 0, 0},
    {Match::IS, "penji_liliaoshi", 0, 0, 0, 0, 0, 0},
    {Match::IS, "jiaota_yueqi", 0.2f, 0, 0, -0.3f, 0, 0},
    {Match::IS, "muchai_dongwu", 0, 0, 0, 0, 0, 0},
};

bool matches(const GrabRule& rule, const std::string& name) {
    return rule.match == Match::IS ? name == rule.part : contains(name, rule.part);
}

ve::Vec2 grabOffsetFor(const std::string& name, const ve::Size& size, const ve::Vec2& current) {
    const float w = size.width, h = size.height;
    for (const GrabRule& rule : kGrabRules) {
        if (!matches(rule, name)) continue;
        if (rule.match == Match::KEEP) return current;
        return {rule.xw * w + rule.xh * h + rule.x, rule.yw * w + rule.yh * h + rule.y};
    }
    return {0.5f * w, -0.3f * w};
}

struct AngleRule {
    const char* part;
    float degrees;
};
constexpr AngleRule kAngleRules[] = {
    {"browclipper3_mask", -45}, {"acne_needle3_mask", -45}, {"mianqian3_mask", -45},
    {"shuzi_wanghou_dressup", -35}, {"shuzi2_wanghou_dressup", -35},
    {"tiwenji_liliaoshi", 45}, {"yasheban_liliaoshi", 45}, {"guasheban_liliaoshi", 45},
    {"jiaota_yueqi", 90},
    {"gu_yueqi", -45}, {"jiaoshui1_yueqi", -45},
    {"jiandao_dongwu", -30},
    {"muchai_dongwu", -35},
    {"chuifengtong1_dongwu", -21},
};

float carryAngleFor(const std::string& name) {
    for (const AngleRule& rule : kAngleRules)
        if (contains(name, rule.part)) return rule.degrees;
    return 0;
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
    if (name == "shuzi_wanghou_dressup") tool->setRotation(0);

    ve::Sprite* icon = makeIcon(tool);
    // A picture that cannot be loaded still leaves an (empty) icon, so the drag runs its course and
    // the tool comes back.
    if (!icon) icon = ve::Sprite::create();
    const float small = GameOther::getWindowSmallScale();
    addChild(icon, 1);
    icon->setPosition(home);
    icon->setScale(small);
    setDropIcon(icon);

    const ve::Size size = icon->getContentSize();
    _grabOffset = grabOffsetFor(name, size, _grabOffset);
    if (name == "penji_liliaoshi") icon->setFlippedX(false);

    const float angle = carryAngleFor(name);
    if (contains(name, "shuzi_wanghou_dressup")) {
        tool->setRotation(-35);
        icon->setRotation(-35);
    }

    if (!_isPickUpAnimated) return;

    const ve::Vec2 held = finger - ve::Vec2(_grabOffset.x * GameOther::getWindwoWidthScale(),
                                            _grabOffset.y * GameOther::getWindwoHeightScale());
    const float s = icon->getScale();
    const float lift = 0.2f;
    if (contains(name, "muchai_dongwu")) {
        icon->setScale(0.7f * s);
    } else if (contains(name, "naiping")) {
        runPickUp(icon, ve::Spawn::create({ve::RotateTo::create(lift, angle), ve::ScaleTo::create(lift, 1.2f * s),
                                           ve::MoveTo::create(lift, finger)}));
    } else if (contains(name, "zhentou_liaolishi")) {
        icon->setPosition(held);
        runPickUp(icon, ve::Spawn::create({ve::RotateTo::create(lift, angle), ve::ScaleTo::create(lift, 1.2f * s),
                                           ve::MoveTo::create(lift, held)}));
    } else if (contains(name, "tiaozhou_dongwu") || contains(name, "jiandao_dongwu")) {
        if (contains(name, "jiandao_dongwu"))
            icon->setPosition(225.5f * GameOther::getWindwoWidthScale(), 207.5f * GameOther::getWindwoHeightScale());
        runPickUp(icon, ve::Spawn::create({ve::RotateTo::create(0.4f, angle), ve::MoveTo::create(lift, held)}));
    } else {
        runPickUp(icon, ve::Spawn::create({ve::RotateTo::create(lift, angle), ve::ScaleTo::create(lift, 1.2f * s),
                                           ve::MoveTo::create(lift, held)}));
    }
    icon->setLocalZOrder(5);
}
