// The desktop program: parses the command line, then plays the game in a window or headless.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/OffscreenTarget.h"
#include "host/desktop/DesktopHostBridge.h"
#include "host/desktop/ExportFolder.h"
#include "host/desktop/FrameTiming.h"
#include "host/desktop/HeadlessRenderer.h"
#include "host/desktop/HostSession.h"
#include "host/desktop/Options.h"
#include "host/desktop/WindowHost.h"

namespace {

constexpr float HEADLESS_FRAME = 1.0f / 60;

// Memory the machine will not grant ends the run with a line that says so, wherever it was asked for
// (the picture decoder's threads included), instead of an uncaught exception's abort. Nothing is torn
// down after it: the state the failed allocation left is not to be trusted.
void outOfMemory() {
    static const char message[] = "velmora: out of memory; the run stops\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    std::_Exit(1);
}

// `hostFrame` runs after each frame with its length: the host's own clock (its notices' time on screen).
int runHeadlessFrames(HostSession& session, HeadlessRenderer& renderer, const std::function<void(float)>& hostFrame) {
    if (!session.launch()) {
        std::cerr << "velmora: " << session.error() << '\n';
        return 1;
    }
    if (session.options().frameTimes.empty() || !renderer.isValid()) {
        while (!session.finished()) {
            session.advance(HEADLESS_FRAME);
            hostFrame(HEADLESS_FRAME);
        }
    } else {
        FrameTiming timing;
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(double(HEADLESS_FRAME)));
        auto next = std::chrono::steady_clock::now();
        while (!session.finished()) {
            timing.runFrame(session, renderer, HEADLESS_FRAME);
            hostFrame(HEADLESS_FRAME);
            if (!session.options().framePace) continue;
            // A late frame moves the beat instead of running the next ones back to back.
            next = std::max(next + period, std::chrono::steady_clock::now());
            std::this_thread::sleep_until(next);
        }
        std::cerr << timing.summaryLine() << '\n';
        if (!timing.writeFile(session.options().frameTimes, session.options().frameCpu)) {
            std::cerr << "velmora: cannot write '" << session.options().frameTimes << "'\n";
            return 1;
        }
    }
    if (session.pendingOutputs() > 0)
        std::cerr << "velmora: warning: " << session.pendingOutputs() << " dump(s) or screenshot(s) after the end of the run\n";
    if (session.failures() > 0) {
        std::cerr << "velmora: " << session.error() << '\n';
        return 1;
    }
    return 0;
}

int runHeadless(const Options& options) {
    // Made in the order of use and gone in the reverse: ending the session runs the leaving nodes' exit
    // handlers, which still call the host bridge, so the bridge (and the pictures folder it writes to)
    // must outlive the session, and the renderer installed on the session goes before it.
    // The host answers as it does in a window, except that pictures go to a folder of the run's own
    // unless it names one; only the host's on-screen cards have no screen to show on.
    ExportFolder pictures(options, true);
    if (!pictures.isUsable()) {
        std::cerr << "velmora: " << pictures.error() << '\n';
        return 1;
    }
    DesktopHostBridge::Options hostOptions;
    hostOptions.picturesRoot = pictures.root();
    // Nobody is there to write a mail: the run's stand-in notes the request instead of opening a program.
    hostOptions.mailProgram.clear();
    DesktopHostBridge bridge(hostOptions);
    int status = 0;
    {
        HostSession session(options);
        session.setHostBridge(&bridge);
        std::unique_ptr<HeadlessRenderer> renderer = installHeadlessRenderer(session);
        if (!renderer->isValid() && (!options.screenshots.empty() || !options.frameTimes.empty())) {
            const ve::Size size = session.windowSize();
            std::cerr << "velmora: cannot draw a picture of " << size.width << "x" << size.height
                      << " points for the screenshots: the renderer draws up to " << ve::OffscreenTarget::MAX_SIDE
                      << " a side\n";
            return 1;
        }
        // A notice the host shows after a save or a mail is what the player sees of it: screenshots show it.
        renderer->overlay = [&bridge](ve::Renderer& drawTo, const ve::Size& size) { bridge.drawNotice(drawTo, size); };
        status = runHeadlessFrames(session, *renderer, [&bridge](float dt) { bridge.update(dt); });
    }
    if (const std::string note = pictures.finish(); !note.empty()) std::cerr << "velmora: " << note << '\n';
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write fails with its own error, which the writers report,
    // instead of the signal killing the run half-way through a picture.
    std::signal(SIGXFSZ, SIG_IGN);
    std::set_new_handler(outOfMemory);
    Options options;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "velmora: " << error << "\nTry 'velmora --help'.\n";
        return 2;
    }
    if (options.help) {
        std::cout << helpText();
        return 0;
    }
    ve::log::setStderrEnabled(options.verbose);
    if (options.headless) {
        if (!options.seconds)
            std::cerr << "velmora: no --seconds given: the run goes on until the game ends itself (Ctrl+C stops it)\n";
        return runHeadless(options);
    }
    HostSession session(options);
    return runWindowed(session, options);
}
