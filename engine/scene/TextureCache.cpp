// Textures by picture name; failures are remembered so each bad name is logged once.
#include "engine/scene/TextureCache.h"

namespace ve {

TextureCache& TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* texture = getTextureForKey(name)) return texture;
    if (name.empty() || _failed.count(name)) return nullptr;
    auto* image = new Image();
    if (!image->initWithImageFile(name)) {  // the image wrote the log line
        image->release();
        _failed.insert(name);
        return nullptr;
    }
    // The decoded pixels become the texture's own: no copy.
    auto* texture = new Texture2D();
    texture->initWithSharedImage(image);
    image->release();
    texture->setFileName(name);
    _textures[name] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (!image || image->isEmpty()) return nullptr;
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    texture->setFileName(key);
    removeTextureForKey(key);
    _failed.erase(key);
    _textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = _textures.find(name);
    if (it == _textures.end()) return;
    Texture2D* texture = it->second;
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeAllTextures() {
    auto textures = std::move(_textures);
    _textures.clear();
    _failed.clear();
    for (auto& [name, texture] : textures) texture->release();
}

} // namespace ve
