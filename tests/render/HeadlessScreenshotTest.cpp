// The headless program's screenshots: the splash picture drawn at exactly the asked time, pixel for
// pixel at its own size and scaled by 1.2 about the centre in a 768 × 1024 window.
#include <cmath>
#include <filesystem>

#include "ProgramRun.h"
#include "engine/scene/Image.h"

using namespace rt;

namespace {

class HeadlessScreenshotTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        _dir = std::filesystem::temp_directory_path() / ("velmora-shot-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir / "assets");
        std::vector<std::uint8_t> rgba = paint(640, 960, blockColour);
        ve::Image splash;
        ASSERT_TRUE(splash.initWithRawData(rgba.data(), 640, 960));
        ASSERT_TRUE(splash.saveToFile((_dir / "assets" / "Default.png").string()));
    }
    void TearDown() override {
        std::filesystem::remove_all(_dir);
        RenderTest::TearDown();
    }
    // Runs the headless program for a screenshot at 1 s; the picture's pixels.
    Pixels shoot(const std::string& size) {
        std::string shot = (_dir / "s.png").string();
        pid_t pid = spawn({programPath(), "--headless", "--size", size, "--assets", (_dir / "assets").string(),
                           "--seconds", "1.2", "--screenshot", "1:" + shot});
        EXPECT_GT(pid, 0);
        EXPECT_EQ(waitFor(pid, std::chrono::seconds(60)), std::optional<int>(0));
        Pixels p;
        EXPECT_TRUE(readPng(shot, p)) << shot;
        return p;
    }
    std::filesystem::path _dir;
};

TEST_F(HeadlessScreenshotTest, SplashAtItsOwnSizeIsThePicture) {
    Pixels p = shoot("640x960");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 960);
    int wrong = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x) wrong += !(p.at(x, y) == blockColour(x, y));
    EXPECT_EQ(wrong, 0);
}

TEST_F(HeadlessScreenshotTest, SplashInTheReferenceWindowIsScaledAboutTheCentre) {
    Pixels p = shoot("768x1024");
    ASSERT_EQ(p.width, 768);
    ASSERT_EQ(p.height, 1024);
    // Window pixel (x, y) shows picture position ((x - 384) / 1.2 + 320, (y - 512) / 1.2 + 480).
    int checked = 0, wrong = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) {
            float px = (x + 0.5f - 384) / 1.2f + 320, py = (y + 0.5f - 512) / 1.2f + 480;
            if (!insideBlock(px, py, 2)) continue;
            ++checked;
            wrong += !near(p.at(x, y), blockColour(int(px), int(py)), 0);
        }
    EXPECT_GT(checked, 768 * 1024 / 2);
    EXPECT_EQ(wrong, 0);
}

} // namespace
