// The headless program's end: with the dress-up card or the photo panel still on screen, ending the run
// calls the host bridge from the leaving nodes' exit handlers, and the bridge must still be there. Under
// the sanitizers a bridge gone first is a stack-use report and a failed exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ProgramOutput.h"

namespace fs = std::filesystem;

namespace {

TEST(HeadlessExitTest, RunEndsCleanlyWithTheCardOrThePanelOnScreen) {
    ASSERT_TRUE(fs::exists(support::velmoraProgram())) << "build the velmora program first";
    char pattern[] = "/tmp/velmora-exit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    // The title's button at 4.3 s, then the dress-up area of the selection at 6.5 s: its card drops in
    // and is still up when the run ends; leaving, it asks the host for an interstitial.
    const fs::path script = dir / "run.script";
    std::ofstream(script) << "4.3 down 384 512\n4.4 up 384 512\n6.5 down 200 690\n6.6 up 200 690\n";
    const support::ProgramOutput run = support::runVelmora("--headless --seed 1 --seconds 7.5 --trace '" +
                                                               (dir / "trace").string() + "' --pictures '" +
                                                               (dir / "pictures").string() + "' --script '" +
                                                               script.string() + "'",
                                                           support::Stream::ERR);
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(run.text.find("Sanitizer"), std::string::npos) << run.text;
    // The run did reach the card, so the exit had something to say to the host.
    std::ifstream trace(dir / "trace");
    const std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"ev\":\"room\",\"house\":1"), std::string::npos) << "the dress-up room was not built";
    fs::remove_all(dir);
}

} // namespace
