// Property lists: every value kind, and text that is not a property list.
#include "IoTest.h"
#include "engine/io/PlistReader.h"

namespace {

using ve::PlistReader;

// Turns property-list text into ve::Value trees with PlistReader and checks both the trees and the
// refusals. The parse tests work on inline text, while the load test goes through the IoTest
// fixture, which writes asset files and collects log lines in _logs. The last test builds Value
// objects directly and pins the conversions that a reader of such a tree can lean on when a field
// has another kind than expected.
TEST(PlistReaderTest, ReadsEveryKind) {
    auto v = PlistReader::parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>name</key><string>fire</string>
  <key>count</key><integer> 42 </integer>
  <key>big</key><integer>5000000000</integer>
  <key>rate</key><real>-0.25</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>blob</key><data>
    SGVs
    bG8=
  </data>
  <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
  <key>empty</key><string></string>
</dict></plist>)");
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->isMap());
    const ve::Value& d = *v;
    EXPECT_EQ(d["name"].asText(), "fire");
    EXPECT_EQ(d["count"].asInt(), 42);
    // The number is above the int maximum of 2147483647, so it is checked as a double, which holds
    // it exactly.
    EXPECT_DOUBLE_EQ(d["big"].asDouble(), 5e9);
    EXPECT_FLOAT_EQ(d["rate"].asFloat(), -0.25f);
    EXPECT_TRUE(d["on"].asBool());
    EXPECT_FALSE(d["off"].asBool());
    // Data stays as its base64 text and is not decoded. Only the white space goes, so the two
    // indented lines join into one string.
    EXPECT_EQ(d["blob"].asText(), "SGVsbG8=");
    ASSERT_EQ(d["list"].asVector().size(), 3u);
    EXPECT_EQ(d["list"].asVector()[1].asText(), "two");
    EXPECT_TRUE(d["list"].asVector()[2].isMap());
    EXPECT_TRUE(d["empty"].isText());
    // A missing key reads as a null value. The map is const here, so the lookup cannot insert an
    // entry either.
    EXPECT_TRUE(d["absent"].isNull());
}

TEST(PlistReaderTest, RefusesWhatIsNotAPropertyList) {
    // This text is balanced and uses known tags, so its depth of 5000 arrays is the only ground
    // for refusing it.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    const std::string cases[] = {
        "",
        "plain text",
        "<plist><dict><key>a</key><string>b</string>",    // truncated
        "<plist><dict><key>a</key></dict></plist>",        // key without value
        "<plist><dict><string>b</string></dict></plist>",  // value without key
        "<plist><integer>4x</integer></plist>",
        "<plist><real></real></plist>",
        "<plist><banana/></plist>",
        "<plist></plist>",
        "<dict><key>a</key><string>b</string></dict>",     // no plist root
        "<plist>" + deep + "</plist>",
        std::string("<plist>\0<dict/></plist>", 22),
    };
    // The message is cut to 60 characters because the deep case alone runs to tens of thousands.
    for (const std::string& text : cases) EXPECT_FALSE(PlistReader::parse(text)) << text.substr(0, 60);
}

using PlistLoadTest = IoTest;

TEST_F(PlistLoadTest, LoadingLogsOneLineForAMissingOrMalformedFile) {
    writeAsset("good.plist", "<plist><dict><key>k</key><integer>1</integer></dict></plist>");
    writeAsset("bad.plist", "<plist><dict><key>k</key>");
    EXPECT_EQ((*PlistReader::load("good.plist"))["k"].asInt(), 1);
    EXPECT_FALSE(PlistReader::load("bad.plist"));
    EXPECT_FALSE(PlistReader::load("none.plist"));
    // Two lines for three loads: the good file logs nothing, so index 0 belongs to the malformed
    // file and index 1 to the missing one.
    ASSERT_EQ(_logs.size(), 2u);
    EXPECT_NE(_logs[0].find("bad.plist"), std::string::npos);
    EXPECT_NE(_logs[1].find("none.plist"), std::string::npos);
}

TEST(ValueTest, KindsConvertToSensibleDefaults) {
    ve::Value text("2.5"), integer(3), real(0.1), yes(true), none;
    // Text is parsed as a number and then truncated, so "2.5" gives 2 as an int and 2.5 as a
    // float.
    EXPECT_EQ(text.asInt(), 2);
    EXPECT_FLOAT_EQ(text.asFloat(), 2.5f);
    EXPECT_EQ(integer.asText(), "3");
    EXPECT_EQ(real.asText(), "0.1");
    // Values too large for int stop at its maximum. A plain cast of 1e300 to int would be
    // undefined behaviour.
    EXPECT_EQ(ve::Value(1e300).asInt(), 2147483647);
    EXPECT_EQ(yes.asInt(), 1);
    EXPECT_EQ(yes.asText(), "true");
    EXPECT_TRUE(ve::Value("true").asBool());
    EXPECT_FALSE(ve::Value("0").asBool());
    EXPECT_EQ(none.asText(), "");
    EXPECT_TRUE(integer.asMap().empty());
    // Indexing a value that is not a map gives null instead of failing, so chained lookups need no
    // kind check at each level.
    EXPECT_TRUE(integer["key"].isNull());
    EXPECT_TRUE(integer.isNumber());
    EXPECT_FALSE(text.isNumber());
}

} // namespace
