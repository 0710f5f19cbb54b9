// The window's events as the game's input, the canvas mapping behind them, and the window's opening size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/desktop/DesktopWindow.h"
#include "host/desktop/WindowInput.h"

namespace {

using Phase = ve::EventDispatcher::TouchPhase;

// Builds a mouse event in window units, with y counted downwards from the top as SDL does. The
// button argument has no effect on a motion event.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union and the coordinates of motion and button events sit in different
    // members, so the type decides which one is filled. Anything but SDL_MOUSEMOTION is treated as
    // a button event.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
// A finger on a touch screen at a share of the window's width and height (0 to 1).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    // The touch device defaults to 1. Tests pass another one to show that a finger is told apart
    // by device and finger id together.
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Marks a mouse event the way SDL marks those it makes up from a touch: by SDL_TOUCH_MOUSEID in
// the which field. As in mouse(), that field belongs to a different union member for motion and
// for buttons.
SDL_Event fromTouch(SDL_Event e) {
    if (e.type == SDL_MOUSEMOTION) e.motion.which = SDL_TOUCH_MOUSEID;
    else e.button.which = SDL_TOUCH_MOUSEID;
    return e;
}
// Always a key press, never a release. The repeat flag is what SDL sets on the further presses it
// reports while a key is held down.
SDL_Event key(SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
// For events that are told by their type alone, such as SDL_QUIT.
SDL_Event of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

std::string name(Phase phase) {
    switch (phase) {
    case Phase::BEGAN: return "down";
    case Phase::MOVED: return "move";
    case Phase::ENDED: return "up";
    // No expected list holds "cancel", so a cancel reaching the touch handler, for example on
    // minimising, would fail the case.
    default: return "cancel";
    }
}

// A 100 × 200 canvas in a 300 × 200 window at one pixel per unit: scale 1, bars 100 wide on each side.
class WindowInputTest : public ::testing::Test {
protected:
    // The handlers capture this and write to calls, so the fixture must stay in place while input
    // holds them.
    WindowInputTest() : input(handlers()) {
        // The last two arguments are output pixels per window unit across and down. Here they are
        // 1, so window units and pixels agree.
        input.setMapping(ve::Viewport::fit(ve::Size(100, 200), 300, 200), 1, 1);
    }
    WindowInput::Handlers handlers() {
        WindowInput::Handlers h;
        h.touch = [this](Phase p, int id, const ve::Vec2& at) {
            // Coordinates are cut to whole numbers, not rounded, so 19.9 would be logged as 19.
            // The id is added for fingers other than 0: a second finger pressed at 20,100 gives
            // "down 20,100 #1".
            calls.push_back(name(p) + " " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) +
                            (id != 0 ? " #" + std::to_string(id) : ""));
        };
        // Stands in for an overlay along the top ten points of the canvas, as y grows upwards in
        // points. The return value tells input whether the overlay took the press. Refused presses
        // are not logged, so "overlay" appears just for those taken.
        h.overlayTouch = [this](const ve::Vec2& at) {
            if (at.y > 190) calls.push_back("overlay");
            return at.y > 190;
        };
        h.backKey = [this] { calls.push_back("back"); };
        h.rewardKey = [this] { calls.push_back("reward"); };
        h.enterBackground = [this] { calls.push_back("background"); };
        h.enterForeground = [this] { calls.push_back("foreground"); };
        return h;
    }
    std::vector<std::string> play(const std::vector<SDL_Event>& events) {
        // handle() returns true while the program should go on, so events that end the run can't
        // be passed through here. The log returned is all of calls, including entries from before
        // this play, which is why the table loops clear it first.
        for (const SDL_Event& e : events) EXPECT_TRUE(input.handle(e));
        return calls;
    }
    // Declared before input so that the log exists before the object whose handlers write to it,
    // and is destroyed after it.
    std::vector<std::string> calls;
    WindowInput input;
};

TEST_F(WindowInputTest, LeftButtonIsOneFingerInGamePoints) {
    struct Case { const char* name; std::vector<SDL_Event> events; std::vector<std::string> calls; };
    // With the left bar 100 wide and y turned over, window 110,150 becomes 110 - 100 = 10 and 200
    // - 150 = 50. The drag to 290,-20 gives 190,220, which is held to the canvas edge at 100,200.
    // Where a press lands decides the whole gesture: begun in a bar or on the overlay, it sends no
    // moves or release to the game even once the pointer is over the canvas.
    const Case cases[] = {
        {"press, drag, release", {mouse(SDL_MOUSEBUTTONDOWN, 110, 150), mouse(SDL_MOUSEMOTION, 120, 140), mouse(SDL_MOUSEBUTTONUP, 130, 130)},
         {"down 10,50", "move 20,60", "up 30,70"}},
        {"moves without a press are nothing", {mouse(SDL_MOUSEMOTION, 120, 140)}, {}},
        {"other buttons are nothing", {mouse(SDL_MOUSEBUTTONDOWN, 110, 150, SDL_BUTTON_RIGHT), mouse(SDL_MOUSEBUTTONUP, 110, 150, SDL_BUTTON_RIGHT)}, {}},
        {"press in a letterbox bar is no touch", {mouse(SDL_MOUSEBUTTONDOWN, 50, 100), mouse(SDL_MOUSEMOTION, 150, 100), mouse(SDL_MOUSEBUTTONUP, 150, 100)}, {}},
        {"dragged off the canvas stays on its edge", {mouse(SDL_MOUSEBUTTONDOWN, 150, 100), mouse(SDL_MOUSEMOTION, 290, -20), mouse(SDL_MOUSEBUTTONUP, 10, 250)},
         {"down 50,100", "move 100,200", "up 0,0"}},
        {"a press the overlay takes sends nothing to the game", {mouse(SDL_MOUSEBUTTONDOWN, 150, 5), mouse(SDL_MOUSEMOTION, 150, 100), mouse(SDL_MOUSEBUTTONUP, 150, 100), mouse(SDL_MOUSEBUTTONDOWN, 150, 100)},
         {"overlay", "down 50,100"}},
        {"a second press while held is ignored", {mouse(SDL_MOUSEBUTTONDOWN, 150, 100), mouse(SDL_MOUSEBUTTONDOWN, 160, 100)}, {"down 50,100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A fresh object for each case, since some cases end with the button still down and the
        // next press would then be ignored as a second one.
        input = WindowInput(handlers());
        // The mapping set by the fixture's constructor went with the replaced object, so it has to
        // be set again.
        input.setMapping(ve::Viewport::fit(ve::Size(100, 200), 300, 200), 1, 1);
        EXPECT_EQ(play(c.events), c.calls);
    }
}

TEST_F(WindowInputTest, TouchScreenFingersAreFingersEachWithItsOwnId) {
    // The 300 × 200 window: x 0.5 is the canvas' middle column, y 0.5 its middle row (points 50,100).
    struct Case { const char* name; std::vector<SDL_Event> events; std::vector<std::string> calls; };
    // A share of 0.6, 0.25 is window 180,50 and so point 80,150. Ids are reused: when finger 7
    // lifts it frees 0, which finger 3 takes while finger 9 keeps 1. A finger held by the overlay
    // uses up no id, so the next one is still logged without a number. After minimising, the old
    // finger's motion is dropped and a new finger starts again at id 0.
    const Case cases[] = {
        {"one finger down, moved, up", {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f), finger(SDL_FINGERUP, 7, 0.6f, 0.25f)},
         {"down 50,100", "move 80,150", "up 80,150"}},
        {"two fingers at once have ids 0 and 1; a third takes the lowest free id",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 9, 0.4f, 0.5f), finger(SDL_FINGERMOTION, 9, 0.4f, 0.25f),
          finger(SDL_FINGERUP, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 3, 0.5f, 0.75f), finger(SDL_FINGERUP, 9, 0.4f, 0.25f)},
         {"down 50,100", "down 20,100 #1", "move 20,150 #1", "up 50,100", "down 50,50", "up 20,150 #1"}},
        {"the mouse and a finger are two fingers", {mouse(SDL_MOUSEBUTTONDOWN, 150, 100), finger(SDL_FINGERDOWN, 7, 0.4f, 0.5f), mouse(SDL_MOUSEBUTTONUP, 150, 100)},
         {"down 50,100", "down 20,100 #1", "up 50,100"}},
        {"the same finger id on another device is another finger", {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 7, 0.4f, 0.5f, 2)},
         {"down 50,100", "down 20,100 #1"}},
        {"mouse events made up from a touch are not a second finger",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), fromTouch(mouse(SDL_MOUSEBUTTONDOWN, 150, 100)), fromTouch(mouse(SDL_MOUSEMOTION, 160, 100)),
          fromTouch(mouse(SDL_MOUSEBUTTONUP, 160, 100)), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
         {"down 50,100", "up 50,100"}},
        {"touches made up from the mouse are not a second finger", {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)}, {}},
        {"a finger in a letterbox bar is no touch, a held one dragged off stays on the edge",
         {finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f), finger(SDL_FINGERUP, 1, 0.1f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 2, 0.95f, 1.2f)},
         {"down 50,100", "move 100,0"}},
        {"a finger the overlay takes sends nothing; the others still reach the game",
         {finger(SDL_FINGERDOWN, 1, 0.5f, 0.01f), finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f), finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
         {"overlay", "down 50,100"}},
        {"minimising lifts every finger", {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.4f, 0.5f), window(SDL_WINDOWEVENT_MINIMIZED),
                                           window(SDL_WINDOWEVENT_RESTORED), finger(SDL_FINGERMOTION, 1, 0.4f, 0.5f), finger(SDL_FINGERDOWN, 3, 0.4f, 0.5f)},
         {"down 50,100", "down 20,100 #1", "background", "foreground", "down 20,100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        input = WindowInput(handlers());
        input.setMapping(ve::Viewport::fit(ve::Size(100, 200), 300, 200), 1, 1);
        // Finger events carry shares of the window, so its size is needed to turn them into window
        // units. Mouse events are already in those units, which is why the mouse tests leave this
        // out.
        input.setWindowSize(300, 200);
        EXPECT_EQ(play(c.events), c.calls);
    }
}

