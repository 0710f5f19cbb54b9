#include "engine/render/SdlTextureCache.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/TexelRows.h"
#include "engine/scene/PictureDecoder.h"
#include "engine/scene/Texture2D.h"

namespace ve {

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, bool smooth) : _renderer(renderer), _smooth(smooth) {}

SdlTextureCache::SdlTextureCache() : _copies(true) {
    // Pictures decoded from now on come with their rows summed up, worked out on the decoder's workers.
    PictureDecoder::setSummary(&summariseTexelRows);
}

SdlTextureCache::~SdlTextureCache() { clear(); }

// Entries hold raw SDL pointers, so each is destroyed by hand. This has to happen while the
// renderer lives, as SDL frees a renderer's textures along with it.
void SdlTextureCache::clear() {
    for (auto& [id, entry] : _entries) {
        if (entry.sdl) SDL_DestroyTexture(entry.sdl);
    }
    _entries.clear();
}

bool SdlTextureCache::isStale(const Texture2D& texture) const {
    auto it = _entries.find(texture.getUniqueId());
    // A version whose upload failed counts as seen, so this can be false while get() gives null.
    return it == _entries.end() || it->second.version != texture.getVersion();
}

SDL_Texture* SdlTextureCache::get(const Texture2D& texture) {
    Entry* entry = use(texture);
    return entry ? entry->sdl : nullptr;
}

const SoftwareRasterizer::Texture* SdlTextureCache::getCopy(const Texture2D& texture) {
    Entry* entry = use(texture);
    return entry && entry->copy.rgba ? &entry->copy : nullptr;
}

SdlTextureCache::Entry* SdlTextureCache::use(const Texture2D& texture) {
    const Image& pixels = texture.getPixels();
    if (pixels.isEmpty() || pixels.getWidth() <= 0 || pixels.getHeight() <= 0) return nullptr;
    auto [it, inserted] = _entries.try_emplace(texture.getUniqueId());
    Entry& entry = it->second;
    // Counting references is no change to what the texture shows.
    if (inserted) entry.texture = RefPtr<Texture2D>(const_cast<Texture2D*>(&texture));
    entry.lastUsedFrame = _frame;
    // The pixels may have moved (a shared image reloaded) without a new version; read them afresh.
    if (_copies) {
        entry.copy = SoftwareRasterizer::Texture{pixels.getData(), pixels.getWidth(), pixels.getHeight(),
                                                 entry.rows.empty() ? nullptr : entry.rows.data(),
                                                 texture.getUniqueId(), texture.getVersion()};
    }
    if (inserted || entry.version != texture.getVersion()) {
        const bool steady = inserted || _frame - entry.versionFrame >= STEADY_FRAMES;
        // A failed upload stays in the table (without an SDL texture) so it is not retried and
        // logged every frame; a new version tries again.
        entry.version = texture.getVersion();
        entry.versionFrame = _frame;
        if (!upload(texture, entry) && entry.sdl) {
            SDL_DestroyTexture(entry.sdl);
            entry.sdl = nullptr;
        }
        entry.rows.clear();
        entry.copy.rows = nullptr;
        entry.rowsWanted = _copies && steady;
        // A picture just decoded may have come with its rows summed up already.
        std::uint64_t summaryVersion = 0;
        const std::vector<std::int32_t>& summary = texture.getDecodedSummary(summaryVersion);
        if (_copies && summaryVersion == entry.version && texelRowsFromSummary(summary, pixels.getHeight(), entry.rows)) {
            entry.copy.rows = entry.rows.data();
            entry.rowsWanted = false;
        }
    }
    // A picture that has stopped changing is summed up after all.
    if (_copies && !entry.copy.rows && _frame - entry.versionFrame >= STEADY_FRAMES) entry.rowsWanted = true;
    if (entry.rowsWanted) summariseRows(entry);
    return &entry;
}

void SdlTextureCache::summariseRows(Entry& entry) {
    const std::uint64_t texels = std::uint64_t(entry.copy.width) * std::uint64_t(entry.copy.height);
    // The first texture of a frame is always read, however large.
    if (texels > _rowBudget && _rowBudget < ROW_TEXELS_PER_FRAME) return;
    _rowBudget -= std::min(_rowBudget, texels);
    scanTexelRows(entry.copy.rgba, entry.copy.width, entry.copy.height, entry.rows);
    entry.copy.rows = entry.rows.empty() ? nullptr : entry.rows.data();
    entry.rowsWanted = false;
}

bool SdlTextureCache::upload(const Texture2D& texture, Entry& entry) {
    const Image& pixels = texture.getPixels();
    int width = pixels.getWidth(), height = pixels.getHeight();
    if (_copies) {
        ++_uploads;
        return true;
    }
    // An SDL texture cannot be resized, so only an unchanged size reuses it.
    if (entry.sdl && (entry.width != width || entry.height != height)) {
        SDL_DestroyTexture(entry.sdl);
        entry.sdl = nullptr;
    }
    if (!entry.sdl) {
        entry.sdl = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!entry.sdl) {
            log::enginef("cannot make a %dx%d texture for drawing: %s", width, height, SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(entry.sdl, _smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        entry.width = width;
        entry.height = height;
    }
    // The pitch of width * 4 takes rows as packed, four bytes a texel.
    if (SDL_UpdateTexture(entry.sdl, nullptr, pixels.getData(), width * 4) != 0) {
        log::enginef("cannot upload a %dx%d texture: %s", width, height, SDL_GetError());
        return false;
    }
    ++_uploads;
    return true;
}

void SdlTextureCache::endFrame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        // A count of 1 is the entry's own reference.
        bool orphaned = it->second.texture->getReferenceCount() == 1;
        if (orphaned || _frame - it->second.lastUsedFrame >= KEEP_FRAMES) {
            if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    ++_frame;
    _rowBudget = ROW_TEXELS_PER_FRAME;
}

} // namespace ve
