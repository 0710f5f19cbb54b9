// The window's events as the game's input: the left mouse button is one finger (down, moves while held,
// up), Escape and Backspace are the device's back key, R makes the stand-in rewarded advertisement
// ready or not (the host's own key, not the game's), minimising and restoring the window are the
// application leaving and re-entering the foreground, and closing the window ends the run.
// Mouse positions are window coordinates; they become game points (origin bottom left) through the
// canvas mapping of the last frame. A press in the letterbox bars is no touch; a held finger dragged
// off the canvas stays on its edge. The overlay (advertising, leave prompt) sees each press first, and
// a press it takes sends nothing to the game until the finger lifts.
// Left out: more than one finger, and the wheel.
#pragma once
#include <functional>

#include <SDL.h>

#include "engine/input/EventDispatcher.h"
#include "engine/render/Viewport.h"

class WindowInput {
public:
    struct Handlers {
        std::function<void(ve::EventDispatcher::TouchPhase, const ve::Vec2&)> touch;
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
    ve::Vec2 toPoints(int windowX, int windowY) const;

    // Returns false when the event ends the run.
    bool handle(const SDL_Event& event);

    // The one finger in game points, as the mouse moves it; a script's touches come in here too, so
    // they meet the overlay and the letterbox as a click does.
    void press(const ve::Vec2& point);
    void drag(const ve::Vec2& point);
    void lift(const ve::Vec2& point);

    bool isFingerDown() const { return _finger == Finger::GAME; }
    bool isInBackground() const { return _background; }

private:
    enum class Finger { UP, GAME, OVERLAY };
    void windowEvent(const SDL_WindowEvent& event);
    ve::Vec2 clampToCanvas(const ve::Vec2& point) const;

    Handlers _handlers;
    ve::Viewport _viewport;
    float _ratioX = 1, _ratioY = 1;
    Finger _finger = Finger::UP;
    bool _background = false;
};
