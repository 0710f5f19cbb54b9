// The windowed run: a loop that waits for the next frame time (the director's animation interval) while
// handling window events, then steps: advances the session by the real time that passed and draws the scene
// (the director draws into the window's renderer), then the desktop overlay (at once when a screenshot of
// this frame is due, so the picture shows it), then presents. The script's touches take the mouse's way
// through the overlay. While the window is minimised time still runs but nothing is drawn. Without a display
// it refuses to start rather than run a window nobody sees.
#include "host/desktop/WindowHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <SDL.h>

#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "host/desktop/DesktopHostBridge.h"
#include "host/desktop/DesktopWindow.h"
#include "host/desktop/HeadlessRenderer.h"
#include "host/desktop/HostSession.h"
#include "host/desktop/Options.h"
#include "host/desktop/WindowInput.h"

namespace {

// A stall (a debugger, a dragged window) must not throw the game forward by seconds.
constexpr double MAX_FRAME_TIME = 0.25;
const ve::Color4B LETTERBOX(0, 0, 0, 255);

// The session is made before the window host runs and ends after it returns, and leaving nodes may
// still stop sounds or call the host then; so the back ends live until the program exits.
struct WindowBackEnds {
    explicit WindowBackEnds(const DesktopHostBridge::Options& host) : bridge(host) {}
    ve::SdlMixerAudioEngine audio;
    DesktopHostBridge bridge;
};

// Standard error sent to /dev/null for a scope, when asked.
class QuietStandardError {
public:
    explicit QuietStandardError(bool quiet) {
        if (!quiet) return;
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (_saved < 0) return;
        std::fflush(stderr);
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int _saved = -1;
};

// SDL falls back to drivers that draw into memory when it finds no display; a window there is one
// nobody can see, so it counts as a display only when the user asked for that driver by name.
bool showsOnScreen(const std::string& driver) {
    if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && driver == asked;
}

// The first call makes them, with the pictures folder the command line names (else the user's own).
WindowBackEnds& backEnds(const Options& options) {
    static WindowBackEnds ends([&] {
        DesktopHostBridge::Options host;
        if (!options.pictures.empty()) host.picturesRoot = options.pictures;
        return host;
    }());
    return ends;
}

class WindowLoop {
public:
    WindowLoop(HostSession& session, DesktopWindow& window, DesktopHostBridge& bridge)
        : _session(session), _window(window), _bridge(bridge), _input(handlers()),
          _last(SDL_GetPerformanceCounter()) {}

    // Handles the events that came, then runs the frame of the time since the last; false when the run ends.
    bool step();
    void run();
    // Frame time counts from now (the launch's own time is no frame's).
    void startClock() { _last = SDL_GetPerformanceCounter(); }
    void setFixedFrameTime(float seconds) { _fixedFrameTime = seconds; }
    bool writeScreenshot(const std::string& path);
    void scriptedTouch(ve::EventDispatcher::TouchPhase phase, const ve::Vec2& point);
    int fingersDown() const { return _input.fingersDown(); }

private:
    WindowInput::Handlers handlers();
    // Handles events until the next frame is due; false when the window closed.
    bool waitForFrame(double interval);
    // Handles the events waiting now; false when the window closed.
    bool handlePendingEvents();
    bool handle(const SDL_Event& event);
    void frame(float dt);