TEST_F(WindowInputTest, HighDensityOutputMapsWindowUnitsToPixelsFirst) {
    // Twice as many pixels as window units: a 600 × 400 output for a 300 × 200 window.
    input.setMapping(ve::Viewport::fit(ve::Size(100, 200), 600, 400), 2, 2);
    // The press becomes pixel 220,300. The canvas is drawn at scale 2 with bars 200 pixels wide,
    // so the point is (220 - 200) / 2 = 10 and (400 - 300) / 2 = 50. Without the factor of 2,
    // pixel 110 would fall in the left bar and give no touch.
    EXPECT_EQ(play({mouse(SDL_MOUSEBUTTONDOWN, 110, 150)}), std::vector<std::string>{"down 10,50"});
}

TEST_F(WindowInputTest, KeysAndWindowChanges) {
    struct Case { const char* name; std::vector<SDL_Event> events; std::vector<std::string> calls; };
    // Background and foreground are a state, not a count: a repeated minimise or restore calls
    // nothing, and a foreground needs a background before it. Maximising a minimised window counts
    // as coming back. The last case releases the button while minimised, yet the press after the
    // return is a new touch, because minimising has already let go of the finger.
    const Case cases[] = {
        {"escape and backspace are the back key", {key(SDLK_ESCAPE), key(SDLK_BACKSPACE), key(SDLK_a)}, {"back", "back"}},
        {"held keys repeat nothing", {key(SDLK_ESCAPE), key(SDLK_ESCAPE, true)}, {"back"}},
        {"R is the rewarded advertisement's key", {key(SDLK_r), key(SDLK_r, true), key(SDLK_r)}, {"reward", "reward"}},
        {"in the background keys do nothing", {window(SDL_WINDOWEVENT_MINIMIZED), key(SDLK_r), key(SDLK_ESCAPE)}, {"background"}},
        {"minimise and restore", {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_RESTORED)},
         {"background", "foreground"}},
        {"shown at the start is no foreground", {window(SDL_WINDOWEVENT_SHOWN), window(SDL_WINDOWEVENT_MAXIMIZED)}, {}},
        {"minimising lifts the finger; nothing reaches the game until restored",
         {mouse(SDL_MOUSEBUTTONDOWN, 150, 100), window(SDL_WINDOWEVENT_MINIMIZED), mouse(SDL_MOUSEMOTION, 160, 100), mouse(SDL_MOUSEBUTTONUP, 160, 100),
          key(SDLK_ESCAPE), mouse(SDL_MOUSEBUTTONDOWN, 150, 100), window(SDL_WINDOWEVENT_MAXIMIZED), mouse(SDL_MOUSEBUTTONDOWN, 150, 100)},
         {"down 50,100", "background", "foreground", "down 50,100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        input = WindowInput(handlers());
        input.setMapping(ve::Viewport::fit(ve::Size(100, 200), 300, 200), 1, 1);
        EXPECT_EQ(play(c.events), c.calls);
    }
}

TEST_F(WindowInputTest, ClosingEndsTheRun) {
    // A false result is how handle() reports that the run should end, both for SDL's quit event
    // and for the window's own close event. Neither one calls a handler.
    EXPECT_FALSE(input.handle(of(SDL_QUIT)));
    EXPECT_FALSE(input.handle(window(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_TRUE(calls.empty());
}

TEST(ViewportTest, FitLetterboxesAndMapsBothWays) {
    struct Case { ve::Size points; int w, h; float scale; ve::Vec2 offset; };
    // The scale is the smaller of the two ratios and the offset is half of what is left over:
    // (1000 - 768) / 2 = 116 and (1200 - 1024) / 2 = 88. A window without width has scale 0 and
    // offset 0,0, not half its unused height.
    const Case cases[] = {
        {{768, 1024}, 768, 1024, 1, {0, 0}},
        {{768, 1024}, 384, 512, 0.5f, {0, 0}},
        {{768, 1024}, 1000, 1024, 1, {116, 0}},   // wide window: bars left and right
        {{768, 1024}, 768, 1200, 1, {0, 88}},     // tall window: bars above and below
        {{768, 1024}, 0, 1024, 0, {0, 0}},        // minimised to nothing
    };
    for (const Case& c : cases) {
        ve::Viewport v = ve::Viewport::fit(c.points, c.w, c.h);
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(v.offset, c.offset) << c.w << "x" << c.h;
        // At scale 0 all points fall on one pixel, so there is no way back to check.
        if (c.scale == 0) continue;
        // The canvas' bottom-left point is the pixel corner at the bottom left of the canvas.
        EXPECT_EQ(v.toPixel(ve::Vec2(0, 0)), ve::Vec2(c.offset.x, c.offset.y + c.points.height * c.scale));
        // Any point off the axes would do. The way there and back is compared with a small
        // tolerance because it goes through float arithmetic.
        ve::Vec2 p(100, 300);
        ve::Vec2 back = v.toPoint(v.toPixel(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    ve::Viewport v = ve::Viewport::fit(ve::Size(100, 200), 300, 200);
    EXPECT_EQ(v.canvasPixels(), (ve::PixelRect{100, 0, 100, 200}));
    // A point rectangle starts at its bottom left, a pixel rectangle at its top left. The left
    // edge is 100 + 10 = 110, and the top is 200 - (20 + 40) = 140.
    EXPECT_EQ(v.toPixelRect(ve::Rect(10, 20, 30, 40)), (ve::PixelRect{110, 140, 30, 40}));
}

TEST(DesktopWindowTest, OpensAtTheCanvasSizeOrScaledToFitTheDisplay) {
    struct Case { ve::Size points; SDL_Rect usable; int w, h; };
    // The window may take up to 0.92 of the usable area and is never enlarged: 1200 × 0.92 = 1104
    // leaves room for 1024, so the first size stays as it is. In the second, 669.76 / 1024 is
    // about 0.654, which gives 502 × 670 after rounding. In the last, 600 × 0.92 = 552 sets the
    // scale to 0.8625 and the height to 828.
    const Case cases[] = {
        {{768, 1024}, {0, 0, 1920, 1200}, 768, 1024},
        {{768, 1024}, {0, 0, 1366, 728}, 502, 670},   // 728 × 0.92 high, the shape kept
        {{768, 1024}, {0, 0, 0, 0}, 768, 1024},       // no display information
        {{640, 960}, {0, 0, 600, 2000}, 552, 828},    // narrow display: the width decides
    };
    for (const Case& c : cases) {
        // Called on the class, without a window object, so the sizes can be checked for displays
        // that are not there.
        SDL_Point size = DesktopWindow::fittedSize(c.points, c.usable);
        EXPECT_EQ(size.x, c.w) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(size.y, c.h) << c.usable.w << "x" << c.usable.h;
    }
}

} // namespace
