// Damaged scene files: the file and text entry points agree; a file that is not a scene gives no tree
// and one log line naming it; any tree given is one the engine can run, draw and dump as JSON.
// Wrong types in every field, extreme numbers, and nesting far deeper than any editor writes.
#include <nlohmann/json.hpp>

#include "engine/scene/NodeDump.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTest.h"
#include "fuzz/Samples.h"

namespace fuzz {
namespace {

using ve::Node;
using ve::SceneFileReader;

// Counts lines, not occurrences: each comparison adds 0 or 1, so a line holding the name twice
// still counts once.
std::size_t linesNaming(const std::vector<std::string>& lines, const std::string& name) {
    std::size_t n = 0;
    for (const auto& line : lines) n += line.find(name) != std::string::npos;
    return n;
}

// Writes the assets the sample scene refers to before each test, so that a reference fails to load
// only through the damage. The tests then put every text through loadRunAndDump.
class SceneFileFuzzTest : public FuzzTest {
public:
    void SetUp() override {
        FuzzTest::SetUp();
        writePicture("pic.png", 8, 6);
        writePicture("sheet.png", 16, 16);
        writeAsset("sheet.plist", sheetPlist(2));
        // A class made from its own JSON, as the engine's registered classes are.
        SceneFileReader::registerClass("gadget", [](const std::string& text) -> Node* {
            // With exceptions turned off, bad text parses to a discarded value, for which
            // is_object() is false, so it gives null just as a list or number does.
            auto j = nlohmann::json::parse(text, nullptr, false);
            return j.is_object() ? Node::create() : nullptr;
        });
    }

    // Whether a tree was given.
    bool loadRunAndDump(const std::string& bytes) {
        writeAsset("scene.csb", bytes);
        Node* fromFile = SceneFileReader::createNode("scene.csb");
        if (!fromFile) {
            EXPECT_EQ(linesNaming(_logs, "scene.csb"), 1u) << describe(_logs);
        } else {
            // Other lines are tolerated when a tree is given; only those containing "malformed"
            // contradict the success.
            EXPECT_EQ(linesNaming(_logs, "malformed"), 0u) << describe(_logs);
        }
        _logs.clear();
        Node* fromText = SceneFileReader::createNodeFromText(bytes, "inline text");
        EXPECT_EQ(fromText != nullptr, fromFile != nullptr);
        // The tree made from text serves only for this comparison; it is never added to the stage.
        if (!fromFile) return false;

        // The node must be in the running scene before the step for its updates to run. Dumping
        // last captures the state those updates left.
        stage()->addChild(fromFile);
        step(1);
        draw(stage());
        std::string dump = ve::NodeDump::nodeToJson(fromFile);
        EXPECT_FALSE(nlohmann::json::parse(dump, nullptr, false).is_discarded()) << dump.substr(0, 400);
        return true;
    }
};

TEST_F(SceneFileFuzzTest, DamagedFilesGiveNoTreeOrOneThatRunsAndDumps) {
    Mutator mutator(0x435342);
    const std::string sample = sceneJson();
    std::vector<Mutant> mutants = truncations(sample, 5);
    for (auto& m : mutator.damage(sample, 400)) mutants.push_back(std::move(m));
    for (auto& m : jsonSwaps(sample)) mutants.push_back(std::move(m));
    // Both damage() and pick() draw on the same generator, so swapping these steps or changing a
    // count changes which mutants a run gets.
    for (auto& m : mutator.pick(numberSwaps(sample), 200)) mutants.push_back(std::move(m));
    forEach(mutants, [&](const Mutant& m) { loadRunAndDump(m.bytes); });
}

TEST_F(SceneFileFuzzTest, DeepNestingAnywhereIsRefusedOrIgnored) {
    auto tree = [](int depth) {
        // For example, tree(1) gives {"root":{"name":"n","children":[{"name":"leaf"}]}}.
        return "{\"root\":" + nested("{\"name\":\"n\",\"children\":[", "]}", depth, "{\"name\":\"leaf\"}") + "}";
    };
    auto valueIn = [](const char* cls, const std::string& value) {
        return std::string("{\"root\":{\"children\":[{\"class\":\"") + cls + "\",\"name\":\"deep\",\"extra\":" + value +
               "}]}}";
    };
    const std::string deepList = nested("[", "]", 30000);
    // The innermost 1 keeps this valid JSON, since {"a":} is not; an empty list needs no such
    // filler.
    const std::string deepObject = nested("{\"a\":", "}", 30000, "1");
    struct Case {
        const char* name;
        std::string text;
        bool tree;
    };
    // The depths 60 and 30000 lie on either side of the limit without pinning it. The escapes case
    // is one flat string, showing that length alone is not taken for nesting.
    const Case cases[] = {
        {"children 60 deep", tree(60), true},
        {"children 30000 deep", tree(30000), false},
        {"a list 10 deep in a registered class", valueIn("gadget", nested("[", "]", 10)), true},
        {"a list 30000 deep in a plain node", valueIn("node", deepList), false},
        {"an object 30000 deep in a sprite", valueIn("sprite", deepObject), false},
        {"a list 30000 deep in a registered class", valueIn("gadget", deepList), false},
        {"an object 30000 deep in a registered class", valueIn("gadget", deepObject), false},
        {"a list 30000 deep as the root", "{\"root\":" + deepList + "}", false},
        {"brackets never closed", std::string(30000, '['), false},
        {"a text of 30000 escapes", "{\"root\":{\"name\":\"" + nested("\\u0001", "", 30000) + "\"}}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log lines, which the counts in loadRunAndDump rely on.
        begin(c.name);
        EXPECT_EQ(loadRunAndDump(c.text), c.tree);
        end();
    }
}

} // namespace
} // namespace fuzz
