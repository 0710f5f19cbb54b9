// The real renderer: draws through an SDL2 renderer (a window's, accelerated where there is one), or
// with our own software rasteriser straight into an RGBA surface (headless mode, render textures,
// screenshots), where SDL's software triangles would be too slow. Into a surface the frame's shapes are
// kept and drawn together when the frame ends (or its pixels are read, or a texture it draws is about
// to change), so that what later opaque shapes cover is never drawn.
// Quads and triangles keep their full affine shape; consecutive draws with one texture and blend are
// batched into one SDL_RenderGeometry call (or one pass of the rasteriser). Points map to pixels
// through a Viewport (y flipped).
// Textures are straight alpha: normal blending is SDL's blend mode, additive is SDL's add; other factor
// pairs map to the nearest of those. A source factor of one means the vertex colours come scaled by
// their alpha (premultiplied). Leaves presenting to the window's owner except through present().
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/scene/Renderer.h"
#include "engine/render/SdlTextureCache.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Texture2D.h"

namespace ve {

class SdlRenderer : public Renderer, private Texture2D::PixelReader {
public:
    // Draws through `sdl` (not owned; it must outlive this object). `smooth` selects linear texture
    // filtering; software targets use nearest so that their pixels are exact.
    SdlRenderer(SDL_Renderer* sdl, bool smooth);
    // Draws into `surface` (not owned; SDL_PIXELFORMAT_RGBA32, holding premultiplied colour) with the
    // software rasteriser, sampling nearest texels like SDL's software renderer.
    explicit SdlRenderer(SDL_Surface* surface);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Null when drawing into a surface.
    SDL_Renderer* getSdlRenderer() const { return _sdl; }
    // Points to pixels; drawing is confined to the viewport's canvas.
    void setViewport(const Viewport& viewport);
    const Viewport& getViewport() const { return _viewport; }

    // Starts a frame: clears the whole output (letterbox bars included) to `clear` and resets clipping.
    // Into a surface the clear waits for the frame's shapes, and is left out where they cover opaquely.
    void beginFrame(const Color4B& clear = Color4B(0, 0, 0, 255));
    // Starts a frame that keeps what the output shows.
    void beginFrameKeeping();
    // Sends pending draws and ages the texture cache.
    void endFrame();
    // endFrame, then shows the frame in the window.
    void present();
    bool isInFrame() const { return _inFrame; }
    // Sends the pending batch to SDL now (into a surface: draws the kept shapes and the pending clear).
    void flush();

    // The canvas' pixels as RGBA, top row first (flushes first). Empty on failure.
    bool readCanvas(std::vector<std::uint8_t>& rgba, int& width, int& height);

    void drawQuad(const Texture2D* texture, const TexturedVertex (&corners)[4], const BlendFunc& blend) override;
    void drawTriangles(const Texture2D* texture, const std::vector<TexturedVertex>& vertices,
                       const std::vector<std::uint16_t>& indices, const BlendFunc& blend) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;

    SdlTextureCache& textureCache() { return _textures; }
    // SDL_RenderGeometry calls (or rasteriser passes) made so far (batching shows here).
    std::uint64_t geometryCallCount() const { return _geometryCalls; }
    // Pixels the software rasteriser has written so far (clears not counted); 0 for an SDL renderer.
    std::uint64_t pixelsDrawn() const { return _pixelsDrawn; }

    static SDL_BlendMode blendModeFor(const BlendFunc& blend);

private:
    // Drawing into a surface reads the frame's textures where they are: a change to one of them draws
    // what is kept first.
    void textureWillChange(const Texture2D& texture) override;
    void watchSource(const Texture2D* texture);
    void unwatchAll();

    // Makes the batch accept draws of this texture and blend, flushing what does not match.
    // Returns false when nothing should be drawn (clipped away or the texture cannot be shown).
    bool prepareBatch(const Texture2D* texture, const BlendFunc& blend);
    void appendVertex(const TexturedVertex& v, bool premultiplied);
    void appendTriangle(const Texture2D* texture, int a, int b, int c);
    void applyClip();
    void outputSize(int& w, int& h) const;
    void rasterizeBatch();
    bool formsParallelogram(const int* sixIndices) const;
    // Sends the pending batch (into a surface: keeps its shapes), leaving a pending clear pending.
    void flushBatch();
    // Into a surface: the pending clear and the kept shapes, drawn now.
    void drawKept();

    SDL_Renderer* _sdl = nullptr;
    SDL_Surface* _surface = nullptr;
    std::unique_ptr<SoftwareRasterizer> _raster;  // into a surface: holds the frame's shapes
    std::vector<const Texture2D*> _watched;       // the textures those shapes read
    SdlTextureCache _textures;
    Viewport _viewport;
    bool _inFrame = false;

    std::vector<PixelRect> _clips;  // nested, each already intersected with its parent
    bool _clipEmpty = false;

    // The pending batch.
    bool _batchTextured = false;
    SDL_Texture* _batchTexture = nullptr;
    const SoftwareRasterizer::Texture* _batchPixels = nullptr;  // when drawing into a surface
    std::uint64_t _batchTextureId = 0;
    std::uint64_t _batchTextureVersion = 0;
    SDL_BlendMode _batchBlend = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::uint64_t _geometryCalls = 0;
    std::uint64_t _pixelsDrawn = 0;
    bool _clearPending = false;
    Color4B _clearColour;
};

} // namespace ve
