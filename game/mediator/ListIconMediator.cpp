// An item of a strip: its children, its size, and the do-nothing strip events.
#include "game/mediator/ListIconMediator.h"

#include "game/mediator/GameOther.h"
#include "game/mediator/ToolNames.h"
#include "game/services/GameData.h"

using tool_names::contains;

namespace {


// None when the picture can't be made; the item then goes without that child.
ve::Sprite* fileSprite(const std::string& file) {
    ve::Sprite* sprite = ve::Sprite::create(file);
    if (sprite) sprite->setName(file);
    return sprite;
}

} // namespace

void ListIconMediator::onBeginTouch(ve::Touch*) {}
void ListIconMediator::onMoveTouch(ve::Touch*) {}
void ListIconMediator::onEndTouch(ve::Touch*) {}
void ListIconMediator::onTouchBegan(ve::Touch*) {}
void ListIconMediator::onClick(bool) {}
std::string ListIconMediator::getFileName() const { return _fileName; }
void ListIconMediator::setFileName(const std::string& name) { _fileName = name; }

ve::Sprite* ListIconMediator::getPicture() const { return dynamic_cast<ve::Sprite*>(getChildByTag(PICTURE_TAG)); }

// A lock has a tag of its own, so a locked item still answers with its picture.
ve::Sprite* ListIconMediator::getActivePicture() const {
    if (auto* overlay = dynamic_cast<ve::Sprite*>(getChildByTag(OVERLAY_TAG))) return overlay;
    return getPicture();
}

bool ListIconMediator::hasLock() const { return getChildByTag(LOCK_TAG) != nullptr; }

void ListIconMediator::onEnter() { ve::Node::onEnter(); }
void ListIconMediator::onExit() { ve::Node::onExit(); }

void ListIconMediator::addFileName(ve::Sprite* templateSprite, const std::string& overlayFile,
                                   const std::string& topFile, const std::string& baseFile) {
    // Without a template the name is empty and no picture is made; w and h stay 0, so a bare item
    // measures 0 by 30.
    const std::string name = templateSprite ? templateSprite->getName() : std::string();
    setFileName(name);
    // Pictures made by the player are sheet frames and far larger than the stock items.
    const bool made1 = contains(name, "privateMake1");
    // A privateMake1 name passes this test too, so made1 has to be asked first wherever the two
    // differ.
    const bool made = contains(name, "privateMake");
    ve::Sprite* picture = made1 ? GameOther::cloneSpriteFrame(templateSprite) : GameOther::cloneSprite(templateSprite);
    float w = 0, h = 0, sx = 1, sy = 1;
    ve::Vec2 picturePlace = ve::Vec2::ZERO;
    if (picture) {
        if (made1) {
            picture->setScale(0.3f);
        } else if (made) {
            picture->setScale(0.25f);
        }
        addChild(picture, 3, PICTURE_TAG);
        // Noted while the scale is still the built one; restingScaleOf hands it back later.
        _pictureRestingScale = picture->getScale();
        w = picture->getContentSize().width;
        h = picture->getContentSize().height;
        sx = picture->getScaleX();
        sy = picture->getScaleY();
        if (contains(name, "zhuangshitu")) picturePlace.y += 10;
        picture->setPosition(picturePlace);
    }
    setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    // This half width lasts only for an item with an overlay or top picture but no stand; the
    // other cases set the size again below. A 200 by 100 picture at scale 1 gives 100 by 130 here.
    setContentSize(ve::Size(w * 0.5f * sx, h * sy + 30));

    if (!overlayFile.empty()) {
        if (ve::Sprite* overlay = fileSprite(overlayFile)) {
            overlay->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
            if (overlayFile == LOCK_FILE) {
                addChild(overlay, 4, LOCK_TAG);
                overlay->setPosition(picturePlace);
            } else {
                addChild(overlay, 3, OVERLAY_TAG);
                overlay->setPosition(0, 5);
            }
            GameData::getInstance()->listLockVector.pushBack(overlay);
        }
    }
    if (!topFile.empty()) {
        if (ve::Sprite* top = fileSprite(topFile)) {
            top->setAnchorPoint(ve::Vec2(0.5f, 1.0f));
            // Hung by its upper edge: a shown height of 100 puts that edge at -50 + 60 = 10.
            top->setPosition(0, -0.5f * h * sy + 60);
            addChild(top, 2);
        }
    }
    if (!baseFile.empty()) {
        // The stand hangs lower under the player's pictures; the item grows to take it in.
        const float d = made1 ? -40.0f : made ? -20.0f : 0.0f;
        if (ve::Sprite* stand = fileSprite(baseFile)) {
            stand->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
            stand->setPosition(0, -0.5f * h * sy + d);
            addChild(stand, 1);
        }
        // d is zero or negative, so subtracting it adds height: a privateMake picture 400 high
        // shows at 100, its stand sits at -70 and the item is 150 high. The width is the picture's
        // unscaled one, and the size is set even when the stand's picture is missing.
        setContentSize(ve::Size(w, h * sy + 30 - d));
    }
    if (overlayFile.empty() && topFile.empty() && baseFile.empty()) setContentSize(ve::Size(w, h * sy + 30));
}

// Compared by pointer with the current picture; an overlay, another item's sprite or none gives 1.
float ListIconMediator::restingScaleOf(const ve::Sprite* sprite) const {
    // Overlays are built at scale 1.
    return sprite && sprite == getPicture() ? _pictureRestingScale : 1.0f;
}
