// Damaged property lists: text and file readings agree, give a value or none, and a file that is not a
// property list costs one log line. Values of any shape convert without trouble.
#include "engine/io/PlistReader.h"
#include "engine/io/Value.h"
#include "fuzz/FuzzTest.h"
#include "fuzz/Samples.h"

namespace fuzz {
namespace {

using PlistFuzzTest = FuzzTest;

// Every conversion of every value, as readers of sheets and particles use them.
void touchAll(const ve::Value& v, int depth = 0) {
    // ASSERT_LT leaves only this call, which keeps the walk from going deeper here while the
    // callers carry on with the siblings.
    ASSERT_LT(depth, 200) << "nesting deeper than the reader allows";
    (void)v.asBool();
    (void)v.asInt();
    (void)v.asFloat();
    (void)v.asText();
    (void)v["frames"];
    // Both loops run on every value whatever its kind, so a text or a number is also asked for a
    // map and a vector.
    for (const auto& [key, item] : v.asMap()) touchAll(item, depth + 1);
    for (const auto& item : v.asVector()) touchAll(item, depth + 1);
}

// The lines are the fixture's live log and must be empty on entry. The count covers both readings
// together, so a refused list may cost one line in all, not one for each.
void expectSameFromTextAndFile(FuzzTest& t, const std::vector<std::string>& lines, const std::string& text) {
    auto fromText = ve::PlistReader::parse(text);
    if (fromText) touchAll(*fromText);
    t.writeAsset("list.plist", text);
    auto fromFile = ve::PlistReader::load("list.plist");
    EXPECT_EQ(bool(fromText), bool(fromFile));
    EXPECT_EQ(lines.size(), fromFile ? 0u : 1u) << describe(lines);
}

TEST_F(PlistFuzzTest, DamagedListsGiveAValueOrNoneWithOneLine) {
    Mutator mutator(0x706C6973);
    const std::pair<const char*, std::string> samples[] = {{"sheet", sheetPlist(2)},
                                                           {"particle", particlePlist("spark.png")}};
    for (const auto& [name, sample] : samples) {
        SCOPED_TRACE(name);
        std::vector<Mutant> mutants = truncations(sample, 11);
        for (auto& m : mutator.damage(sample, 600)) mutants.push_back(std::move(m));
        for (auto& m : plistSwaps(sample)) mutants.push_back(std::move(m));
        forEach(mutants, [&](const Mutant& m) { expectSameFromTextAndFile(*this, _logs, m.bytes); });
    }
}

TEST_F(PlistFuzzTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    struct Case {
        const char* name;
        std::string text;
        bool readable;
    };
    // Depths of 30 and 30000 stand on either side of what the reader accepts; at 15 bytes a level
    // the deepest arrays take 450000 bytes. An integer with stray letters is refused, but one that
    // is merely too large for int is read.
    const Case cases[] = {
        {"arrays 30 deep", head + nested("<array>", "</array>", 30) + "</plist>", true},
        {"dicts 30 deep", head + nested("<dict><key>k</key>", "</dict>", 30, "<true/>") + "</plist>", true},
        {"arrays 30000 deep", head + nested("<array>", "</array>", 30000) + "</plist>", false},
        {"dicts 30000 deep", head + nested("<dict><key>k</key>", "</dict>", 30000, "<true/>") + "</plist>", false},
        {"unknown elements 30000 deep", head + nested("<x>", "</x>", 30000) + "</plist>", false},
        {"arrays never closed", head + nested("<array>", "", 30000), false},
        {"a key with no value", head + "<dict><key>a</key></dict></plist>", false},
        {"a value with no key", head + "<dict><string>a</string></dict></plist>", false},
        {"no plist element", "<dict><key>a</key><true/></dict>", false},
        {"an empty plist", head + "</plist>", false},
        {"an integer that is not one", head + "<integer>12abc</integer></plist>", false},
        {"an integer beyond int", head + "<integer>99999999999999999999999</integer></plist>", true},
        {"a real that is not one", head + "<real>1.2.3</real></plist>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These cases do not go through forEach, so each is opened and closed by hand with begin
        // and end.
        begin(c.name);
        // The helper below checks only that both readings agree; this line fixes which answer they
        // must give. It is one more reading of the text, and it must not add to the lines the
        // helper counts.
        EXPECT_EQ(bool(ve::PlistReader::parse(c.text)), c.readable);
        expectSameFromTextAndFile(*this, _logs, c.text);
        end();
    }
}

} // namespace
} // namespace fuzz
