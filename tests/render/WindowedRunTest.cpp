// The windowed program on a virtual X display (skipped where there is no Xvfb): it opens its window,
// shows the splash, its screenshot is the window's frame with the host's overlays on it, scripted
// touches meet those overlays as clicks do, it prints nothing while all is well, and it ends cleanly
// when its run is over or when it is told to quit (SDL delivers SIGTERM as the same quit event as
// closing the window).
#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "engine/scene/Image.h"

using namespace rt;

namespace {

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

class WindowedRunTest : public RenderTest {
protected:
    static void SetUpTestSuite() {
        std::string xvfb = findOnPath("Xvfb");
        if (xvfb.empty()) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        // Xvfb picks a free display and writes its number to the descriptor it is given.
        _server = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"});
        ::close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        if (_server > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(fds[0], number, sizeof number - 1) > 0)
            _display = ":" + std::to_string(std::atoi(number));
        ::close(fds[0]);
    }
    static void TearDownTestSuite() {
        if (_server > 0) {
            ::kill(_server, SIGTERM);
            waitFor(_server, std::chrono::seconds(10));
        }
        _server = -1;
        _display.clear();
    }

    void SetUp() override {
        RenderTest::SetUp();
        if (_display.empty()) GTEST_SKIP() << "no virtual X display (Xvfb) here";
        _dir = std::filesystem::temp_directory_path() / ("velmora-window-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir / "assets");
        std::vector<std::uint8_t> rgba = paint(640, 960, blockColour);
        ve::Image splash;
        ASSERT_TRUE(splash.initWithRawData(rgba.data(), 640, 960));
        ASSERT_TRUE(splash.saveToFile((_dir / "assets" / "Default.png").string()));
    }
    void TearDown() override {
        if (!_dir.empty()) std::filesystem::remove_all(_dir);
        RenderTest::TearDown();
    }

    pid_t start(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath(), "--assets", (_dir / "assets").string()});
        // The display's drivers keep allocations of their own until exit; leaks are checked in-process.
        return spawn(args, {"DISPLAY=" + _display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                            "ASAN_OPTIONS=detect_leaks=0"});
    }
    std::string path(const std::string& name) const { return (_dir / name).string(); }

    static inline pid_t _server = -1;
    static inline std::string _display;
    std::filesystem::path _dir;
};

TEST_F(WindowedRunTest, ShowsTheSplashAndEndsWhenTheRunIsOver) {
    pid_t pid = start({"--seconds", "1.5", "--screenshot", "1:" + path("shot.png")});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitFor(pid, std::chrono::seconds(60)), std::optional<int>(0));
    Pixels p;
    ASSERT_TRUE(readPng(path("shot.png"), p));
    // The display is large enough for the window at its full 768 × 1024 points.
    ASSERT_EQ(p.width, 768);
    ASSERT_EQ(p.height, 1024);
    int checked = 0, wrong = 0;
    for (int y = 0; y < 1024; y += 3)
        for (int x = 0; x < 768; x += 3) {
            float px = (x + 0.5f - 384) / 1.2f + 320, py = (y + 0.5f - 512) / 1.2f + 480;
            if (!insideBlock(px, py, 3)) continue;
            ++checked;
            wrong += !near(p.at(x, y), blockColour(int(px), int(py)), 4);
        }
    EXPECT_GT(checked, 20000);
    EXPECT_EQ(wrong, 0) << "the window's frame shows the splash scaled by 1.2 about the centre";
}

TEST_F(WindowedRunTest, QuitEndsTheProgramCleanly) {
    pid_t pid = start({"--screenshot", "0.3:" + path("running.png")});
    ASSERT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(path("running.png")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(std::filesystem::exists(path("running.png"))) << "the window never ran";
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitFor(pid, std::chrono::seconds(20)), std::optional<int>(0));
}

// The host's leave prompt and banner are drawn by the window over the scene: a screenshot shows them, and
// a scripted touch meets the prompt first, as a click does (the prompt takes a tap beside its buttons,
// its "No" closes it), so the start button is reached only once the prompt has gone.
TEST_F(WindowedRunTest, ScreenshotsShowTheHostsOverlaysAndScriptedTouchesMeetThemFirst) {
    std::ofstream(path("script")) << "4.5 key back\n"
                                     "6.0 down 384 512\n6.1 up 384 512\n"
                                     "7.0 down 525 462\n7.1 up 525 462\n"
                                     "8.0 down 384 512\n8.1 up 384 512\n";
    pid_t pid = start({"--seconds", "11.5", "--script", path("script"), "--trace", path("trace"), "--screenshot",
                       "6.5:" + path("prompt.png"), "--screenshot", "11:" + path("selection.png")});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(waitFor(pid, std::chrono::seconds(60)), std::optional<int>(0));
    double gameSceneAt = -1;
    std::ifstream trace(path("trace"));
    for (std::string line; std::getline(trace, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (gameSceneAt < 0 && event.value("layer", "") == "GameScene") gameSceneAt = event.value("t", -1.0);
    }
    EXPECT_GE(gameSceneAt, 8.0) << "the tap at 6 went past the prompt to the start button";

    Pixels prompt, selection;
    ASSERT_TRUE(readPng(path("prompt.png"), prompt));
    ASSERT_TRUE(readPng(path("selection.png"), selection));
    ASSERT_EQ(prompt.width, 768);
    // The prompt's "Yes" button and its white dialog beside the question; the banner strip along the top.
    EXPECT_TRUE(near(prompt.atPoint(150, 440), ve::Color4B(70, 150, 90, 255), 4));
    EXPECT_TRUE(near(prompt.atPoint(100, 610), ve::Color4B(250, 250, 250, 255), 4));
    EXPECT_TRUE(near(selection.atPoint(20, 1010), ve::Color4B(36, 40, 52, 255), 24));
    EXPECT_TRUE(near(selection.atPoint(20, 910), ve::Color4B(36, 40, 52, 255), 24));
}

// A windowed run where all is well prints nothing but, where the sound device cannot be opened, the one
// line that says so: no debug lines, none of the display's or the sound library's own complaints.
TEST_F(WindowedRunTest, PrintsAtMostTheOneLineAboutTheSoundDevice) {
    const std::string command = "exec '" + programPath() + "' --assets '" + (_dir / "assets").string() +
                                "' --seconds 1 2>'" + path("err") + "'";
    pid_t pid = spawn({"/bin/sh", "-c", command}, {"DISPLAY=" + _display, "SDL_VIDEODRIVER=x11",
                                                   "SDL_AUDIODRIVER=alsa", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(waitFor(pid, std::chrono::seconds(60)), std::optional<int>(0));
    std::ifstream err(path("err"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_LE(lines.size(), 1u) << lines.front() << "\n" << lines.back();
    if (!lines.empty()) {
        EXPECT_EQ(lines[0].rfind("velmora: no sound device (", 0), 0u) << lines[0];
    }
}

} // namespace
