/*
 * Checks how the command line is turned into settings, entirely in this process and without
 * starting a session. Each test hands parseOptions an argument list without the program name, plus
 * an Options and an error string of its own. After a success it reads the filled fields; after a
 * refusal it compares the start of the error text. The help text is searched for the words a user
 * needs. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "host/desktop/Options.h"

namespace {

TEST(Options, ReadsTheWholeContract) {
    Options o;
    std::string error;
    // The repeated options, --assets and --dump, must collect their values in the order given
    // rather than keep the last one.
    ASSERT_TRUE(parseOptions({"--headless", "--size", "640x960", "--assets", "a", "--assets", "b", "--seconds", "2.5",
                              "--script", "s.txt", "--trace", "t.jsonl", "--dump", "1:d1.json", "--dump",
                              "0.5:dir/d2.json", "--screenshot", "3:c:/shot.png", "--seed", "4294967295",
                              "--preview", "select.csb", "--settings", "host.json", "--pictures", "out", "--verbose",
                              "--frame-times", "f.tsv", "--frame-pace"},
                             o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.size, ve::Size(640, 960));
    EXPECT_EQ(o.assets, (std::vector<std::string>{"a", "b"}));
    // 2.5 and 0.5 have exact binary forms, so comparing doubles with plain equality holds here; a
    // value such as 0.1 would deserve more care.
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.trace, "t.jsonl");
    // ASSERT rather than EXPECT: a short list must end the test before it is indexed.
    ASSERT_EQ(o.dumps.size(), 2u);
    EXPECT_EQ(o.dumps[1].time, 0.5);
    EXPECT_EQ(o.dumps[1].path, "dir/d2.json");
    ASSERT_EQ(o.screenshots.size(), 1u);
    // Only the first colon separates the time, so paths may hold colons.
    EXPECT_EQ(o.screenshots[0].path, "c:/shot.png");
    // The largest 32-bit unsigned value, 2^32 - 1; one more, 4294967296, is among the refused
    // arguments below.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.preview, "select.csb");
    EXPECT_EQ(o.settings, "host.json");
    EXPECT_EQ(o.pictures, "out");
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.frameTimes, "f.tsv");
    EXPECT_TRUE(o.framePace);
}

TEST(Options, DefaultsLeaveEverythingUnset) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({}, o, error));
    EXPECT_FALSE(o.headless);
    // Being optional, these fields keep "not given" apart from a real value such as seed 0.
    EXPECT_FALSE(o.size.has_value());
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_TRUE(o.dumps.empty());
    EXPECT_FALSE(o.framePace);
}

TEST(Options, RefusesBadArgumentsNamingThem) {
    const struct {
        std::vector<std::string> args;
        // Only the beginning of the expected message, up to the part that names the argument.
        const char* error;
    } cases[] = {
        {{"--window"}, "unknown option '--window'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "640"}, "--size '640'"},
        {{"--size", "0x960"}, "--size '0x960'"},
        {{"--size", "640x960x2"}, "--size '640x960x2'"},
        {{"--size", "-640x960"}, "--size '-640x960'"},
        {{"--seconds", "-1"}, "--seconds '-1'"},
        {{"--seconds", "inf"}, "--seconds 'inf'"},
        {{"--seconds", "2s"}, "--seconds '2s'"},
        {{"--dump", "d.json"}, "--dump 'd.json'"},
        {{"--dump", "1:"}, "--dump '1:'"},
        {{"--screenshot", "x:s.png"}, "--screenshot 'x:s.png'"},
        {{"--seed", "-3"}, "--seed '-3'"},
        {{"--seed", "4294967296"}, "--seed '4294967296'"},
        // Pacing frames that nothing measures is a mistake, not a choice.
        {{"--headless", "--frame-pace"}, "--frame-pace paces the frames --frame-times measures"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, o, error)) << c.args[0];
        // rfind with position 0 can match only at the start, so this is a prefix test: "--size
        // '640'" passes whatever explanation follows the closing quote.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(Options, HelpNamesEveryOption) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--help"}, o, error));
    EXPECT_TRUE(o.help);
    const std::string help = helpText();
    // This list is kept by hand, so a new option is checked only once it is added here. It also
    // holds pieces of the script syntax and the size limit, so rewording the help can fail the
    // test.
    for (const char* option : {"--headless", "--size", "--assets", "--seconds", "--script", "--trace", "--dump",
                               "--screenshot", "--seed", "--preview", "--settings", "--pictures", "--verbose",
                               "--frame-times", "--frame-pace", "key back", "pause", "resume", "Warnings", "Errors",
                               "-h, --help", "T down X Y [F]", "32 MiB"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    ASSERT_TRUE(parseOptions({"-h"}, o, error));
    EXPECT_TRUE(o.help);
}

} // namespace
