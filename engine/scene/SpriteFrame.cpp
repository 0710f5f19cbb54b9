// Sprite frames: a texture rectangle with its trimming.
#include "engine/scene/SpriteFrame.h"

namespace ve {

// Makes autoreleased frames that hold one texture reference from init until destruction; the short
// form describes an upright, untrimmed rectangle.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->init(texture, rect, rotated, offset, originalSize)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    // Retaining first keeps the texture alive if init runs again with the same one.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    // An original size of zero in both directions means none was given, so the rectangle's size
    // stands in; 0 by 10 would be kept.
    _originalSize = (originalSize.width > 0 || originalSize.height > 0) ? originalSize : rect.size;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

} // namespace ve
