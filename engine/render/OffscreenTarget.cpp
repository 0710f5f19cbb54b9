/*
 * Owns an SDL surface and the renderer that draws into it, and turns the finished pixels into
 * straight-alpha bytes. The constructor either sets up both or leaves the renderer null, and the
 * drawing and reading methods test that pointer first. Drawing goes between begin or beginKeeping
 * and end; readPixels flushes by itself.
 */
#include "engine/render/OffscreenTarget.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Log.h"

namespace ve {

OffscreenTarget::OffscreenTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
        log::enginef("no offscreen picture of %dx%d pixels", width, height);
        return;
    }
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) {
        log::enginef("cannot make an offscreen picture of %dx%d pixels: %s", width, height, SDL_GetError());
        return;
    }
    _width = width;
    _height = height;
    _renderer = std::make_unique<SdlRenderer>(_surface);
    _renderer->setViewport(Viewport::identity(width, height));
    // An empty frame, run to its end, writes the transparent start into the surface at once.
    _renderer->beginFrame(Color4B(0, 0, 0, 0));
    _renderer->endFrame();
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer holds a pointer to the surface's pixels, so it must go before the surface is
    // freed.
    _renderer.reset();
    if (_surface) SDL_FreeSurface(_surface);
}

void OffscreenTarget::begin(const Color4B& clear) {
    if (!_renderer) return;
    // Stored premultiplied, like everything drawn onto it.
    auto mul = [&](std::uint8_t c) { return std::uint8_t((c * clear.a + 127) / 255); };
    // Red 200 at alpha 128 is stored as (25600 + 127) / 255 = 100.
    _renderer->beginFrame(Color4B(mul(clear.r), mul(clear.g), mul(clear.b), clear.a));
}

void OffscreenTarget::beginKeeping() {
    if (_renderer) _renderer->beginFrameKeeping();
}

void OffscreenTarget::end(bool releaseTextures) {
    if (!_renderer) return;
    _renderer->endFrame();
    // Must follow endFrame, whose flush still reads the cached textures.
    if (releaseTextures) _renderer->textureCache().clear();
}

bool OffscreenTarget::readPixels(std::vector<std::uint8_t>& rgba) {
    rgba.clear();
    if (!_renderer) return false;
    _renderer->flush();
    rgba.resize(std::size_t(_width) * std::size_t(_height) * 4);
    if (SDL_MUSTLOCK(_surface)) SDL_LockSurface(_surface);
    const auto* src = static_cast<const std::uint8_t*>(_surface->pixels);
    for (int y = 0; y < _height; ++y) {
        const std::uint8_t* row = src + std::size_t(y) * std::size_t(_surface->pitch);
        std::uint8_t* out = rgba.data() + std::size_t(y) * std::size_t(_width) * 4;
        for (int x = 0; x < _width * 4; x += 4) {
            unsigned a = row[x + 3];
            out[x + 3] = std::uint8_t(a);
            for (int c = 0; c < 3; ++c) {
                unsigned v = row[x + c];
                // A stored 100 at alpha 128 reads back as (25500 + 64) / 128 = 199; alpha 0 would
                // divide by zero.
                if (a != 0 && a != 255) v = std::min(255u, (v * 255 + a / 2) / a);
                out[x + c] = std::uint8_t(v);
            }
        }
    }
    if (SDL_MUSTLOCK(_surface)) SDL_UnlockSurface(_surface);
    return true;
}

} // namespace ve
