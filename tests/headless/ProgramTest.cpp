// The built program end to end, as tools and scripts call it.
#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "HeadlessFixture.h"

namespace {

const std::string PROGRAM = VELMORA_BUILD_DIR "/host/desktop/velmora";

struct Result {
    int status = -1;
    std::string out;
};

// Runs the program with a shell command line; standard output is captured, standard error dropped.
Result runProgram(const std::string& args) {
    Result result;
    FILE* pipe = popen(("'" + PROGRAM + "' " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class ProgramTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(PROGRAM)) << "build the velmora program first: " << PROGRAM;
    }
};

TEST_F(ProgramTest, HelpAndBadCommandLines) {
    const Result help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: velmora [options]", 0), 0u);
    EXPECT_EQ(runProgram("--frobnicate").status, 2);
    EXPECT_EQ(runProgram("--headless --size big").status, 2);
    EXPECT_EQ(runProgram("--headless --script '" + path("missing") + "'").status, 1);
}

TEST_F(ProgramTest, HeadlessRunWritesTraceAndDump) {
    const Result run = runProgram("--headless --size 640x960 --seconds 2 --assets '" + assetFolder() + "' --trace '" +
                                  path("t") + "' --dump '1:" + path("d") + "'");
    ASSERT_EQ(run.status, 0);
    const auto scenes = events(readTrace(path("t")), "scene");
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["layer"], "LogoMediator");
    EXPECT_EQ(scenes[0]["t"].get<double>(), 0.0);
    EXPECT_EQ(scenes[1]["layer"], "StartScene");
    EXPECT_NEAR(scenes[1]["t"].get<double>(), 1.5, FRAME + 1e-6);
    const auto splash = readJson(path("d"))["root"]["children"][0]["children"][0];
    EXPECT_EQ(splash["x"], 320);
    EXPECT_EQ(splash["y"], 480);
    EXPECT_EQ(splash["sx"], 1);
}

} // namespace
