// The application object: the game's answer to the platform's life-cycle calls. It states the drawing
// surface it needs, starts the logo scene when launching has finished, and stops and restarts drawing
// and sound around the background. It keeps no game state; the host creates exactly one.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/director/Application.h"

class AppDelegate : public ve::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Red, green, blue and alpha 8 bits, depth 24, stencil 8.
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // For repeatable runs the host may fix the launch seed; otherwise the clock seeds the random engines.
    void setFixedSeed(std::optional<std::uint32_t> seed) { _fixedSeed = seed; }

    static constexpr const char* WINDOW_TITLE = "My Game";

private:
    std::optional<std::uint32_t> _fixedSeed;
};
