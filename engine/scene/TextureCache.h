// Textures loaded from picture files, keyed by the name asked for. A missing or malformed file gives
// none and one log line, once per name until it is asked again after a purge.
#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/scene/Texture2D.h"

namespace ve {

class TextureCache {
public:
    static TextureCache& getInstance();
    Texture2D* addImage(const std::string& name);
    // Registers a texture made from an image under a key, replacing an older one.
    Texture2D* addImage(const Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    std::size_t count() const { return _textures.size(); }

private:
    std::map<std::string, Texture2D*> _textures;  // one reference held on each
    std::set<std::string> _failed;                // names already logged as missing or malformed
};

} // namespace ve
