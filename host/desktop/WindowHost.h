// The windowed run of the program: an SDL2 window that draws the game, the mouse and the touch screen's
// fingers as fingers, Escape and Backspace as the back key, R for the stand-in rewarded advertisement, focus
// changes as background and foreground, and real audio.
// It is handed a session that has not been launched: start() installs its back ends and screenshot writer
// on the session and launches it; then each step() handles the events that came and advances the session
// by the real time since the last step, and draws. The desktop's run() calls step() whenever the next frame
// is due, waiting for window events in between; a browser calls step() from its own frame callback, as the
// page may not block.
#pragma once
#include <memory>

class DesktopHostBridge;
class HostSession;
struct Options;

class WindowHost {
public:
    // Opens the window and launches the session; none, with the exit status in `status`, when it cannot.
    // The host bridge is the desktop's unless another is given (not owned; it must outlive the session).
    static std::unique_ptr<WindowHost> start(HostSession& session, const Options& options, int& status,
                                             DesktopHostBridge* bridge = nullptr);
    // Closes the window; the session and the back ends stay.
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // One frame. False once the run has ended (the window closed, or the session finished).
    bool step();
    // Steps at the director's animation interval until the run ends.
    void run();
    // The program's exit status once the run has ended.
    int status() const;
    // Game fingers on the window now (the mouse's and the touch screen's).
    int fingersDown() const;
    // Every step advances the game by exactly this much instead of the time that passed (0: real time), so
    // a tool replaying timed touches meets the frames a headless run has.
    void setFixedFrameTime(float seconds);

private:
    struct State;
    explicit WindowHost(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

// start(), run(), status(): the whole windowed run.
int runWindowed(HostSession& session, const Options& options);
