/*
 * Runs the game from launch to teardown on a simulated clock. Launching first checks and loads
 * what the options name, then swaps the global back ends for its own choice and starts either a
 * preview scene or the whole application. Each advance delivers due events, steps the director,
 * moves the clock and writes due outputs, in that order. The destructor undoes the installation,
 * so launch comes once and before any advance.
 */
#include "host/desktop/HostSession.h"

#include <cmath>
#include <fstream>
#include <iostream>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/host/HostBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScene.h"
#include "host/desktop/HostSettings.h"
#include "host/desktop/PreviewScene.h"
#include "host/desktop/TracingAudioEngine.h"
#include "host/desktop/TracingHostBridge.h"

namespace {
// Frame times are sums of float steps; an event or output due at T must not slip a frame for rounding.
constexpr double TIME_TOLERANCE = 1e-6;

// Names the scene in the trace by its first child; empty for no scene or one without children.
std::string firstLayerClass(const ve::Scene* scene) {
    if (scene == nullptr || scene->getChildren().empty()) return {};
    return scene->getChildren().front()->getClassName();
}
} // namespace

HostSession::HostSession(Options options) : _options(std::move(options)) {}

HostSession::~HostSession() {
    // A session that never got as far as installing has no globals to restore, and its saved back
    // ends are still null.
    if (!_launched) return;
    ve::Director* director = ve::Director::getInstance();
    // The scene tree goes first: leaving nodes may still stop sounds or call the host through the tracers.
    director->reset();
    // This callback and the observer below capture the session, so neither may outlast it.
    director->setSceneChangedCallback(nullptr);
    GameScene::roomBuiltObserver = nullptr;
    _app.reset();
    // The tracers are destroyed with the members, after this body, so the globals must point away
    // from them by then.
    ve::AudioEngine::setInstance(_previousAudio);
    ve::HostBridge::setInstance(_previousHost);
    if (_logObserver >= 0) ve::log::removeObserver(_logObserver);
}

// Keeps the reason and returns false, so that a caller can report and leave in one statement.
bool HostSession::fail(const std::string& error) {
    _error = error;
    return false;
}

ve::Size HostSession::windowSize() const {
    return _options.size.value_or(ve::Size(ve::View::DEFAULT_WIDTH, ve::View::DEFAULT_HEIGHT));
}

bool HostSession::launch() {
    if (_launched) return fail("the session was already launched");
    // Everything named on the command line is checked before anything is installed.
    std::string error;
    if (!checkOptionFiles(_options, error)) return fail(error);
    std::vector<std::string> warnings;
    if (!_options.script.empty() && !loadScript(_options.script, _script, error, &warnings)) return fail(error);
    for (const std::string& warning : warnings) std::cerr << "velmora: warning: " << warning << '\n';
    if (!_options.settings.empty() && !applyHostSettingsFile(_options.settings, error)) return fail(error);
    if (!_options.trace.empty() && !_trace.open(_options.trace))
        return fail("cannot write the trace '" + _options.trace + "'");
    // Outputs due in the same frame are written in list order: the dumps first, then the
    // screenshots.
    for (const TimedFile& file : _options.dumps) _outputs.push_back({file, false, false});
    for (const TimedFile& file : _options.screenshots) _outputs.push_back({file, true, false});
    // Set before the first observer or back end goes in: from here on the destructor undoes the
    // installation, even if a later step of the launch fails.
    _launched = true;

    ve::Director* director = ve::Director::getInstance();
    if (_trace.isOpen()) {
        // The clock is read at each call rather than copied, so trace events carry the simulated
        // time of their moment.
        _trace.setClock([this] { return _time; });
        _logObserver = ve::log::addObserver([this](const std::string& tag, const std::string& text) {
            _trace.event("log", {{"tag", tag}, {"text", text}});
        });
        director->setSceneChangedCallback(
            [this](ve::Scene* scene) { _trace.event("scene", {{"layer", firstLayerClass(scene)}}); });
        GameScene::roomBuiltObserver = [this](int house) { _trace.event("room", {{"house", house}}); };
    }

    std::vector<std::string> folders = _options.assets;
    folders.push_back(ve::FileUtils::builtinAssetFolder());
    ve::FileUtils::getInstance().setSearchPaths(folders);

    // Remembered before anything is replaced, both as the fallback for a back end that was not set
    // and for the destructor to put back.
    _previousAudio = ve::AudioEngine::getInstance();
    _previousHost = ve::HostBridge::getInstance();
    ve::AudioEngine* audio = _audio ? _audio : _previousAudio;
    ve::HostBridge* host = _host ? _host : _previousHost;
    if (_trace.isOpen()) {
        // The tracers wrap whichever back ends were chosen above, so the game calls through them
        // without knowing.
        _tracingAudio = std::make_unique<TracingAudioEngine>(*audio, _trace);
        _tracingHost = std::make_unique<TracingHostBridge>(*host, _trace);
        audio = _tracingAudio.get();
        host = _tracingHost.get();
    }
    ve::AudioEngine::setInstance(audio);
    ve::HostBridge::setInstance(host);

    // A preview has no application object. _app stays null, and going to the background or back
    // then works on the director alone.
    if (!_options.preview.empty()) {
        director->setView(ve::View::createWithSize(VIEW_TITLE, windowSize()));
        // Seeded before the scene is made, so that random draws during its making repeat from run
        // to run.
        if (_options.seed) ve::Random::seed(*_options.seed);
        ve::Scene* scene = createPreviewScene(_options.preview);
        if (scene == nullptr) return fail("cannot load the scene file '" + _options.preview + "'");
        director->runWithScene(scene);
        return true;
    }

    // What the native start-up hook does on a device: one line, then the application object.
    ve::log::debug("main", "loading Velmora Tales");
    _app = std::make_unique<AppDelegate>();
    _app->initGLContextAttrs();
    director->setView(ve::View::createWithSize(VIEW_TITLE, windowSize()));
    _app->setFixedSeed(_options.seed);
    if (!_app->applicationDidFinishLaunching()) return fail("the game did not start");
    return true;
}

