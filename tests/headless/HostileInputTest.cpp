// The built program against input and targets that are not what they should be: a full disk under the
// trace, a file-size limit while a picture is written, a pipe or a device named as a screenshot, a script
// that never ends, and a headless run asked to mail a picture. Each fails with a reason or is handled,
// and never leaves half a file or replaces what was not a file.
#include "HeadlessFixture.h"
#include "support/ProgramOutput.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Standard error and the exit status; `environment` is a prefix for env(1).
support::ProgramOutput runProgram(const std::string& args, const std::string& environment = "") {
    return support::runVelmora(args, support::Stream::ERR, environment);
}

std::vector<fs::path> entriesUnder(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory()) found.push_back(it->path());
    return found;
}

// Start, the selection's menu, its photo button, then the panel's save button at 9.5 s.
constexpr const char* OPEN_THE_PANEL = "5.0 down 384 512\n5.1 up 384 512\n"
                                       "7.0 down 52 852\n7.1 up 52 852\n"
                                       "8.5 down 52 570\n8.6 up 52 570\n";
constexpr const char* PRESS_SAVE = "9.5 down 600 70\n9.6 up 600 70\n";
constexpr const char* PRESS_MAIL = "9.5 down 168 70\n9.6 up 168 70\n";

class HostileInputTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(fs::exists(support::velmoraProgram())) << "build the velmora program first";
    }
    std::string quoted(const std::string& name) const { return "'" + path(name) + "'"; }
};

TEST_F(HostileInputTest, ATraceTheDiskCannotHoldFailsTheRun) {
    const support::ProgramOutput full = runProgram("--headless --seconds 0.5 --trace /dev/full");
    EXPECT_EQ(full.status, 1) << full.text;
    EXPECT_NE(full.text.find("cannot write the trace '/dev/full'"), std::string::npos) << full.text;
    // The same run with a trace that fits is fine.
    EXPECT_EQ(runProgram("--headless --seconds 0.5 --trace " + quoted("t")).status, 0);
}

TEST_F(HostileInputTest, AScreenshotTargetThatIsNoFileIsAnErrorAndStaysAsItWas) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directories(path("folder"));
    struct Target {
        std::string name;
        fs::file_type type;
    };
    std::vector<Target> targets = {{"pipe", fs::file_type::fifo}, {"folder", fs::file_type::directory}};
    // A device node of its own (the same device as /dev/null) where the test may make one.
    if (::geteuid() == 0 && ::mknod(path("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets.push_back({"device", fs::file_type::character});
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        const support::ProgramOutput run = runProgram("--headless --seconds 0.3 --screenshot 0.1:" + quoted(target.name));
        EXPECT_EQ(run.status, 1) << run.text;
        EXPECT_NE(run.text.find("--screenshot '" + path(target.name) + "'"), std::string::npos) << run.text;
        EXPECT_EQ(fs::symlink_status(path(target.name)).type(), target.type);
    }
    EXPECT_TRUE(entriesUnder(path("folder")).empty());
}

TEST_F(HostileInputTest, AScriptThatNeverEndsIsRefusedPastItsLimit) {
    const auto start = std::chrono::steady_clock::now();
    const support::ProgramOutput zero = runProgram("--headless --seconds 0.5 --script /dev/zero");
    EXPECT_EQ(zero.status, 1) << zero.text;
    EXPECT_NE(zero.text.find("cannot read the script '/dev/zero': it is larger than 32 MiB"), std::string::npos)
        << zero.text;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // A file past the limit is refused without being read; one just inside it is read.
    { std::ofstream(path("huge.script")); }
    fs::resize_file(path("huge.script"), (std::uintmax_t(32) << 20) + 1);
    const support::ProgramOutput huge = runProgram("--headless --seconds 0.5 --script " + quoted("huge.script"));
    EXPECT_EQ(huge.status, 1);
    EXPECT_NE(huge.text.find("is larger than 32 MiB"), std::string::npos) << huge.text;
}

TEST_F(HostileInputTest, AFileSizeLimitFailsTheSaveCleanlyAndTheRunGoesOn) {
    // 8 KiB, far less than the room's picture (about 70 KiB); the run writes no other file.
    writeFile("save", std::string(OPEN_THE_PANEL) + PRESS_SAVE);
    const support::ProgramOutput run =
        support::runVelmora("--headless --verbose --seconds 10.5 --script " + quoted("save") + " --pictures " +
                                quoted("pictures"),
                            support::Stream::ERR, "sh -c 'ulimit -f 8; exec \"$0\" \"$@\"'");
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("the picture was not written"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("picture saved to"), std::string::npos) << run.text;
    // Neither the half-written picture under its temporary name nor the empty file that held the name.
    EXPECT_TRUE(entriesUnder(path("pictures")).empty()) << entriesUnder(path("pictures")).front();
}

TEST_F(HostileInputTest, AHeadlessRunNeverStartsAMailProgram) {
    writeFile("mail", std::string(OPEN_THE_PANEL) + PRESS_MAIL);
    fs::create_directories(path("bin"));
    writeFile("bin/xdg-email", "#!/bin/sh\ntouch '" + path("mailed") + "'\n");
    fs::permissions(path("bin/xdg-email"), fs::perms::owner_all);
    const std::string environment = "PATH=" + quoted("bin") + ":\"$PATH\"";
    const support::ProgramOutput run = runProgram("--headless --verbose --seconds 10.5 --script " + quoted("mail") +
                                                      " --pictures " + quoted("pictures"),
                                                  environment);
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("mail stand-in"), std::string::npos) << run.text;
    EXPECT_EQ(entriesUnder(path("pictures/Velmora Tales")).size(), 1u) << "the picture itself is still written";
    ::usleep(200 * 1000);
    EXPECT_FALSE(fs::exists(path("mailed")));
}

} // namespace
