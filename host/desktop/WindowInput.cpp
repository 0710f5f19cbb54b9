/*
 * Turns SDL events into calls on the handlers, with positions converted from window coordinates to
 * output pixels and then to game points. Mouse buttons, touch fingers and scripted touches meet in
 * the keyed press, drag and lift, which share one map of held fingers. A press creates the entry
 * and decides whether the game or the overlay owns it; drag and lift only look that entry up, so
 * they follow the decision made at the press. The mapping and the window size must be set before
 * an event is handled, as the window loop does for each one.
 */
#include "host/desktop/WindowInput.h"

#include <algorithm>

using Phase = ve::EventDispatcher::TouchPhase;

void WindowInput::setMapping(const ve::Viewport& viewport, float pixelsPerUnitX, float pixelsPerUnitY) {
    _viewport = viewport;
    _ratioX = pixelsPerUnitX;
    _ratioY = pixelsPerUnitY;
}

void WindowInput::setWindowSize(int width, int height) {
    _windowW = width;
    _windowH = height;
}

ve::Vec2 WindowInput::toPoints(int windowX, int windowY) const {
    return _viewport.toPoint(ve::Vec2(windowX * _ratioX, windowY * _ratioY));
}

// With a window 800 wide and a ratio of 2, x = 0.5 becomes 400 in window coordinates and pixel
// 800. Before setWindowSize has run, the size is 0 and every touch lands on pixel 0.
ve::Vec2 WindowInput::touchToPoints(float x, float y) const {
    return _viewport.toPoint(ve::Vec2(x * float(_windowW) * _ratioX, y * float(_windowH) * _ratioY));
}

ve::Vec2 WindowInput::clampToCanvas(const ve::Vec2& point) const {
    return {std::clamp(point.x, 0.0f, _viewport.points.width), std::clamp(point.y, 0.0f, _viewport.points.height)};
}

int WindowInput::fingersDown() const {
    return int(std::count_if(_fingers.begin(), _fingers.end(), [](const auto& finger) { return finger.second.game; }));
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
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            press(toPoints(event.button.x, event.button.y));
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) drag(toPoints(event.motion.x, event.motion.y));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            lift(toPoints(event.button.x, event.button.y));
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& f = event.tfinger;
        if (f.touchId == SDL_MOUSE_TOUCHID) return true;
        const ve::Vec2 point = touchToPoints(f.x, f.y);
        // Finger ids are unique per touch device only; the key folds the device in.
        const std::int64_t key = std::int64_t(std::uint64_t(f.fingerId) ^ (std::uint64_t(f.touchId) << 32));
        if (event.type == SDL_FINGERDOWN) press(key, point);
        else if (event.type == SDL_FINGERMOTION) drag(key, point);
        else lift(key, point);
        return true;
    }
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        bool back = key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
        // A held key acts once, on its first event, and keys do nothing in the background.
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
#if defined(__EMSCRIPTEN__)
    // A browser tab that is hidden is the application in the background; shown again, back in front.
    case SDL_WINDOWEVENT_HIDDEN:
#endif
    case SDL_WINDOWEVENT_MINIMIZED:
        if (_background) return;
        _background = true;
        // The fingers are lost with the application (the session cancels the touches itself).
        _fingers.clear();
        if (_handlers.enterBackground) _handlers.enterBackground();
        return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        // Without this check, a window shown or maximised while already in front would report a
        // return to the foreground that no departure preceded.
        if (!_background) return;
        _background = false;
        if (_handlers.enterForeground) _handlers.enterForeground();
        return;
    default:
        return;
    }
}

// With ids 0 and 2 in use, this gives 1. Fingers the overlay holds are passed over, since their
// stored 0 is no real id.
int WindowInput::freeTouchId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(_fingers.begin(), _fingers.end(),
                                [id](const auto& finger) { return finger.second.game && finger.second.touchId == id; });
        if (!used) return id;
    }
}

void WindowInput::press(std::int64_t key, const ve::Vec2& point) {
    if (_fingers.count(key) || _background) return;
    // Clamping moves only points outside the canvas, so a changed point means a miss; the edges
    // themselves still count as inside.
    if (clampToCanvas(point) != point) return;  // in a letterbox bar
    if (_handlers.overlayTouch && _handlers.overlayTouch(point)) {
        // Kept in the map so that this finger's drags and lift are recognised and stay silent, and
        // a repeated press is ignored.
        _fingers[key] = Finger{false, 0};
        return;
    }
    const int id = freeTouchId();
    _fingers[key] = Finger{true, id};
    if (_handlers.touch) _handlers.touch(Phase::BEGAN, id, point);
}

void WindowInput::drag(std::int64_t key, const ve::Vec2& point) {
    auto finger = _fingers.find(key);
    // Mouse motion with no button held finds no entry and ends here.
    if (finger != _fingers.end() && finger->second.game && _handlers.touch)
        _handlers.touch(Phase::MOVED, finger->second.touchId, clampToCanvas(point));
}

void WindowInput::lift(std::int64_t key, const ve::Vec2& point) {
    auto finger = _fingers.find(key);
    // A finger whose press was refused, or that was cleared on minimising, sends no ENDED.
    if (finger == _fingers.end()) return;
    // Copied because erasing invalidates the iterator. The entry goes before the handler runs, so
    // fingersDown() no longer counts this finger during ENDED.
    const Finger lifted = finger->second;
    _fingers.erase(finger);
    if (lifted.game && _handlers.touch) _handlers.touch(Phase::ENDED, lifted.touchId, clampToCanvas(point));
}