// With the clock at 0.9999995 an event for 1.0 is due, as 1.0 is below 1.0000005; at 0.9833 it
// waits another frame.
bool HostSession::due(double at) const { return at <= _time + TIME_TOLERANCE; }

void HostSession::advance(float dt) {
    if (!_launched) return;
    // Events are judged by the time before the step and outputs by the time after it. With frames
    // of 1/60 s, an event at 0 comes before the first step, while a dump at 0 shows the scene
    // after that step.
    deliverDueEvents();
    ve::Director::getInstance()->stepFrame(dt);
    _time += dt;
    writeDueOutputs();
    // The trace stays failed once it has failed, so the flag keeps it from being counted again
    // every frame.
    if (_trace.failed() && !_traceFailureCounted) {
        _traceFailureCounted = true;
        ++_failures;
        _error = "cannot write the trace '" + _options.trace + "': the file took only part of it";
    }
}

bool HostSession::finished() const {
    // Without a limit in the options, only the game's own request ends the run.
    if (_options.seconds && due(*_options.seconds)) return true;
    return ve::Director::getInstance()->isEndRequested();
}

void HostSession::deliverDueEvents() {
    // File order rules: a later line waits for the lines above it even if its own time has come.
    while (_nextEvent < _script.size() && due(_script[_nextEvent].time)) deliver(_script[_nextEvent++]);
}

void HostSession::deliver(const ScriptEvent& event) {
    using Phase = ve::EventDispatcher::TouchPhase;
    // The first finger takes the mouse's way in a window; the others have no pointer to follow there and
    // go straight to the game, as a touch screen's second finger does.
    auto scripted = [this, &event](Phase phase) {
        if (scriptedTouch && event.finger == 0) scriptedTouch(phase, event.point);
        else touch(phase, event.point, event.finger);
    };
    switch (event.kind) {
    case ScriptEvent::Kind::DOWN: scripted(Phase::BEGAN); break;
    case ScriptEvent::Kind::MOVE: scripted(Phase::MOVED); break;
    case ScriptEvent::Kind::UP: scripted(Phase::ENDED); break;
    case ScriptEvent::Kind::KEY_BACK: backKey(); break;
    case ScriptEvent::Kind::PAUSE: enterBackground(); break;
    case ScriptEvent::Kind::RESUME: enterForeground(); break;
    }
}

void HostSession::enterBackground() {
    ve::Director* director = ve::Director::getInstance();
    // A finger on the glass is lost when the application leaves, as on a device.
    director->getEventDispatcher()->cancelAllTouches();
    if (_app) _app->applicationDidEnterBackground();
    else director->stopAnimation();
}

void HostSession::enterForeground() {
    if (_app) _app->applicationWillEnterForeground();
    else ve::Director::getInstance()->startAnimation();
}

void HostSession::touch(ve::EventDispatcher::TouchPhase phase, const ve::Vec2& point, int finger) {
    ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, finger, point);
}

void HostSession::backKey() {
    ve::EventDispatcher* dispatcher = ve::Director::getInstance()->getEventDispatcher();
    // Press and release go out in the same call, with no frame between them.
    dispatcher->dispatchKey(ve::KeyCode::KEY_BACK, true);
    dispatcher->dispatchKey(ve::KeyCode::KEY_BACK, false);
}

std::size_t HostSession::pendingOutputs() const {
    std::size_t pending = 0;
    // Failed and skipped outputs count as done, so they are not pending.
    for (const Output& output : _outputs) pending += output.done ? 0 : 1;
    return pending;
}

void HostSession::writeDueOutputs() {
    for (Output& output : _outputs) {
        if (output.done || !due(output.file.time)) continue;
        // Marked before the attempt, so an output that fails is counted once and not tried again
        // in the next frame.
        output.done = true;
        bool written = false;
        if (!output.screenshot) {
            written = writeDump(output.file.path);
        } else if (screenshotWriter) {
            written = screenshotWriter(output.file.path);
        } else {
            ve::log::debug("host", "screenshot '" + output.file.path + "' skipped: no renderer in this run");
            // A skipped screenshot is logged but is not a failure.
            continue;
        }
        if (!written) {
            ++_failures;
            _error = "cannot write '" + output.file.path + "'";
            ve::log::debug("host", _error);
        }
    }
}

bool HostSession::writeDump(const std::string& path) {
    const ve::Size win = windowSize();
    const ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    // Shown like the trace's times: 1 rather than 1.0000000521540642.
    const double time = std::round(_time * 1e6) / 1e6;
    std::string json;
    if (scene != nullptr) {
        json = ve::NodeDump::dumpToJson(scene, time, win.width, win.height);
    } else {
        // With no running scene the file is still valid JSON, with the time, the window and a null
        // root.
        nlohmann::ordered_json empty = {{"t", time}, {"window", {{"w", win.width}, {"h", win.height}}},
                                        {"root", nullptr}};
        json = empty.dump();
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << json << '\n';
    // The result covers opening, writing and flushing, as a stream that failed at any of them
    // stays failed.
    return bool(file.flush());
}
