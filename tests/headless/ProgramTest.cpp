// The built program end to end, as tools and scripts call it.
#include "HeadlessFixture.h"
#include "support/ProgramOutput.h"

namespace {

// Standard output and the exit status.
support::ProgramOutput runProgram(const std::string& args) { return support::runVelmora(args, support::Stream::OUT); }

class ProgramTest : public HeadlessTest {
protected:
    // A failed ASSERT_TRUE in SetUp is fatal, so GoogleTest skips the test body and a missing
    // program gives this one message instead of a string of wrong exit statuses.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(support::velmoraProgram())) << "build the velmora program first";
    }
};

TEST_F(ProgramTest, HelpAndBadCommandLines) {
    const support::ProgramOutput help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.text.rfind("Usage: velmora [options]", 0), 0u);
    // Status 2 marks a command line that cannot be understood; status 1 below is for well-formed
    // options whose script file cannot be read.
    EXPECT_EQ(runProgram("--frobnicate").status, 2);
    EXPECT_EQ(runProgram("--headless --size big").status, 2);
    EXPECT_EQ(runProgram("--headless --script '" + path("missing") + "'").status, 1);
}

TEST_F(ProgramTest, HeadlessRunWritesTraceAndDump) {
    const support::ProgramOutput run = runProgram("--headless --size 640x960 --seconds 2 --assets '" + assetFolder() + "' --trace '" +
                                  path("t") + "' --dump '1:" + path("d") + "'");
    ASSERT_EQ(run.status, 0);
    const auto scenes = events(readTrace(path("t")), "scene");
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["layer"], "LogoMediator");
    EXPECT_EQ(scenes[0]["t"].get<double>(), 0.0);
    EXPECT_EQ(scenes[1]["layer"], "StartScene");
    // The change of scene falls on a frame, so it may be one frame off 1.5; the extra 1e-6 allows
    // for rounding in the written time.
    EXPECT_NEAR(scenes[1]["t"].get<double>(), 1.5, FRAME + 1e-6);
    // The dump at 1 s comes before the change at 1.5 s, so the logo is still up and its first
    // child sits at the window's centre, 640/2 and 960/2.
    const auto splash = readJson(path("d"))["root"]["children"][0]["children"][0];
    EXPECT_EQ(splash["x"], 320);
    EXPECT_EQ(splash["y"], 480);
    EXPECT_EQ(splash["sx"], 1);
}

} // namespace
