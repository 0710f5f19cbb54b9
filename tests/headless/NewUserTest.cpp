// The program as a new user meets it: what it says about bad input, a run without a display, how quiet
// a good run is, and where a headless run's saved pictures go.
#include <algorithm>

#include "HeadlessFixture.h"
#include <fstream>

#include "engine/io/PngCodec.h"
#include "host/desktop/Script.h"
#include "support/ProgramOutput.h"

namespace {

using support::Stream;

// Standard error and the exit status; `environment` is a prefix for env(1).
support::ProgramOutput runProgram(const std::string& args, const std::string& environment = "") {
    return support::runVelmora(args, Stream::ERR, environment);
}

std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    return files;
}

class NewUserTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(support::velmoraProgram())) << "build the velmora program first";
    }
    std::string quoted(const std::string& name) const { return "'" + path(name) + "'"; }
};

TEST_F(NewUserTest, BadInputFailsWithAReasonAndOutOfOrderScriptLinesWarn) {
    writeFile("file", "not a folder");
    writeFile("late", "0.3 down 1 1\n0.2 up 1 1\n0.4 down 2 2\n0.35 up 2 2\n");
    writeFile("cut.json", "{\n  \"rewardReady\": true,\n");
    const struct {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {"--assets " + quoted("missing"), 1, "--assets '" + path("missing") + "': no such folder"},
        {"--assets " + quoted("file"), 1, "--assets '" + path("file") + "': a file, not a folder"},
        {"--script " + quoted("assets"), 1, "the script '" + path("assets") + "' is a folder"},
        {"--pictures " + quoted("file"), 1, "--pictures '" + path("file") + "': a file, not a folder"},
        // Past the renderer's largest picture: the screenshot cannot be taken, so the run does not start.
        {"--size 20000x100 --screenshot 0:" + quoted("s.png"), 1, "cannot draw a picture of 20000x100"},
        {"--script " + quoted("late"), 0, "warning: script '" + path("late") + "' line 2: time 0.2 is before the time 0.3 of line 1"},
        {"--settings " + quoted("assets"), 1, "--settings '" + path("assets") + "': a folder, not a file"},
        // A file cut short: the parser's own reason, with its line.
        {"--settings " + quoted("cut.json"), 1, "parse error at line 3, column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const support::ProgramOutput result = runProgram("--headless --seconds 0.5 " + c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.text.find(c.says), std::string::npos) << result.text;
    }
    // One warning a line out of order, each naming its own line.
    const support::ProgramOutput late = runProgram("--headless --seconds 0.5 --script " + quoted("late"));
    EXPECT_NE(late.text.find("line 4: time 0.35 is before the time 0.4 of line 3"), std::string::npos) << late.text;
    EXPECT_FALSE(std::filesystem::exists(path("s.png")));
}

TEST(ScriptOrder, OnlyLinesBeforeTheLatestTimeAboveThemWarn) {
    const struct {
        const char* text;
        std::vector<std::string> warnings;
    } cases[] = {
        {"0 down 1 1\n0 move 2 2\n1 up 2 2\n", {}},
        {"2 pause\n# comment\n1 resume\n", {"line 3: time 1 is before the time 2 of line 1"}},
        // Against the latest time so far, not the line just above.
        {"3 pause\n1 resume\n2 pause\n", {"line 2: time 1 is before the time 3 of line 1",
                                          "line 3: time 2 is before the time 3 of line 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptEvent> events;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(parseScript(c.text, events, error, &warnings)) << error;
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_EQ(warnings[i].rfind(c.warnings[i] + " above it", 0), 0u) << warnings[i];
    }
}

TEST_F(NewUserTest, WithoutADisplayAWindowRunSaysSoAndFails) {
    // No display and no driver asked for: the video layer would fall back to one that shows nothing.
    const support::ProgramOutput result = runProgram("--seconds 0.5", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.text.find("no display to open a window on"), std::string::npos) << result.text;
    EXPECT_NE(result.text.find("--headless"), std::string::npos) << result.text;
}

TEST_F(NewUserTest, ADisplayThatIsNotThereIsNamed) {
    // A display named but with no server behind it: SDL would fall back to a driver that shows nothing.
    const support::ProgramOutput result = runProgram("--seconds 0.5", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:93");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.text.find("cannot open the display ':93'"), std::string::npos) << result.text;
    EXPECT_EQ(result.text.find("offscreen"), std::string::npos) << result.text;
}

TEST_F(NewUserTest, AHeadlessRunWithoutAnEndSaysSoInOneLine) {
    // The leave prompt's yes ends a game, and a headless run cannot press it: the run would go on for
    // ever, so it is stopped here after a moment.
    const support::ProgramOutput result = runProgram("--headless", "timeout -s INT 3");
    const std::string line = "velmora: no --seconds given: the run goes on until the game ends itself";
    EXPECT_EQ(result.text.rfind(line, 0), 0u) << result.text;
    EXPECT_EQ(std::count(result.text.begin(), result.text.end(), '\n'), 1) << result.text;
    EXPECT_EQ(runProgram("--headless --seconds 0.1").text, "");
}

TEST_F(NewUserTest, DebugLinesOnlyWhenAskedFor) {
    EXPECT_EQ(runProgram("--headless --seconds 2").text, "");
    const support::ProgramOutput verbose = runProgram("--headless --seconds 2 --verbose");
    EXPECT_EQ(verbose.status, 0);
    EXPECT_NE(verbose.text.find("loading Velmora Tales"), std::string::npos) << verbose.text;
}

// Start, the selection's menu, its photo button, the panel's save button, then the panel closed.
constexpr const char* SAVE_A_PICTURE = "5.0 down 384 512\n5.1 up 384 512\n"
                                       "7.0 down 52 852\n7.1 up 52 852\n"
                                       "8.5 down 52 570\n8.6 up 52 570\n"
                                       "9.5 down 600 70\n9.6 up 600 70\n"
                                       "10.5 down 738 994\n10.6 up 738 994\n";

TEST_F(NewUserTest, SavingAPictureShowsANoticeForAFewSeconds) {
    // The save press at 9.5 s reaches the host at 9.7 s; its notice stays four seconds, over the
    // bottom of the panel, and says where the picture went.
    writeFile("save", SAVE_A_PICTURE);
    std::string shots;
    for (const char* at : {"9.6", "10.0", "13.0", "14.5"}) shots += std::string(" --screenshot ") + at + ":" + quoted(std::string("at-") + at + ".png");
    const support::ProgramOutput run = runProgram("--headless --seconds 14.6 --script " + quoted("save") + " --pictures " +
                                                  quoted("pictures") + shots);
    ASSERT_EQ(run.status, 0) << run.text;
    auto noticeShown = [&](const char* at) {
        std::ifstream in(path(std::string("at-") + at + ".png"), std::ios::binary);
        const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        EXPECT_TRUE(ve::PngCodec::decode(png.data(), png.size(), rgba, width, height)) << at;
        if (width != 768 || height != 1024) return false;
        // A point inside the notice's box, left of any text (window points 38, 40), in rows top first.
        const std::uint8_t* pixel = rgba.data() + (std::size_t(1023 - 40) * 768 + 38) * 4;
        return int(pixel[0]) + pixel[1] + pixel[2] < 300;  // the dark box over light card: about 160
    };
    EXPECT_FALSE(noticeShown("9.6"));
    EXPECT_TRUE(noticeShown("10.0"));
    EXPECT_TRUE(noticeShown("13.0"));
    EXPECT_FALSE(noticeShown("14.5"));
}

TEST_F(NewUserTest, HeadlessPicturesGoToTheFolderTheRunNamesOrItsOwnTemporaryOne) {
    writeFile("save", SAVE_A_PICTURE);
    std::filesystem::create_directories(path("home"));
    std::filesystem::create_directories(path("tmp"));
    const std::string environment = "-u XDG_CONFIG_HOME HOME=" + quoted("home") + " TMPDIR=" + quoted("tmp");
    const std::string save = "--headless --seconds 11 --script " + quoted("save");

    const support::ProgramOutput own = runProgram(save, environment);
    ASSERT_EQ(own.status, 0) << own.text;
    const auto inTemporary = filesUnder(path("tmp"));
    ASSERT_EQ(inTemporary.size(), 1u) << "one saved picture in the run's own folder";
    EXPECT_EQ(inTemporary[0].extension(), ".png");
    EXPECT_EQ(inTemporary[0].parent_path().filename(), "Velmora Tales");
    const std::string folder = inTemporary[0].parent_path().parent_path().string();
    EXPECT_NE(own.text.find("pictures of this run are in '" + folder + "'"), std::string::npos) << own.text;
    EXPECT_TRUE(filesUnder(path("home")).empty()) << "nothing in the user's own pictures";

    std::filesystem::remove_all(path("tmp"));
    std::filesystem::create_directories(path("tmp"));
    const support::ProgramOutput named = runProgram(save + " --pictures " + quoted("mine"), environment);
    ASSERT_EQ(named.status, 0) << named.text;
    EXPECT_EQ(filesUnder(path("mine/Velmora Tales")).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(path("tmp"))) << "no temporary folder when the run names one";
    EXPECT_EQ(named.text, "");

    // A run that saves nothing leaves no folder behind.
    ASSERT_EQ(runProgram("--headless --seconds 1", environment).status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(path("tmp")));
    EXPECT_TRUE(filesUnder(path("home")).empty());
}

} // namespace
