// The desktop program: parses the command line, then plays the game in a window or headless.
#include <iostream>
#include <string>
#include <vector>

#include "host/desktop/DesktopHostBridge.h"
#include "host/desktop/FrameTiming.h"
#include "host/desktop/HeadlessRenderer.h"
#include "host/desktop/HostSession.h"
#include "host/desktop/Options.h"
#include "host/desktop/WindowHost.h"

namespace {

constexpr float HEADLESS_FRAME = 1.0f / 60;

int runHeadless(HostSession& session) {
    std::unique_ptr<HeadlessRenderer> renderer = installHeadlessRenderer(session);
    // The host answers as it does in a window (pictures go to the user's pictures folder); only its
    // on-screen cards have no screen to show on.
    DesktopHostBridge bridge;
    session.setHostBridge(&bridge);
    if (!session.launch()) {
        std::cerr << "velmora: " << session.error() << '\n';
        return 1;
    }
    if (session.options().frameTimes.empty() || !renderer->isValid()) {
        while (!session.finished()) session.advance(HEADLESS_FRAME);
    } else {
        FrameTiming timing;
        while (!session.finished()) timing.runFrame(session, *renderer, HEADLESS_FRAME);
        std::cerr << timing.summaryLine() << '\n';
        if (!timing.writeFile(session.options().frameTimes)) {
            std::cerr << "velmora: cannot write '" << session.options().frameTimes << "'\n";
            return 1;
        }
    }
    if (session.pendingOutputs() > 0)
        std::cerr << "velmora: " << session.pendingOutputs() << " dump(s) or screenshot(s) after the end of the run\n";
    if (session.failures() > 0) {
        std::cerr << "velmora: " << session.error() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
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
    HostSession session(options);
    return options.headless ? runHeadless(session) : runWindowed(session, options);
}
