// What our textures are drawn from, keyed by the texture's unique id: SDL textures for one SDL renderer,
// or, for the software rasteriser, the texture's own pixels read where they are (no copy: a renderer
// holding a draw of a texture is told before its pixels change, see Texture2D). A texture is uploaded
// when first drawn and again whenever its version changes. The cache holds a reference on
// each texture it has a copy of, so that at the end of a frame it can tell a texture nobody else
// holds any more and free both at once (replacing a texture many times a second leaves no copies
// behind); an entry not drawn for KEEP_FRAMES frames is freed too. For the software rasteriser the cache
// also knows what each texel row holds (TexelRows), worked out once per version (for a picture file, by the
// decoder's workers as they decode it), except for textures that change every few frames, where that
// would cost more than it saves.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/SoftwareRasterizer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace ve {

class Texture2D;

class SdlTextureCache {
public:
    static constexpr std::uint64_t KEEP_FRAMES = 60;
    // A texture whose pixels changed twice within this many frames is drawn without its rows' summary
    // until it has stayed unchanged as long.
    static constexpr std::uint64_t STEADY_FRAMES = 30;
    // Texels whose rows are summed up in one frame at most, so that a new room's many pictures are
    // read over a few frames instead of stalling the first.
    static constexpr std::uint64_t ROW_TEXELS_PER_FRAME = 1 << 20;

    // `smooth` picks linear filtering (windows) over nearest (so that pixels are exact).
    SdlTextureCache(SDL_Renderer* renderer, bool smooth);
    // Reads the textures' own pixels instead (use getCopy()).
    SdlTextureCache();
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The SDL texture showing the texture's current pixels; none for an empty texture or when SDL fails.
    SDL_Texture* get(const Texture2D& texture);
    // For a cache of the software rasteriser: the texture's pixels; null for an empty texture. Valid
    // until the texture changes (its PixelReaders are told first) or the entry is freed.
    const SoftwareRasterizer::Texture* getCopy(const Texture2D& texture);
    // Whether get() would upload (new texture or changed version).
    bool isStale(const Texture2D& texture) const;
    // Ends a frame: frees the entries of textures only the cache still holds, and those not drawn in
    // the last KEEP_FRAMES frames.
    void endFrame();
    void clear();

    std::size_t size() const { return _entries.size(); }
    // Uploads done so far (new textures and changed versions; for the software rasteriser, versions seen).
    std::uint64_t uploadCount() const { return _uploads; }

private:
    struct Entry {
        RefPtr<Texture2D> texture;
        SDL_Texture* sdl = nullptr;
        SoftwareRasterizer::Texture copy;  // the texture's own pixels, for the software rasteriser
        std::vector<SoftwareRasterizer::TexelRow> rows;  // what copy.rows points at, when worked out
        std::uint64_t version = 0;
        std::uint64_t versionFrame = 0;  // the frame the version was first seen
        bool rowsWanted = false;         // `rows` is still to be worked out for this version
        int width = 0, height = 0;
        std::uint64_t lastUsedFrame = 0;
    };
    // The texture's entry, uploaded if stale; null for an empty texture.
    Entry* use(const Texture2D& texture);
    bool upload(const Texture2D& texture, Entry& entry);
    void summariseRows(Entry& entry);

    SDL_Renderer* _renderer = nullptr;
    bool _smooth = false;
    bool _copies = false;
    std::unordered_map<std::uint64_t, Entry> _entries;
    std::uint64_t _frame = 0;
    std::uint64_t _uploads = 0;
    std::uint64_t _rowBudget = ROW_TEXELS_PER_FRAME;
};

} // namespace ve
