// Textures by picture name; failures are remembered so each bad name is logged once.
#include "engine/scene/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/io/AtlasReader.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PngCodec.h"
#include "engine/scene/PictureDecoder.h"

namespace ve {

TextureCache& TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* texture = getTextureForKey(name)) {
        // Once asked for, a picture no longer counts as read ahead, and from then on its reference
        // count decides whether removeUnusedTextures() keeps it.
        _prefetched.erase(name);
        return texture;
    }
    if (name.empty() || _failed.count(name)) return nullptr;
    auto bytes = FileUtils::getInstance().getDataFromFile(name);
    int width = 0, height = 0;
    // Only the header is read here, which is enough for the size; the decoder gets the bytes and
    // the pixels follow when they are needed.
    if (!bytes || !PngCodec::readHeader(bytes->data(), bytes->size(), width, height)) {
        // A file that is there but was refused (too large, unreadable) has had its line from the reader.
        if (bytes)
            log::enginef("malformed picture %s", name.c_str());
        else if (!FileUtils::getInstance().isFileExist(name))
            log::enginef("missing picture %s", name.c_str());
        // Later calls for this name return at once without touching the file or the log, until
        // removeAllTextures() or an image added under the name clears the entry.
        _failed.insert(name);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->initWithPendingPixels(
        width, height, PictureDecoder::getInstance().decode(name, std::move(*bytes), _decodeWhenDrawn > 0));
    texture->setFileName(name);
    // The reference from `new` becomes the cache's own. The caller gets a plain pointer and
    // retains it if it must outlive the entry.
    _textures[name] = texture;
    return texture;
}

void TextureCache::prefetch(const std::string& name) {
    if (name.empty() || _failed.count(name) || getTextureForKey(name)) return;
    auto bytes = FileUtils::getInstance().getDataFromFile(name);
    int width = 0, height = 0;
    // Fails silently and does not mark the name as failed, so that a later addImage() still tries
    // it and writes the log line.
    if (!bytes || !PngCodec::readHeader(bytes->data(), bytes->size(), width, height)) return;
    auto* texture = new Texture2D();
    texture->initWithPendingPixels(width, height, PictureDecoder::getInstance().decodeSoon(name, std::move(*bytes)));
    texture->setFileName(name);
    _textures[name] = texture;
    // Nobody holds this texture yet, so its reference count alone would let removeUnusedTextures()
    // drop it; this entry protects it through one such call.
    _prefetched.insert(name);
}

void TextureCache::prefetchAtlasPages(const std::string& atlasName) {
    for (const std::string& page : atlasPageNames(atlasName)) prefetch(page);
}

// An atlas that cannot be read or parsed gives an empty list, so prefetching its pages then does
// nothing. Page "hero.png" of "skel/hero.atlas" is returned as "skel/hero.png".
std::vector<std::string> TextureCache::atlasPageNames(const std::string& atlasName) {
    auto text = FileUtils::getInstance().getStringFromFile(atlasName);
    if (!text) return {};
    auto atlas = AtlasReader::parse(*text);
    if (!atlas) return {};
    // Pages are named from the atlas file's folder, as the skeleton loads them.
    const std::size_t slash = atlasName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : atlasName.substr(0, slash + 1);
    std::vector<std::string> names;
    for (const AtlasPage& page : atlas->pages) names.push_back(folder + page.name);
    return names;
}

// A counter and not a flag, so that scopes can nest: the mode ends when the last of these objects
// is gone.
TextureCache::DecodeWhenDrawn::DecodeWhenDrawn() { ++getInstance()._decodeWhenDrawn; }

TextureCache::DecodeWhenDrawn::~DecodeWhenDrawn() { --getInstance()._decodeWhenDrawn; }

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (!image || image->isEmpty()) return nullptr;
    auto* texture = new Texture2D();
    // The pixels are copied before the old texture under this key is removed, since that one may
    // be what keeps the image alive.
    texture->initWithImage(image);
    texture->setFileName(key);
    removeTextureForKey(key);
    _failed.erase(key);
    _textures[key] = texture;
    // Such a texture has no file to be loaded from again, so removeUnusedTextures() leaves it
    // alone.
    _fromImages.insert(key);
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
    _prefetched.erase(name);
    _fromImages.erase(name);
    // Gives up the cache's reference only; a sprite that retained the texture goes on showing it,
    // while the next addImage() for the name makes a new one.
    texture->release();
}

void TextureCache::removeAllTextures() {
    // Moved out first, so the cache is already empty while the textures are released. Clearing the
    // failures gives bad names another try.
    auto textures = std::move(_textures);
    _textures.clear();
    _failed.clear();
    _prefetched.clear();
    _fromImages.clear();
    _kept.clear();
    for (auto& [name, texture] : textures) texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        const std::string& name = it->first;
        // A count of 1 means that only the cache holds the texture. A prefetched picture with
        // count 1 stays through this call, and if nothing has retained it by the next one, it goes
        // then.
        if (it->second->getReferenceCount() > 1 || _prefetched.count(name) || _fromImages.count(name) ||
            _kept.count(name)) {
            ++it;
            continue;
        }
        Texture2D* texture = it->second;
        // erase() returns the following entry, which keeps the loop valid; `name` refers into the
        // erased entry and must not be used after this.
        it = _textures.erase(it);
        texture->release();
    }
    // What was read ahead for the room just built and is not in it was read for nothing.
    _prefetched.clear();
}

} // namespace ve
