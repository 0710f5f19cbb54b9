// Sprites: one textured quad, with flips, sheet frames (rotated and trimmed) and the node's colour.
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace ve {
namespace {

// Builds sprites from a file, texture, rectangle or sheet frame and draws them as a single
// textured quad. The factories go through makeSprite, and setting a texture or frame ends in
// setTextureRect, which fixes the texture area and the content size. The sprite holds one
// reference to its texture, exchanged when the texture changes and given up in the destructor.
// draw works out corners and texture coordinates afresh from these fields, so a change needs no
// further step.
template <class InitFn>
Sprite* makeSprite(InitFn init) {
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

} // namespace

Sprite* Sprite::create(const std::string& fileName) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(fileName); });
}

Sprite* Sprite::create() {
    return makeSprite([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    // When the cache has no frame to give, the result is null rather than an empty sprite.
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

// An empty sprite is valid: it has no texture and no size, and draw skips it until a texture or
// frame is set.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) return false;
    if (!initWithTexture(texture)) return false;
    // Set after initWithTexture, which has just stored the texture's own file name there.
    _pictureName = fileName;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Retain comes before release, so that passing the texture already shown cannot drop its last
    // reference in between.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _frameOffset = Vec2::ZERO;
    _pictureName = texture ? texture->getFileName() : std::string();
    _showsFrame = false;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    // Sets up the node and anchor without a picture; setSpriteFrame then fills in the texture,
    // offset and size.
    if (!initWithTexture(nullptr, Rect::ZERO, false)) return false;
    setSpriteFrame(frame);
    return true;
}

// Shows the whole texture and clears the offset and name left by a sheet frame. Null is accepted
// and leaves the sprite without picture or size.
void Sprite::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _frameOffset = Vec2::ZERO;
    _pictureName = texture ? texture->getFileName() : std::string();
    _showsFrame = false;
    Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTexture(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    // A failed load keeps the current picture.
    if (!texture) return;
    setTexture(texture);
    _pictureName = fileName;
}

// rect holds the size of the upright picture even when rotated is true. The content size is the
// untrimmed one, so trimming does not change the sprite's layout. The frame offset is not touched
// here; callers set it beforehand.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    Texture2D* texture = frame->getTexture();
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _frameOffset = frame->getOffset();
    // Remembers whether _pictureName is a frame name or a file name, because getSpriteFrame passes
    // on just the former.
    _showsFrame = !frame->getName().empty();
    _pictureName = _showsFrame ? frame->getName() : (texture ? texture->getFileName() : std::string());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

// Builds a frame from the current fields instead of returning the one given to setSpriteFrame, so
// use isFrameDisplayed rather than comparing pointers.
SpriteFrame* Sprite::getSpriteFrame() const {
    SpriteFrame* frame = SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _frameOffset, getContentSize());
    if (frame && _showsFrame) frame->setName(_pictureName);
    return frame;
}

// Compares texture, area and rotation; names, offsets and untrimmed sizes play no part.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect && frame->isRotated() == _rectRotated;
}

std::string Sprite::getPictureName() const { return _pictureName; }

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
                  const Color3B& displayedColor) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    float texW = float(_texture->getPixelsWide()), texH = float(_texture->getPixelsHigh());
    if (texW <= 0 || texH <= 0) return;

    // A trimmed frame sits inside the untrimmed box, displaced from its centre by the offset.
    const Size& box = getContentSize();
    // With a box 100 wide, a picture 60 wide and an offset of 10, x0 is 20 + 10 = 30 and x1 is 90.
    float x0 = (box.width - _rect.size.width) * 0.5f + _frameOffset.x;
    float y0 = (box.height - _rect.size.height) * 0.5f + _frameOffset.y;
    float x1 = x0 + _rect.size.width, y1 = y0 + _rect.size.height;

    // Texture coordinates of the shown corners, bottom-left, bottom-right, top-left, top-right.
    Vec2 uv[4];
    float u0 = _rect.origin.x / texW, v0 = _rect.origin.y / texH;
    if (!_rectRotated) {
        // v grows downwards in the texture, so the bottom corners take the larger v1.
        float u1 = (_rect.origin.x + _rect.size.width) / texW, v1 = (_rect.origin.y + _rect.size.height) / texH;
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u0, v0};
        uv[3] = {u1, v0};
    } else {
        // Stored turned a quarter clockwise: the picture's top edge lies along the stored right edge.
        float u1 = (_rect.origin.x + _rect.size.height) / texW, v1 = (_rect.origin.y + _rect.size.width) / texH;
        // The picture's height runs along the stored width, so moving right in the picture raises
        // v and moving up raises u.
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v0};
        uv[3] = {u1, v1};
    }
    // The array is indexed by shown corner, so the same swaps serve upright and rotated storage.
    if (_flippedX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (_flippedY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }

    Color4B color(displayedColor.r, displayedColor.g, displayedColor.b, displayedOpacity);
    if (_blend.src == BlendFunc::ONE) {
        // Premultiplied blending expects the colour already scaled by the alpha.
        color.r = std::uint8_t(color.r * displayedOpacity / 255);
        // The product is computed as int, so it does not overflow a byte: 200 at opacity 128
        // becomes 100.
        color.g = std::uint8_t(color.g * displayedOpacity / 255);
        color.b = std::uint8_t(color.b * displayedOpacity / 255);
    }
    // Positions must follow the same corner order as uv, or the picture would be twisted.
    TexturedVertex corners[4] = {
        {nodeToWorld.apply(Vec2(x0, y0)), uv[0], color},
        {nodeToWorld.apply(Vec2(x1, y0)), uv[1], color},
        {nodeToWorld.apply(Vec2(x0, y1)), uv[2], color},
        {nodeToWorld.apply(Vec2(x1, y1)), uv[3], color},
    };
    renderer.drawQuad(_texture, corners, _blend);
}

} // namespace ve
