// Textures loaded from picture files, keyed by the name asked for. A missing file or one whose header is
// malformed gives none and one log line, once per name until it is asked again after a purge. The file
// is read and its header checked at once; its pixels are decoded off the frame (PictureDecoder) and taken
// when the texture is first drawn, so a picture whose body turns out malformed logs then and shows
// nothing. While a DecodeWhenDrawn is alive, new pictures wait to be decoded until they are about to be
// drawn (for sets of pictures of which few are shown).
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Texture2D.h"

namespace ve {

class TextureCache {
public:
    class DecodeWhenDrawn {
    public:
        DecodeWhenDrawn();
        ~DecodeWhenDrawn();
        DecodeWhenDrawn(const DecodeWhenDrawn&) = delete;
        DecodeWhenDrawn& operator=(const DecodeWhenDrawn&) = delete;
    };

    static TextureCache& getInstance();
    Texture2D* addImage(const std::string& name);
    // Begins decoding a picture about to be asked for (always on a worker, even under a DecodeWhenDrawn;
    // with no workers, in the decoder's line for spare time), so that the frame first drawing it finds
    // its pixels ready. A missing or malformed file is left for
    // addImage to log when it is asked for.
    void prefetch(const std::string& name);
    // The same for the page pictures of a skeleton's atlas file.
    void prefetchAtlasPages(const std::string& atlasName);
    // The page pictures of a skeleton's atlas file as its skeleton loads them (none for a missing or
    // malformed file, which its skeleton logs).
    static std::vector<std::string> atlasPageNames(const std::string& atlasName);
    // Registers a texture made from an image under a key, replacing an older one.
    Texture2D* addImage(const Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Lets go of the pictures read from files that nobody but the cache holds (a room left behind),
    // except those prefetched and not yet asked for (until the next call) and those kept; the next use
    // reads the file again. Textures registered from images stay: their key is all that names them.
    void removeUnusedTextures();
    // A picture read from a file that removeUnusedTextures leaves alone (one shown at every switch).
    void keep(const std::string& name) { _kept.insert(name); }
    std::size_t count() const { return _textures.size(); }

private:
    std::map<std::string, Texture2D*> _textures;  // one reference held on each
    std::set<std::string> _failed;                // names already logged as missing or malformed
    std::set<std::string> _prefetched;            // read ahead, not asked for since
    std::set<std::string> _fromImages;            // registered from images, not read from files
    std::set<std::string> _kept;                  // left alone by removeUnusedTextures
    int _decodeWhenDrawn = 0;                     // DecodeWhenDrawn scopes alive
};

} // namespace ve
