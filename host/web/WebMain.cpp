// The web program: the desktop's window host on emscripten's SDL, driven by the browser. main() opens the
// canvas and launches the game, then hands the frame step to the browser's animation frames and returns;
// the page may not block, so there is no loop of our own. The page passes the arguments (the settings file
// it wrote from its address and settings.json). A hidden tab is the background: the step runs once at the
// change, as no animation frame comes while hidden. A few page hooks tell the page and its tests how the
// game stands.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScene.h"
#include "host/desktop/HostSession.h"
#include "host/desktop/Options.h"
#include "host/desktop/WindowHost.h"
#include "host/web/WebHostBridge.h"

namespace {

struct WebRun {
    explicit WebRun(const Options& options) : session(options) {}
    // The bridge outlives the session, whose leaving nodes still call the host.
    WebHostBridge bridge;
    HostSession session;
    std::unique_ptr<WindowHost> host;
    bool ended = false;
    // The main thread's time in the last steps, in milliseconds (the page's frame budget is 16.7).
    std::array<double, 120> stepMs{};
    std::size_t steps = 0;
    // The game time after which the page's main loop pauses by itself (below 0: none), and whether it has.
    double pauseAt = -1;
    bool paused = false;
};

constexpr const char* FIXED_FRAMES_OPTION = "--fixed-frames";

// Made once and never destroyed: the browser calls into it for as long as the page is open.
WebRun* run = nullptr;

EM_JS(void, velmora_ended, (int status), {
    if (Module.onGameEnded) Module.onGameEnded(status);
});

void end() {
    if (run->ended) return;
    run->ended = true;
    emscripten_cancel_main_loop();
    const int status = run->host->status();
    run->host.reset();
    velmora_ended(status);
}

void frame(void*) {
    if (run->ended) return;
    const double began = emscripten_get_now();
    const bool going = run->host->step();
    run->stepMs[run->steps++ % run->stepMs.size()] = emscripten_get_now() - began;
    if (!going) {
        end();
        return;
    }
    if (run->pauseAt >= 0 && run->session.time() >= run->pauseAt) {
        run->pauseAt = -1;
        run->paused = true;
        emscripten_pause_main_loop();
    }
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent*, void*) {
    // SDL has queued the change as a window event; a step now takes it while the tab is hidden.
    frame(nullptr);
    return EM_FALSE;
}

} // namespace

extern "C" {

// The game as the page's tests see it: simulated time, the running scene's first and last layers, the
// room, whether the director animates (not in the background), the fingers down on the canvas and in
// flight in the game's touch dispatcher, and the time the last frame steps took.
EMSCRIPTEN_KEEPALIVE const char* velmora_state() {
    static std::string text;
    nlohmann::json state = {{"running", run && !run->ended}};
    if (run && !run->ended) {
        ve::Director* director = ve::Director::getInstance();
        const ve::Scene* scene = director->getRunningScene();
        std::string layer;
        std::string top;
        if (scene && !scene->getChildren().empty()) {
            layer = scene->getChildren().front()->getClassName();
            top = scene->getChildren().back()->getClassName();
        }
        state["time"] = run->session.time();
        state["layer"] = layer;
        state["top"] = top;
        state["house"] = GameScene::_houseIndex;
        state["animating"] = director->isAnimating();
        state["paused"] = run->paused;
        state["fingers"] = run->host->fingersDown();
        state["touches"] = director->getEventDispatcher()->activeTouchCount();
        const std::size_t count = std::min(run->steps, run->stepMs.size());
        double sum = 0, worst = 0;
        for (std::size_t i = 0; i < count; ++i) sum += run->stepMs[i], worst = std::max(worst, run->stepMs[i]);
        state["stepMs"] = {{"mean", count ? sum / double(count) : 0.0}, {"worst", worst}, {"frames", count}};
    }
    text = state.dump();
    return text.c_str();
}

// Pauses the main loop after the first frame that ends at or after the game time `at` (the page resumes it
// with Module.resumeMainLoop), so a tool can deliver touches on exactly the frame a headless run would.
EMSCRIPTEN_KEEPALIVE void velmora_pause_at(double at) {
    if (!run) return;
    run->pauseAt = at;
    run->paused = false;
}

EMSCRIPTEN_KEEPALIVE void velmora_resume() {
    if (!run || !run->paused) return;
    run->paused = false;
    emscripten_resume_main_loop();
}

} // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The page's own option (?frames=fixed): frames of exactly 1/60 s, as headless, for replaying scripts.
    const auto fixed = std::find(args.begin(), args.end(), FIXED_FRAMES_OPTION);
    const bool fixedFrames = fixed != args.end();
    if (fixedFrames) args.erase(fixed);
    Options options;
    std::string error;
    if (!parseOptions(args, options, error)) {
        std::cerr << "velmora: " << error << '\n';
        return 2;
    }
    run = new WebRun(options);
    int status = 0;
    run->host = WindowHost::start(run->session, options, status, &run->bridge);
    if (!run->host) {
        run->ended = true;
        velmora_ended(status);
        return status;
    }
    if (fixedFrames) run->host->setFixedFrameTime(1.0f / 60);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    // Zero frames a second: the browser's animation frames pace the game, as a display's refresh does.
    emscripten_set_main_loop_arg(frame, nullptr, 0, EM_FALSE);
    return 0;
}
