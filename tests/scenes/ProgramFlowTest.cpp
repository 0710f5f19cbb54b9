// The built program played through its command line: touch scripts in, trace and node dumps out. Each
// run finds where the next touch must go in the dump of the run before it, as a tool driving the game
// would.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

const std::string PROGRAM = VELMORA_BUILD_DIR "/host/desktop/velmora";

class ProgramFlowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(PROGRAM)) << "build the velmora program first: " << PROGRAM;
        _dir = std::filesystem::temp_directory_path() / ("velmora_program_flow_" + std::to_string(getpid()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::string path(const std::string& name) const { return (_dir / name).string(); }

    // Runs the program headless for `seconds` with the script; true when it exits with 0.
    bool run(const std::string& script, double seconds, const std::string& extra) {
        std::ofstream(path("script")) << script;
        const std::string command = "'" + PROGRAM + "' --headless --seed 3 --seconds " + std::to_string(seconds) +
                                    " --script '" + path("script") + "' --trace '" + path("trace") + "' " + extra +
                                    " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    nlohmann::json dump(const std::string& name) const {
        std::ifstream in(path(name));
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false);
    }

    std::vector<nlohmann::json> trace(const std::string& ev) const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path("trace"));
        std::string line;
        while (std::getline(in, line)) {
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            if (!parsed.is_discarded() && parsed.value("ev", "") == ev) lines.push_back(parsed);
        }
        return lines;
    }

    // The first node of the dump's tree that matches, depth first.
    static const nlohmann::json* findNode(const nlohmann::json& node,
                                          const std::function<bool(const nlohmann::json&)>& match) {
        if (match(node)) return &node;
        for (const auto& child : node["children"])
            if (const nlohmann::json* found = findNode(child, match)) return found;
        return nullptr;
    }
    static std::string centre(const nlohmann::json& node) {
        const auto& w = node["world"];
        return std::to_string((w[0].get<double>() + w[2].get<double>()) / 2) + " " +
               std::to_string((w[1].get<double>() + w[3].get<double>()) / 2);
    }

private:
    std::filesystem::path _dir;
};

TEST_F(ProgramFlowTest, ScriptOpensTheInstrumentRoomAndTheBackKeyReturnsOnceTheCardIsClosed) {
    // The start button sits at the window's centre once it has grown.
    const std::string start = "4.5 down 384 512\n4.55 up 384 512\n";
    ASSERT_TRUE(run(start, 6.6, "--dump 6.5:" + path("selection")));
    const nlohmann::json selection = dump("selection");
    const nlohmann::json* areas = findNode(selection["root"], [](const nlohmann::json& n) {
        return n["class"] == "SelectScene";
    });
    ASSERT_NE(areas, nullptr);
    // The selection's scene file: the node whose five children are the areas.
    const nlohmann::json* root = findNode(*areas, [](const nlohmann::json& n) { return n["children"].size() == 5; });
    ASSERT_NE(root, nullptr);
    const std::string music = "7 down " + centre(root->at("children")[3]) + "\n7.05 up " + centre(root->at("children")[3]) + "\n";

    ASSERT_TRUE(run(start + music, 8.1, "--dump 8:" + path("room")));
    const nlohmann::json room = dump("room");
    const nlohmann::json* close = findNode(room["root"], [](const nlohmann::json& n) {
        return n["name"] == "chahao_chahua_velmora";
    });
    ASSERT_NE(close, nullptr);
    const std::string closeTap = "8.2 down " + centre(*close) + "\n8.25 up " + centre(*close) + "\n";

    ASSERT_TRUE(run(start + music + "7.8 key back\n" + closeTap + "9.5 key back\n", 10.2,
                    "--dump 7.9:" + path("card") + " --dump 10.1:" + path("back")));
    std::vector<int> rooms;
    for (const auto& line : trace("room")) rooms.push_back(line["house"].get<int>());
    EXPECT_EQ(rooms, (std::vector<int>{4, 5, 4}));
    const auto built = trace("room");
    ASSERT_EQ(built.size(), 3u);
    EXPECT_NEAR(built[1]["t"].get<double>(), 7.2 + 1.0 / 60, 1.5 / 60);
    EXPECT_GT(built[2]["t"].get<double>(), 9.5);

    // While the card was up the game scene held the room's six layers, the card last.
    const nlohmann::json card = dump("card");
    const nlohmann::json* scene = findNode(card["root"], [](const nlohmann::json& n) { return n["class"] == "GameScene"; });
    ASSERT_NE(scene, nullptr);
    std::vector<std::pair<int, int>> layers;
    for (const auto& child : scene->at("children")) layers.emplace_back(child["tag"].get<int>(), child["z"].get<int>());
    EXPECT_EQ(layers, (std::vector<std::pair<int, int>>{
                          {1110, 0}, {1112, 1}, {1111, 2}, {1113, 10}, {1114, 11}, {200, 20}}));
    // Back in the selection: no card, the selection's mediator again.
    const nlohmann::json back = dump("back");
    EXPECT_EQ(findNode(back["root"], [](const nlohmann::json& n) { return n["tag"] == 200; }), nullptr);
    EXPECT_NE(findNode(back["root"], [](const nlohmann::json& n) { return n["class"] == "SelectScene"; }), nullptr);
}

} // namespace
