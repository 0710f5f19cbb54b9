// The program's window: a resizable SDL window with SDL's accelerated renderer (software where there
// is none) that shows the game's canvas of points at the largest scale that fits, letterboxed, so the
// portrait shape is kept whatever the window's shape. It opens at the canvas size scaled down to fit
// the display. Left out: full screen, and remembering the window's place.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/SdlRenderer.h"

class DesktopWindow {
public:
    // SDL's video must be initialised. None, with the reason, when no window can be made.
    static std::unique_ptr<DesktopWindow> open(const std::string& title, const ve::Size& points, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The window size (in window coordinates) for a canvas on a display's usable area: the canvas'
    // own size, or smaller with the same shape so that it leaves a margin inside the area.
    static SDL_Point fittedSize(const ve::Size& points, const SDL_Rect& usable);

    SDL_Window* sdlWindow() const { return _window; }
    ve::SdlRenderer& renderer() { return *_renderer; }
    bool isAccelerated() const { return _accelerated; }
    const ve::Size& points() const { return _points; }

    // Follows the window's current size; call before each frame.
    void updateViewport();
    const ve::Viewport& viewport() const { return _renderer->getViewport(); }
    // Output pixels per window coordinate on each axis.
    float pixelsPerUnitX() const { return _ratioX; }
    float pixelsPerUnitY() const { return _ratioY; }

    // The canvas as drawn so far in this frame, as a PNG at exactly the path.
    bool writeFrame(const std::string& path);

private:
    DesktopWindow() = default;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<ve::SdlRenderer> _renderer;
    bool _accelerated = false;
    ve::Size _points;
    float _ratioX = 1, _ratioY = 1;
};
