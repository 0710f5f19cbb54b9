// A node that shows a texture, a rectangle of one, or a sheet frame, with horizontal and vertical flips.
// Its content size is the shown rectangle's size.
#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace ve {

class Sprite : public Node {
public:
    // None when the picture cannot be loaded (the engine logs it).
    static Sprite* create(const std::string& fileName);
    static Sprite* create();
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite() = default;
    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    // Shows the whole texture; the content size follows it.
    virtual void setTexture(Texture2D* texture);
    // Loads by file name; a missing picture leaves the sprite as it was.
    void setTexture(const std::string& fileName);
    Texture2D* getTexture() const { return _texture; }
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A new frame for what the sprite shows now (texture, rectangle, rotation).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    std::string getPictureName() const override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
              const Color3B& displayedColor) override;

private:
    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _frameOffset;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blend;
    std::string _pictureName;  // file or frame name, for dumps
    bool _showsFrame = false;  // _pictureName names a sheet frame
};

} // namespace ve
