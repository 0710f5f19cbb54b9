/*
 * Turns SDL events into finger, key and foreground calls on the handlers, keeping two things
 * between events: who owns the held finger and whether the window is minimised. A press picks the
 * owner, and later drags and lifts follow that choice, so the game gets MOVED or ENDED only after
 * a BEGAN. setMapping has to run before handle, because mouse positions are converted with the
 * mapping stored last.
 */
#include "host/desktop/WindowInput.h"

#include <algorithm>

using Phase = ve::EventDispatcher::TouchPhase;

void WindowInput::setMapping(const ve::Viewport& viewport, float pixelsPerUnitX, float pixelsPerUnitY) {
    _viewport = viewport;
    _ratioX = pixelsPerUnitX;
    _ratioY = pixelsPerUnitY;
}

// The viewport works in output pixels, so window coordinates are scaled first: at a ratio of 2,
// window x 100 is pixel 200.
ve::Vec2 WindowInput::toPoints(int windowX, int windowY) const {
    return _viewport.toPoint(ve::Vec2(windowX * _ratioX, windowY * _ratioY));
}

// Both edges count as canvas: with a width of 480, x = 480 stays, 500 becomes 480 and -5 becomes
// 0.
ve::Vec2 WindowInput::clampToCanvas(const ve::Vec2& point) const {
    return {std::clamp(point.x, 0.0f, _viewport.points.width), std::clamp(point.y, 0.0f, _viewport.points.height)};
}

bool WindowInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        windowEvent(event.window);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) press(toPoints(event.button.x, event.button.y));
        return true;
    case SDL_MOUSEMOTION:
        drag(toPoints(event.motion.x, event.motion.y));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) lift(toPoints(event.button.x, event.button.y));
        return true;
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        bool back = key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
        // A held key acts once, and a minimised window takes no keys.
        if (event.key.repeat || _background) return true;
        if (back && _handlers.backKey) _handlers.backKey();
        if (key == SDLK_r && _handlers.rewardKey) _handlers.rewardKey();
        return true;
    }
    default:
        return true;
    }
}

void WindowInput::windowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        if (_background) return;
        _background = true;
        // The finger is lost with the application (the session cancels the touch itself).
        _finger = Finger::UP;
        if (_handlers.enterBackground) _handlers.enterBackground();
        return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        // Showing or maximising a window that was not minimised is no return to the foreground.
        if (!_background) return;
        _background = false;
        if (_handlers.enterForeground) _handlers.enterForeground();
        return;
    default:
        return;
    }
}

void WindowInput::press(const ve::Vec2& point) {
    // A press while the finger is already held is dropped, so BEGAN is not sent twice.
    if (_finger != Finger::UP || _background) return;
    if (clampToCanvas(point) != point) return;  // in a letterbox bar
    if (_handlers.overlayTouch && _handlers.overlayTouch(point)) {
        _finger = Finger::OVERLAY;
        return;
    }
    _finger = Finger::GAME;
    if (_handlers.touch) _handlers.touch(Phase::BEGAN, point);
}

void WindowInput::drag(const ve::Vec2& point) {
    if (_finger == Finger::GAME && _handlers.touch) _handlers.touch(Phase::MOVED, clampToCanvas(point));
}

void WindowInput::lift(const ve::Vec2& point) {
    if (_finger == Finger::GAME && _handlers.touch) _handlers.touch(Phase::ENDED, clampToCanvas(point));
    // Frees the finger whoever owned it; an overlay press ends here without a word to the game.
    _finger = Finger::UP;
}
