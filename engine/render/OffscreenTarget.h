// A W × H RGBA picture drawn by our software rasteriser: the surface of render textures, of the
// headless frame and of screenshots. One point is one pixel, origin bottom left (the renderer flips y).
// The surface holds premultiplied colour, which is what "over" blending onto a transparent start
// produces; reading back gives straight alpha again, as images and PNG files expect.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Surface;

namespace ve {

class OffscreenTarget {
public:
    // Sides from 1 to MAX_SIDE pixels; otherwise, or when SDL cannot make it, the target is invalid
    // (draws go nowhere and reads give nothing).
    static constexpr int MAX_SIDE = 16384;
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool isValid() const { return _renderer != nullptr; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // Null when invalid.
    SdlRenderer* getRenderer() const { return _renderer.get(); }

    // Starts drawing, clearing to a colour (straight alpha) or keeping the pixels.
    void begin(const Color4B& clear);
    void beginKeeping();
    // Finishes drawing; with `releaseTextures` the uploaded copies of the textures drawn are let go
    // at once (for targets drawn now and then, so they hold no memory between uses).
    void end(bool releaseTextures);
    // The pixels as straight-alpha RGBA, top row first; false when invalid.
    bool readPixels(std::vector<std::uint8_t>& rgba);

private:
    int _width = 0, _height = 0;
    SDL_Surface* _surface = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
};

} // namespace ve
