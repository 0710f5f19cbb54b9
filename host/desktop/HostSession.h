// One run of the game on the desktop, with or without a window: it installs the back ends (wrapped by
// the trace when one is asked for), the asset folders, the view and the application, then advances the
// game frame by frame, delivering the script's events before each frame and writing the dumps and
// screenshots after it. The windowed host feeds it real time and real input; the headless loop feeds it
// frames of 1/60 s. Simulated time runs on while the application is in the background, as a device's
// clock does, even though the director draws and updates nothing then.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "host/desktop/Options.h"
#include "host/desktop/Script.h"
#include "host/desktop/Trace.h"

namespace ve {
class AudioEngine;
class HostBridge;
}
class AppDelegate;
class TracingAudioEngine;
class TracingHostBridge;

class HostSession {
public:
    explicit HostSession(Options options);
    // Ends the run: drops the scene tree, restores the previous back ends, closes the trace.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Back ends to run on, set before launch (not owned; they must outlive the session). Without them the
    // run uses the ones installed when it launches (a silent audio engine, a host with no methods).
    void setAudioEngine(ve::AudioEngine* engine) { _audio = engine; }
    void setHostBridge(ve::HostBridge* bridge) { _host = bridge; }
    // Writes the drawn frame as a PNG at the path; the window host fills it. Unset, screenshots are skipped
    // with a log line.
    std::function<bool(const std::string& path)> screenshotWriter;
    // Where the script's touches go; the window host sends them the way of its mouse. Unset, they go
    // straight to the game.
    std::function<void(ve::EventDispatcher::TouchPhase, const ve::Vec2&)> scriptedTouch;

    // Reads the settings and the script, opens the trace, installs everything and launches the game (or
    // the preview). False with error() set when something named on the command line cannot be used.
    bool launch();
    // One frame of dt seconds: due script events, the director's frame step, then due dumps and shots.
    void advance(float dt);

    double time() const { return _time; }
    // The --seconds are up, or the game asked to end.
    bool finished() const;
    void enterBackground();
    void enterForeground();
    // A touch of one finger (0 the first; the mouse is finger 0).
    void touch(ve::EventDispatcher::TouchPhase phase, const ve::Vec2& point, int finger = 0);
    // The device's back key, pressed and released.
    void backKey();

    const Options& options() const { return _options; }
    ve::Size windowSize() const;
    // Why launch failed, or the last dump, screenshot or trace that could not be written.
    const std::string& error() const { return _error; }
    // Dumps, screenshots and the trace that failed to be written so far.
    int failures() const { return _failures; }
    // Dumps and screenshots whose time has not come yet.
    std::size_t pendingOutputs() const;
    AppDelegate* application() const { return _app.get(); }

    static constexpr const char* VIEW_TITLE = "Velmora Tales";

private:
    struct Output {
        TimedFile file;
        bool screenshot = false;
        bool done = false;
    };

    bool fail(const std::string& error);
    void deliverDueEvents();
    void deliver(const ScriptEvent& event);
    void writeDueOutputs();
    bool writeDump(const std::string& path);
    bool due(double at) const;

    Options _options;
    std::string _error;
    int _failures = 0;
    double _time = 0;
    bool _launched = false;

    Trace _trace;
    bool _traceFailureCounted = false;
    int _logObserver = -1;
    std::vector<ScriptEvent> _script;
    std::size_t _nextEvent = 0;
    std::vector<Output> _outputs;

    ve::AudioEngine* _audio = nullptr;
    ve::HostBridge* _host = nullptr;
    ve::AudioEngine* _previousAudio = nullptr;
    ve::HostBridge* _previousHost = nullptr;
    std::unique_ptr<TracingAudioEngine> _tracingAudio;
    std::unique_ptr<TracingHostBridge> _tracingHost;
    std::unique_ptr<AppDelegate> _app;
};
