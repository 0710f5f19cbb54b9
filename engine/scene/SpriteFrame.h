// A rectangle of a texture (in pixels, top-left origin) that a sprite can show; `rotated` means the
// rectangle is stored turned 90° clockwise in the sheet. Offset and original size carry trimming.
#pragma once
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Texture2D.h"

namespace ve {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    // Rectangle in the texture, size as the frame is shown (not as stored when rotated).
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    // Name under which the frame is known in the frame cache (empty otherwise).
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

private:
    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _name;
};

} // namespace ve
