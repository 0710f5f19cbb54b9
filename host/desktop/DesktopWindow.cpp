#include "host/desktop/DesktopWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/PngCodec.h"

namespace {
// Share of the display's usable area the window may take (its frame and title bar need the rest).
constexpr float DISPLAY_SHARE = 0.92f;
}

// Shrinks both sides by one factor, so the proportions hold, and never enlarges. For 768 by 1024
// points on a usable area of 1920 by 1040 the height decides: 1040 * 0.92 / 1024 is about 0.934,
// giving 718 by 957.
SDL_Point DesktopWindow::fittedSize(const ve::Size& points, const SDL_Rect& usable) {
    float scale = 1;
    if (usable.w > 0 && usable.h > 0 && points.width > 0 && points.height > 0) {
        scale = std::min({1.0f, usable.w * DISPLAY_SHARE / points.width, usable.h * DISPLAY_SHARE / points.height});
    }
    return SDL_Point{std::max(1, int(std::lround(points.width * scale))), std::max(1, int(std::lround(points.height * scale)))};
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const std::string& title, const ve::Size& points,
                                                   std::string& error) {
    std::unique_ptr<DesktopWindow> window(new DesktopWindow());
    window->_points = points;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    SDL_Point size = fittedSize(points, usable);
    window->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // A window manager gives a new window the keyboard; a bare X server (Xvfb) gives it to nobody, and
    // the back key would do nothing, so the window asks for it.
    SDL_RaiseWindow(window->_window);
    SDL_SetWindowInputFocus(window->_window);
    // Small enough to tuck away, large enough that the canvas never vanishes.
    SDL_SetWindowMinimumSize(window->_window, std::max(1, size.x / 8), std::max(1, size.y / 8));
    window->_sdl = SDL_CreateRenderer(window->_window, -1, SDL_RENDERER_ACCELERATED);
    window->_accelerated = window->_sdl != nullptr;
    if (!window->_sdl) window->_sdl = SDL_CreateRenderer(window->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!window->_sdl) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(window->_sdl, &info) == 0) {
        window->_accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        ve::log::enginef("drawing with SDL's %s renderer", info.name);
    }
    window->_renderer = std::make_unique<ve::SdlRenderer>(window->_sdl, window->_accelerated);
    window->updateViewport();
    return window;
}

DesktopWindow::~DesktopWindow() {
    _renderer.reset();  // its textures go before their SDL renderer
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_window) SDL_DestroyWindow(_window);
}

void DesktopWindow::updateViewport() {
    int pixelW = 0, pixelH = 0, windowW = 0, windowH = 0;
    SDL_GetRendererOutputSize(_sdl, &pixelW, &pixelH);
    SDL_GetWindowSize(_window, &windowW, &windowH);
    // Pixels per window unit, above 1 on high-density displays: 1600 pixels across a window 800
    // wide give 2. An empty window falls back to 1 to avoid dividing by zero.
    _ratioX = windowW > 0 ? float(pixelW) / float(windowW) : 1.0f;
    _ratioY = windowH > 0 ? float(pixelH) / float(windowH) : 1.0f;
    ve::Viewport fitted = ve::Viewport::fit(_points, pixelW, pixelH);
    const ve::Viewport& current = _renderer->getViewport();
    if (fitted.scale != current.scale || fitted.offset != current.offset || fitted.points != current.points)
        _renderer->setViewport(fitted);
}

// False when the canvas cannot be read or the PNG cannot be written.
bool DesktopWindow::writeFrame(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!_renderer->readCanvas(rgba, width, height)) return false;
    // The screen has no transparency.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return ve::PngCodec::encodeToFile(rgba.data(), width, height, path);
}
