/*
 * Holds what the paint modes share: cached pictures, pixel addressing, the mask test and the link
 * between init pixels and the texture on screen. A pass starts with beginPass, which clears
 * _isChanged and notifies the known textures over the init image; the pass writes pixels, and
 * addSpriteTexture then shows them if the flag was set. The current picture pointers are borrowed
 * from the caches, so whoever empties a cache while painting goes on has to reset them.
 */
#include "game/draw/DrawManager.h"

#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"

DrawManager::~DrawManager() {
    // Every cached image holds one reference of ours; the manager ends with its scene.
    releaseAll(_initIcons);
    releaseAll(_drawIcons);
    releaseAll(_rangeIcons);
}

ve::Image* DrawManager::findOrLoad(std::vector<DrawImageIcon>& cache, const std::string& name) {
    for (const DrawImageIcon& icon : cache)
        if (icon.name == name) return icon.image;
    // A picture that cannot be decoded stays an empty image: every index then addresses nothing.
    auto* image = new ve::Image();
    image->initWithImageFile(name);
    cache.push_back({name, image});
    return image;
}

void DrawManager::releaseAll(std::vector<DrawImageIcon>& cache) {
    for (DrawImageIcon& icon : cache) icon.image->release();
    cache.clear();
}

ve::Image* DrawManager::getInitImageIcon(const std::string& name) { return findOrLoad(_initIcons, name); }

ve::Image* DrawManager::getDrawImageIcon(const std::string& name) { return findOrLoad(_drawIcons, name); }

ve::Image* DrawManager::getRangeImageIcon(const std::string& name) {
    if (name.empty() || name.find(".png") == std::string::npos) return nullptr;
    return findOrLoad(_rangeIcons, name);
}

void DrawManager::clearDrawImage(const std::string& name) {
    for (DrawImageIcon& icon : _initIcons) {
        if (icon.name != name) continue;
        const bool shown = _paintTexture && _paintTexture->sharesImage(icon.image);
        // The reload keeps the same image object, so pointers to it stay valid; the texture is
        // told before and after its pixels change.
        if (shown) _paintTexture->willChange();
        icon.image->initWithImageFile(name);
        if (shown) _paintTexture->markChanged();
    }
}

void DrawManager::forgetSprite(const ve::Sprite* sprite) {
    if (sprite && sprite == _sprite) _sprite = nullptr;
}

std::int64_t DrawManager::pixelIndex(std::int32_t x, std::int32_t y, int width, int height) {
    // For a picture of 100 by 50, (0, 50) gives 0, (0, 1) gives 19600 and (0, 0) gives 20000, just
    // past the last pixel. Starting in 64 bits keeps large sizes from overflowing.
    return 4 * ((std::int64_t(height) - y) * width + x);
}

bool DrawManager::getIsRange(std::int32_t x, std::int32_t y) const {
    const ve::Image* range = getRangeImage();
    if (!range) return true;
    // Uses the mask's own size: with a mask 40 high, y = 45 gives a negative index for an x inside
    // its width and counts as allowed.
    std::int64_t i = pixelIndex(x, y, range->getWidth(), range->getHeight());
    if (i < 0 || i + 3 >= std::int64_t(range->getDataLen())) return true;
    return range->getData()[i + 3] != 0;
}

void DrawManager::addSpriteTexture() {
    if (!_isChanged || !_sprite || !_initImage) return;
    ve::Texture2D* shown = _sprite->getTexture();
    if (shown && shown->sharesImage(_initImage)) {
        shown->markChanged();
        return;
    }
    auto* texture = new ve::Texture2D();
    // Failure leaves the sprite's texture as it was; the object is deleted directly because it is
    // not autoreleased yet.
    if (!texture->initWithSharedImage(_initImage)) {
        delete texture;
        return;
    }
    _paintTexture = texture;
    texture->autorelease();
    _sprite->setTexture(texture);
}

bool DrawManager::beginPass(Pass& pass) {
    _isChanged = false;
    ve::Image* init = getInitImage();
    ve::Image* draw = getDrawImage();
    if (!init || !draw) return false;
    if (_paintTexture && _paintTexture->sharesImage(init)) _paintTexture->willChange();
    // The sprite may show a different texture over the same image than the last one made here, so
    // that one is told as well.
    if (ve::Texture2D* shown = _sprite ? _sprite->getTexture() : nullptr; shown && shown->sharesImage(init))
        shown->willChange();
    pass.init = init->getData();
    pass.draw = draw->getData();
    pass.width = init->getWidth();
    pass.height = init->getHeight();
    pass.initLength = std::int64_t(init->getDataLen());
    pass.drawLength = std::int64_t(draw->getDataLen());
    pass.range = getRangeImage();
    pass.rangeSameSize = pass.range && pass.range->getWidth() == pass.width && pass.range->getHeight() == pass.height;
    return true;
}
