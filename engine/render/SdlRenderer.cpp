/*
 * Collects quads and triangles into a batch of pixel-space vertices and hands each batch to
 * SDL_RenderGeometry or to the software rasteriser. Draws pass through prepareBatch, which flushes
 * when the texture, its version or the blend changes. Clip and viewport changes flush too, since a
 * batch is drawn under one clip. For a surface there are two stages: flushBatch queues shapes in
 * the rasteriser, and drawKept later paints them over any pending clear. The textures those shapes
 * read are watched until then, so that textureWillChange can paint before their pixels change.
 */
#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/Texture2D.h"

namespace ve {

namespace {

// Beyond this many pixels SDL's software rasteriser would overflow its fixed-point arithmetic; such
// shapes are far off any canvas, so they are dropped.
constexpr float MAX_PIXEL_COORDINATE = float(1 << 20);

bool usablePixel(const SDL_FPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < MAX_PIXEL_COORDINATE &&
           std::fabs(p.y) < MAX_PIXEL_COORDINATE;
}

// Whether a triangle shows its texture turned a quarter: a step along the screen's x axis is mostly a
// step along the texture's y axis, and the other way round. Positions in pixels, uvs scaled to texels.
bool showsTextureTurned(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float texW, float texH) {
    // E holds two edges of the triangle in pixels, F the same two edges in texels; det is twice
    // the signed area.
    float e00 = b.position.x - a.position.x, e01 = c.position.x - a.position.x;
    float e10 = b.position.y - a.position.y, e11 = c.position.y - a.position.y;
    float det = e00 * e11 - e01 * e10;
    // A triangle without area has no inverse and counts as not turned.
    if (std::fabs(det) < 1e-6f) return false;
    float f00 = (b.tex_coord.x - a.tex_coord.x) * texW, f01 = (c.tex_coord.x - a.tex_coord.x) * texW;
    float f10 = (b.tex_coord.y - a.tex_coord.y) * texH, f11 = (c.tex_coord.y - a.tex_coord.y) * texH;
    // Texels per pixel: F times the inverse of E.
    float j00 = (f00 * e11 - f01 * e10) / det, j01 = (f01 * e00 - f00 * e01) / det;
    float j10 = (f10 * e11 - f11 * e10) / det, j11 = (f11 * e00 - f10 * e01) / det;
    // Pixel edges (10, 0) and (0, 10) with texel edges (0, 10) and (10, 0) give j01 = j10 = 1 and
    // j00 = j11 = 0, so 2 > 0 means turned. A tie, as at exactly 45 degrees, counts as not turned.
    return std::fabs(j01) + std::fabs(j10) > std::fabs(j00) + std::fabs(j11);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, bool smooth) : _sdl(sdl), _textures(sdl, smooth) {
    int w = 0, h = 0;
    if (_sdl) SDL_GetRendererOutputSize(_sdl, &w, &h);
    _viewport = Viewport::identity(w, h);
}

SdlRenderer::SdlRenderer(SDL_Surface* surface) : _surface(surface) {
    int w = 0, h = 0;
    outputSize(w, h);
    _viewport = Viewport::identity(w, h);
    // Our surfaces are plain RGBA ones, whose pixels stay where they are.
    if (_surface)
        _raster = std::make_unique<SoftwareRasterizer>(static_cast<std::uint8_t*>(_surface->pixels), _surface->w,
                                                       _surface->h, _surface->pitch);
}

// Leaves the textures' reader lists so that none of them calls a destroyed reader. It does not
// flush: a frame must be ended before this for its shapes to appear.
SdlRenderer::~SdlRenderer() { unwatchAll(); }

void SdlRenderer::watchSource(const Texture2D* texture) {
    // Each texture is registered once, so the single removal in unwatchAll is enough.
    if (!texture || std::find(_watched.begin(), _watched.end(), texture) != _watched.end()) return;
    _watched.push_back(texture);
    texture->addPixelReader(this);
}

void SdlRenderer::unwatchAll() {
    for (const Texture2D* texture : _watched) texture->removePixelReader(this);
    _watched.clear();
}

void SdlRenderer::textureWillChange(const Texture2D& texture) {
    if (std::find(_watched.begin(), _watched.end(), &texture) == _watched.end()) return;
    // The open batch has not reached the rasteriser yet, so it is queued first; drawKept alone
    // would miss its shapes. drawKept may also call removePixelReader on this texture while the
    // callback is still running.
    flushBatch();
    drawKept();
}

SDL_BlendMode SdlRenderer::blendModeFor(const BlendFunc& blend) {
    // The destination factor alone decides here, so (ONE, ONE) and (DST_COLOR, ONE) both add.
    if (blend.dst == BlendFunc::ONE) return SDL_BLENDMODE_ADD;
    if ((blend.src == BlendFunc::DST_COLOR && blend.dst == BlendFunc::ZERO) ||
        (blend.src == BlendFunc::ZERO && blend.dst == BlendFunc::SRC_COLOR))
        return SDL_BLENDMODE_MOD;
    if (blend.src == BlendFunc::ONE && blend.dst == BlendFunc::ZERO) return SDL_BLENDMODE_NONE;
    // Straight and premultiplied "over" both land here: our textures are straight alpha.
    return SDL_BLENDMODE_BLEND;
}

void SdlRenderer::outputSize(int& w, int& h) const {
    w = h = 0;
    if (_surface) {
        w = _surface->w;
        h = _surface->h;
    } else if (_sdl) {
        SDL_GetRendererOutputSize(_sdl, &w, &h);
    }
}

void SdlRenderer::setViewport(const Viewport& viewport) {
    // The batched vertices were mapped through the old viewport and belong under the old clip.
    flushBatch();
    _viewport = viewport;
    if (_inFrame) {
        // Nested clips were computed through the old viewport, so only the canvas clip stays. A
        // popClip meant for a dropped one then finds a single entry and returns.
        _clips.resize(1);
        int w = 0, h = 0;
        outputSize(w, h);
        _clips[0] = _viewport.canvasPixels().intersect(PixelRect{0, 0, w, h});
        applyClip();
    }
}

void SdlRenderer::beginFrameKeeping() {
    flush();
    int w = 0, h = 0;
    outputSize(w, h);
    // This bottom entry is what lets the rest of the frame use _clips.back() without a check.
    _clips.assign(1, _viewport.canvasPixels().intersect(PixelRect{0, 0, w, h}));
    _inFrame = true;
    applyClip();
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    flush();
    if (_surface) {
        // beginFrameKeeping flushes, so the new clear is noted only afterwards; noted earlier,
        // that flush would paint it straight away instead of letting it wait for the frame's
        // shapes.
        beginFrameKeeping();
        _clearPending = true;
        _clearColour = clear;
        return;
    }
    SDL_RenderSetClipRect(_sdl, nullptr);
    SDL_SetRenderDrawColor(_sdl, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_sdl);
    beginFrameKeeping();
}

void SdlRenderer::endFrame() {
    // Queued shapes point at cached pixels, so they are drawn before the cache ages.
    flush();
    _textures.endFrame();
    _clips.clear();
    _inFrame = false;
}

void SdlRenderer::present() {
    endFrame();
    if (_sdl) SDL_RenderPresent(_sdl);
}

void SdlRenderer::applyClip() {
    // Needs at least one entry in _clips; each caller has the canvas clip in place before coming
    // here.
    const PixelRect& top = _clips.back();
    _clipEmpty = top.empty();
    if (_clipEmpty) return;  // nothing is drawn; SDL would read an empty rectangle as "no clipping"
    if (_surface) return;    // the rasteriser takes the clip at each flush
    SDL_Rect rect{top.x, top.y, top.w, top.h};
    SDL_RenderSetClipRect(_sdl, &rect);
}

void SdlRenderer::pushClip(const Rect& windowRect) {
    if (!_inFrame) beginFrameKeeping();
    // Shapes batched so far belong under the outer clip.
    flushBatch();
    _clips.push_back(_viewport.toPixelRect(windowRect).intersect(_clips.back()));
    applyClip();
}

void SdlRenderer::popClip() {
    if (!_inFrame || _clips.size() <= 1) return;  // the canvas clip is never popped
    flushBatch();
    _clips.pop_back();
    applyClip();
}

bool SdlRenderer::prepareBatch(const Texture2D* texture, const BlendFunc& blend) {
    // A draw outside a frame opens one that keeps the output.
    if (!_inFrame) beginFrameKeeping();
    if (_clipEmpty) return false;
    SDL_BlendMode mode = blendModeFor(blend);
    std::uint64_t id = texture ? texture->getUniqueId() : 0;
    std::uint64_t version = texture ? texture->getVersion() : 0;
    // An empty batch never matches. After a flush the texture is therefore fetched and watched
    // again, which is needed because drawKept drops the watches. Comparing the version keeps
    // pixels from before and after a change out of one batch.
    bool sameBatch = !_vertices.empty() && mode == _batchBlend && id == _batchTextureId &&
                     version == _batchTextureVersion && (texture != nullptr) == _batchTextured;
    if (sameBatch) return true;
    flushBatch();
    SDL_Texture* sdlTexture = nullptr;
    const SoftwareRasterizer::Texture* pixels = nullptr;
    if (texture && _surface) {
        pixels = _textures.getCopy(*texture);
        // Leaving the old batch fields in place does no harm: the batch is empty, so the next draw
        // sets them anew.
        if (!pixels) return false;
        watchSource(texture);
    } else if (texture) {
        sdlTexture = _textures.get(*texture);
        if (!sdlTexture) return false;
    }
    _batchTextured = texture != nullptr;
    _batchTexture = sdlTexture;
    _batchPixels = pixels;
    _batchTextureId = id;
    _batchTextureVersion = version;
    _batchBlend = mode;
    return true;
}

void SdlRenderer::appendVertex(const TexturedVertex& v, bool premultiplied) {
    SDL_Vertex out;
    Vec2 p = _viewport.toPixel(v.position);
    out.position = SDL_FPoint{p.x, p.y};
    Color4B c = v.color;
    if (premultiplied && c.a != 255) {
        // SDL's modes scale by the alpha themselves; undo the caller's scaling so it is not applied twice.
        auto straight = [&](std::uint8_t value) {
            // A premultiplied 64 at alpha 128 becomes (16320 + 64) / 128 = 128. Alpha 0 gives 0
            // instead of dividing by zero, and a channel larger than its alpha is capped at 255.
            return c.a == 0 ? std::uint8_t(0) : std::uint8_t(std::min(255, (value * 255 + c.a / 2) / c.a));
        };
        c = Color4B(straight(c.r), straight(c.g), straight(c.b), c.a);
    }
    out.color = SDL_Color{c.r, c.g, c.b, c.a};
    out.tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    _vertices.push_back(out);
}

void SdlRenderer::drawQuad(const Texture2D* texture, const TexturedVertex (&corners)[4], const BlendFunc& blend) {
    if (!prepareBatch(texture, blend)) return;
    int base = int(_vertices.size());
    bool premultiplied = blend.src == BlendFunc::ONE;
    for (const TexturedVertex& corner : corners) appendVertex(corner, premultiplied);
    for (int i = 0; i < 4; ++i) {
        if (!usablePixel(_vertices[base + i].position)) {
            // One unusable corner drops the whole quad. No index refers to its corners yet, so
            // cutting back to base restores the batch as it was.
            _vertices.resize(base);
            return;
        }
    }
    // Corners come bottom-left, bottom-right, top-left, top-right.
    appendTriangle(texture, base, base + 1, base + 2);
    // formsParallelogram recognises exactly this index order, (0, 1, 2) then (2, 1, 3), so the two
    // must change together.
    appendTriangle(texture, base + 2, base + 1, base + 3);
}

void SdlRenderer::appendTriangle(const Texture2D* texture, int a, int b, int c) {
    _indices.insert(_indices.end(), {a, b, c});
    // SDL's software renderer turns two triangles that make a rectangle into a blit, which can flip
    // but not turn: a picture shown turned (a sheet frame stored turned, say) would come out mirrored.
    // An empty triangle after each turned one keeps such pairs apart. Our own rasteriser needs none.
    if (texture && !_surface &&
        showsTextureTurned(_vertices[a], _vertices[b], _vertices[c], float(texture->getPixelsWide()),
                           float(texture->getPixelsHigh())))
        _indices.insert(_indices.end(), {a, a, a});
}

void SdlRenderer::drawTriangles(const Texture2D* texture, const std::vector<TexturedVertex>& vertices,
                                const std::vector<std::uint16_t>& indices, const BlendFunc& blend) {
    // Trailing indices that make no full triangle are ignored: of 8 indices, 6 are used.
    std::size_t usable = indices.size() - indices.size() % 3;
    if (usable == 0 || vertices.empty()) return;
    // Checked before prepareBatch, so a rejected mesh neither flushes nor alters the pending
    // batch.
    for (std::size_t i = 0; i < usable; ++i) {
        if (indices[i] >= vertices.size()) return;  // a malformed mesh draws nothing rather than garbage
    }
    if (!prepareBatch(texture, blend)) return;
    int base = int(_vertices.size());
    bool premultiplied = blend.src == BlendFunc::ONE;
    for (const TexturedVertex& v : vertices) appendVertex(v, premultiplied);
    for (std::size_t i = 0; i < usable; i += 3) {
        // Mesh indices count from the mesh's own first vertex: with 4 vertices already batched,
        // index 2 means vertex 6.
        int a = base + indices[i], b = base + indices[i + 1], c = base + indices[i + 2];
        // Unlike a quad, a mesh loses only the triangles with an unusable corner; their vertices
        // stay in the batch unreferenced.
        if (!usablePixel(_vertices[a].position) || !usablePixel(_vertices[b].position) ||
            !usablePixel(_vertices[c].position))
            continue;
        appendTriangle(texture, a, b, c);
    }
}

void SdlRenderer::flush() {
    flushBatch();
    // A reader of the surface sees the clear even when nothing was drawn over it.
    drawKept();
}

void SdlRenderer::drawKept() {
    if (!_raster || (!_raster->hasQueued() && !_clearPending)) return;
    if (SDL_MUSTLOCK(_surface) && SDL_LockSurface(_surface) != 0) {
        // When the surface cannot be locked, the kept shapes are given up along with their
        // watches, while a pending clear stays pending.
        _raster->dropQueued();
        unwatchAll();
        return;
    }
    const std::uint64_t before = _raster->pixelsDrawn();
    // A null colour means no clear, so the shapes land on what the surface already shows.
    _raster->drawQueued(_clearPending ? &_clearColour : nullptr);
    _pixelsDrawn += _raster->pixelsDrawn() - before;
    _clearPending = false;
    if (SDL_MUSTLOCK(_surface)) SDL_UnlockSurface(_surface);
    // Only now, because the rasteriser reads the textures' pixels until the shapes are drawn.
    unwatchAll();
}

void SdlRenderer::flushBatch() {
    // Vertices without indices are left when each triangle of a mesh was skipped; they are thrown
    // away here.
    if (_vertices.empty() || _indices.empty()) {
        _vertices.clear();
        _indices.clear();
        return;
    }
    if (_surface) {
        rasterizeBatch();
        ++_geometryCalls;
    } else {
        // SDL takes the blend mode from the texture for textured geometry and from the renderer
        // for solid shapes. It is set at each flush because one texture may be drawn with
        // different blends in turn.
        if (_batchTexture) {
            SDL_SetTextureBlendMode(_batchTexture, _batchBlend);
        } else {
            SDL_SetRenderDrawBlendMode(_sdl, _batchBlend);
        }
        if (SDL_RenderGeometry(_sdl, _batchTexture, _vertices.data(), int(_vertices.size()), _indices.data(),
                               int(_indices.size())) != 0) {
            log::enginef("drawing failed: %s", SDL_GetError());
        }
        ++_geometryCalls;
    }
    // Emptied after a failed call as well, so a failure costs only this batch.
    _vertices.clear();
    _indices.clear();
}

bool SdlRenderer::formsParallelogram(const int* six) const {
    // The two triangles drawQuad makes, (p, q, r) and (r, q, s), with p + s = q + r in position,
    // texture coordinates and colour: one affine map covers both.
    if (six[3] != six[2] || six[4] != six[1]) return false;
    // For a quad from drawQuad, p is bottom-left, q bottom-right, r top-left and s top-right.
    const SDL_Vertex &p = _vertices[std::size_t(six[0])], &q = _vertices[std::size_t(six[1])],
                     &r = _vertices[std::size_t(six[2])], &s = _vertices[std::size_t(six[5])];
    // Tests a + d = b + c. A slanted quad with x of 0, 10, 2 and 12 passes, since 0 + 12 = 10 + 2.
    // For colours, reds of 0, 255, 0, 255 pass as an even gradient, while 0, 0, 0, 255 fail and
    // the quad is drawn as two triangles.
    auto agrees = [](float a, float b, float c, float d, float tolerance) {
        return std::fabs(a + d - b - c) <= tolerance;
    };
    // Positions may differ by rounding of the transform; a thousandth of a pixel shows nowhere.
    return agrees(p.position.x, q.position.x, r.position.x, s.position.x, 1e-3f) &&
           agrees(p.position.y, q.position.y, r.position.y, s.position.y, 1e-3f) &&
           agrees(p.tex_coord.x, q.tex_coord.x, r.tex_coord.x, s.tex_coord.x, 1e-6f) &&
           agrees(p.tex_coord.y, q.tex_coord.y, r.tex_coord.y, s.tex_coord.y, 1e-6f) &&
           p.color.r + s.color.r == q.color.r + r.color.r && p.color.g + s.color.g == q.color.g + r.color.g &&
           p.color.b + s.color.b == q.color.b + r.color.b && p.color.a + s.color.a == q.color.a + r.color.a;
}

void SdlRenderer::rasterizeBatch() {
    SoftwareRasterizer& raster = *_raster;
    // One clip serves the whole batch because each clip change flushes first.
    raster.setClip(_clips.empty() ? PixelRect{0, 0, _surface->w, _surface->h} : _clips.back());
    SoftwareRasterizer::Blend blend = SoftwareRasterizer::Blend::Over;
    switch (_batchBlend) {
    case SDL_BLENDMODE_ADD: blend = SoftwareRasterizer::Blend::Add; break;
    case SDL_BLENDMODE_MOD: blend = SoftwareRasterizer::Blend::Modulate; break;
    case SDL_BLENDMODE_NONE: blend = SoftwareRasterizer::Blend::Replace; break;
    default: break;
    }
    auto corner = [&](int index) {
        const SDL_Vertex& v = _vertices[std::size_t(index)];
        return SoftwareRasterizer::Vertex{v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y,
                                          Color4B(v.color.r, v.color.g, v.color.b, v.color.a)};
    };
    for (std::size_t i = 0; i + 2 < _indices.size();) {
        // Needs six indices ahead. When the test fails only one triangle is consumed, so the next
        // one can still pair with its follower.
        if (i + 5 < _indices.size() && formsParallelogram(&_indices[i])) {
            // The corners go round the outline as p, q, s, r, which is why index i + 5 comes
            // before i + 2.
            raster.queueParallelogram(_batchPixels, corner(_indices[i]), corner(_indices[i + 1]),
                                      corner(_indices[i + 5]), corner(_indices[i + 2]), blend);
            i += 6;
        } else {
            raster.queueTriangle(_batchPixels, corner(_indices[i]), corner(_indices[i + 1]), corner(_indices[i + 2]),
                                 blend);
            i += 3;
        }
    }
}

bool SdlRenderer::readCanvas(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    flush();
    int w = 0, h = 0;
    outputSize(w, h);
    // Canvas parts beyond the output are left out, so the returned size can be smaller than the
    // canvas.
    PixelRect area = _viewport.canvasPixels().intersect(PixelRect{0, 0, w, h});
    width = area.w;
    height = area.h;
    rgba.clear();
    if (area.empty()) return false;
    rgba.resize(std::size_t(area.w) * std::size_t(area.h) * 4);
    if (_surface) {
        if (SDL_MUSTLOCK(_surface)) SDL_LockSurface(_surface);
        const auto* pixels = static_cast<const std::uint8_t*>(_surface->pixels);
        // Copied row by row, since the surface's pitch may be larger than the width times 4. The
        // bytes keep the surface's premultiplied colour; OffscreenTarget::readPixels is what
        // divides the alpha out.
        for (int y = 0; y < area.h; ++y)
            std::memcpy(rgba.data() + std::size_t(y) * std::size_t(area.w) * 4,
                        pixels + std::size_t(area.y + y) * std::size_t(_surface->pitch) + std::size_t(area.x) * 4,
                        std::size_t(area.w) * 4);
        if (SDL_MUSTLOCK(_surface)) SDL_UnlockSurface(_surface);
        return true;
    }
    SDL_Rect rect{area.x, area.y, area.w, area.h};
    if (SDL_RenderReadPixels(_sdl, &rect, SDL_PIXELFORMAT_RGBA32, rgba.data(), area.w * 4) != 0) {
        log::enginef("cannot read the drawn pixels: %s", SDL_GetError());
        rgba.clear();
        // Resets the size set above, so a failed read does not report dimensions for an empty
        // buffer.
        width = height = 0;
        return false;
    }
    return true;
}

} // namespace ve