    HostSession& _session;
    DesktopWindow& _window;
    DesktopHostBridge& _bridge;
    WindowInput _input;
    std::uint64_t _last;          // performance counter at the start of the last frame
    float _fixedFrameTime = 0;    // when above 0, every step advances the game by this much
    bool _drawing = false;        // the window's renderer holds this frame's scene
    bool _overlayDrawn = false;   // a screenshot has drawn this frame's overlay already
};

WindowInput::Handlers WindowLoop::handlers() {
    WindowInput::Handlers h;
    h.touch = [this](ve::EventDispatcher::TouchPhase phase, int id, const ve::Vec2& point) {
        _session.touch(phase, point, id);
    };
    h.overlayTouch = [this](const ve::Vec2& point) { return _bridge.handleTouchBegan(point); };
    h.backKey = [this] { _session.backKey(); };
    h.rewardKey = [this] { _bridge.toggleRewardedAd(); };
    h.enterBackground = [this] { _session.enterBackground(); };
    h.enterForeground = [this] { _session.enterForeground(); };
    return h;
}

void WindowLoop::scriptedTouch(ve::EventDispatcher::TouchPhase phase, const ve::Vec2& point) {
    using Phase = ve::EventDispatcher::TouchPhase;
    if (phase == Phase::BEGAN) _input.press(point);
    else if (phase == Phase::MOVED) _input.drag(point);
    else _input.lift(point);
}

bool WindowLoop::handle(const SDL_Event& event) {
    _window.updateViewport();
    _input.setMapping(_window.viewport(), _window.pixelsPerUnitX(), _window.pixelsPerUnitY());
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(_window.sdlWindow(), &windowW, &windowH);
    _input.setWindowSize(windowW, windowH);
    return _input.handle(event);
}

bool WindowLoop::waitForFrame(double interval) {
    const double frequency = double(SDL_GetPerformanceFrequency());
    for (;;) {
        double waited = double(SDL_GetPerformanceCounter() - _last) / frequency;
        int remainingMs = int((interval - waited) * 1000);
        SDL_Event event;
        bool got = remainingMs > 0 ? SDL_WaitEventTimeout(&event, remainingMs) != 0 : SDL_PollEvent(&event) != 0;
        if (got) {
            if (!handle(event)) return false;
            continue;
        }
        if (remainingMs <= 0) return true;
    }
}

bool WindowLoop::handlePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (!handle(event)) return false;
    }
    return true;
}

bool WindowLoop::step() {
    if (_session.finished() || !handlePendingEvents()) return false;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double dt = std::min(double(now - _last) / double(SDL_GetPerformanceFrequency()), MAX_FRAME_TIME);
    _last = now;
    frame(_fixedFrameTime > 0 ? _fixedFrameTime : float(dt));
    return true;
}

void WindowLoop::run() {
    ve::Director* director = ve::Director::getInstance();
    while (!_session.finished()) {
        double interval = director->getAnimationInterval();
        if (interval <= 0) interval = 1.0 / 60;
        if (!waitForFrame(interval) || !step()) return;
    }
}

void WindowLoop::frame(float dt) {
    ve::Director* director = ve::Director::getInstance();
    _bridge.update(dt);
    if (_input.isInBackground()) {
        _session.advance(dt);
        return;
    }
    _window.updateViewport();
    _input.setMapping(_window.viewport(), _window.pixelsPerUnitX(), _window.pixelsPerUnitY());
    ve::SdlRenderer& renderer = _window.renderer();
    renderer.beginFrame(LETTERBOX);
    // The director draws during its frame step unless animation is stopped; then the scene as it stands.
    bool stepDraws = director->isAnimating();
    if (!stepDraws) director->drawScene(renderer);
    _drawing = true;
    _overlayDrawn = false;
    _session.advance(dt);
    _drawing = false;
    if (!_overlayDrawn) _bridge.drawOverlay(renderer, _session.windowSize());
    renderer.present();
}

bool WindowLoop::writeScreenshot(const std::string& path) {
    if (_drawing && ve::Director::getInstance()->isAnimating()) {
        // The picture shows what the player sees: the host's banner, cards and prompt over the scene.
        if (!_overlayDrawn) _bridge.drawOverlay(_window.renderer(), _session.windowSize());
        _overlayDrawn = true;
        return _window.writeFrame(path);
    }
    // Minimised, or the step drew nothing: draw the scene on its own, at one pixel per point.
    ve::Size size = _session.windowSize();
    HeadlessRenderer offscreen(int(size.width + 0.5f), int(size.height + 0.5f));
    return offscreen.writeScreenshot(path);
}

} // namespace

