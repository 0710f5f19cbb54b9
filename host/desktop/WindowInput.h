// The window's events as the game's input: the left mouse button is one finger (down, moves while held,
// up), and each finger on a touch screen is a finger of its own (SDL's finger events: a laptop's touch
// screen, a browser's touch events); Escape and Backspace are the device's back key, R makes the stand-in
// rewarded advertisement ready or not (the host's own key, not the game's), minimising and restoring the
// window are the application leaving and re-entering the foreground, and closing the window ends the run.
// Positions become game points (origin bottom left) through the canvas mapping of the last frame. A
// press in the letterbox bars is no touch; a held finger dragged off the canvas stays on its edge. The
// overlay (advertising, leave prompt) sees each press first, and a press it takes sends nothing to the
// game until that finger lifts. Every finger down at once has its own touch id: the lowest not in use.
// Mouse events SDL makes up from touches, and touches it makes up from the mouse, are left out, so one
// finger is never two.
// Left out: the wheel, and touch pressure.
#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include <SDL.h>

#include "engine/input/EventDispatcher.h"
#include "engine/render/Viewport.h"

class WindowInput {
public:
    struct Handlers {
        std::function<void(ve::EventDispatcher::TouchPhase, int touchId, const ve::Vec2&)> touch;
        // True when the overlay took the press; that finger then sends nothing to the game.
        std::function<bool(const ve::Vec2&)> overlayTouch;
        std::function<void()> backKey;
        std::function<void()> rewardKey;
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };

    explicit WindowInput(Handlers handlers) : _handlers(std::move(handlers)) {}

    // The canvas' place in the output pixels, and output pixels per window coordinate (above 1 on
    // high-density screens).
    void setMapping(const ve::Viewport& viewport, float pixelsPerUnitX, float pixelsPerUnitY);
    // The window's size in window coordinates, which touch positions (0 to 1 across it) are scaled by.
    void setWindowSize(int width, int height);
    ve::Vec2 toPoints(int windowX, int windowY) const;
    ve::Vec2 touchToPoints(float x, float y) const;

    // Returns false when the event ends the run.
    bool handle(const SDL_Event& event);

    // The mouse's finger in game points; a script's touches come in here too, so they meet the overlay
    // and the letterbox as a click does.
    void press(const ve::Vec2& point) { press(MOUSE, point); }
    void drag(const ve::Vec2& point) { drag(MOUSE, point); }
    void lift(const ve::Vec2& point) { lift(MOUSE, point); }

    bool isFingerDown() const { return fingersDown() > 0; }
    // Fingers down that reach the game (not those the overlay holds).
    int fingersDown() const;
    bool isInBackground() const { return _background; }

private:
    // The mouse's key among the fingers; SDL's finger ids are other numbers.
    static constexpr std::int64_t MOUSE = INT64_MIN;
    struct Finger {
        bool game = false;  // else the overlay holds it
        int touchId = 0;
    };
    void press(std::int64_t key, const ve::Vec2& point);
    void drag(std::int64_t key, const ve::Vec2& point);
    void lift(std::int64_t key, const ve::Vec2& point);
    void windowEvent(const SDL_WindowEvent& event);
    ve::Vec2 clampToCanvas(const ve::Vec2& point) const;
    int freeTouchId() const;

    Handlers _handlers;
    ve::Viewport _viewport;
    float _ratioX = 1, _ratioY = 1;
    int _windowW = 0, _windowH = 0;
    std::map<std::int64_t, Finger> _fingers;  // by SDL finger id, or MOUSE
    bool _background = false;
};