struct WindowHost::State {
    explicit State(HostSession& s) : session(s) {}
    HostSession& session;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<WindowLoop> loop;
    int status = 0;
};

WindowHost::WindowHost(std::unique_ptr<State> state) : _state(std::move(state)) {}

std::unique_ptr<WindowHost> WindowHost::start(HostSession& session, const Options& options, int& status,
                                              DesktopHostBridge* bridge) {
    status = 1;
    // The game's debug lines are for whoever asks for them; a player sees only what goes wrong.
    ve::log::setStderrEnabled(options.verbose);
    bool video = false;
    {
        // Display and sound libraries print their own complaints while SDL tries its drivers; the
        // reason that matters is SDL's, told once below.
        QuietStandardError quiet(!options.verbose);
        video = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!video) {
        std::cerr << "velmora: no display to open a window on (" << SDL_GetError() << "); run it with --headless\n";
        return nullptr;
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!showsOnScreen(driver)) {
        // A display named but not there (an X server that is not running, a typo) is what the user must
        // mend, so it is named; SDL's fallback driver is no news to them.
        const char* named = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((named && *named) || (wayland && *wayland))
            std::cerr << "velmora: cannot open the display '" << (named && *named ? named : wayland)
                      << "' (is a display server running there?); run it with --headless, or start a virtual "
                         "display first: Xvfb :99 & DISPLAY=:99 velmora\n";
        else
            std::cerr << "velmora: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                         "run it with --headless, or start a virtual display first: Xvfb :99 & DISPLAY=:99 velmora\n";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    WindowBackEnds& ends = backEnds(options);
    bool sound = false;
    {
        QuietStandardError quiet(!options.verbose);
        sound = ends.audio.init();
    }
    if (!sound) std::cerr << "velmora: no sound device (" << SDL_GetError() << "); playing without sound\n";
    if (!bridge) bridge = &ends.bridge;
    session.setAudioEngine(&ends.audio);
    session.setHostBridge(bridge);

    auto state = std::make_unique<State>(session);
    std::string error;
    state->window = DesktopWindow::open(HostSession::VIEW_TITLE, session.windowSize(), error);
    if (!state->window) {
        std::cerr << "velmora: " << error << '\n';
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    state->loop = std::make_unique<WindowLoop>(session, *state->window, *bridge);
    WindowLoop* loop = state->loop.get();
    ve::Director::getInstance()->setRenderer(&state->window->renderer());
    session.screenshotWriter = [loop](const std::string& path) { return loop->writeScreenshot(path); };
    session.scriptedTouch = [loop](ve::EventDispatcher::TouchPhase phase, const ve::Vec2& point) {
        loop->scriptedTouch(phase, point);
    };
    // From here the window host ends what it began, launched or not.
    std::unique_ptr<WindowHost> host(new WindowHost(std::move(state)));
    if (!session.launch()) {
        std::cerr << "velmora: " << session.error() << '\n';
        return nullptr;
    }
    loop->startClock();
    status = 0;
    return host;
}

WindowHost::~WindowHost() {
    HostSession& session = _state->session;
    session.screenshotWriter = nullptr;
    session.scriptedTouch = nullptr;
    ve::Director::getInstance()->setRenderer(nullptr);
    _state->loop.reset();
    _state->window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowHost::step() { return _state->loop->step(); }

int WindowHost::fingersDown() const { return _state->loop->fingersDown(); }

void WindowHost::setFixedFrameTime(float seconds) { _state->loop->setFixedFrameTime(seconds); }

void WindowHost::run() { _state->loop->run(); }

int WindowHost::status() const {
    if (_state->session.failures() > 0) {
        std::cerr << "velmora: " << _state->session.error() << '\n';
        return 1;
    }
    return 0;
}

int runWindowed(HostSession& session, const Options& options) {
    int status = 0;
    std::unique_ptr<WindowHost> host = WindowHost::start(session, options, status);
    if (!host) return status;
    host->run();
    return host->status();
}
