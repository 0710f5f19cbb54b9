// The layers of the source tree: game/app -> game/rooms -> game/mediator -> game/services, game/draw ->
// engine, with nothing including upward and the engine including nothing of the game; no include cycle
// between engine/ folders; no string literal in game/mediator/ that names a room's tool or picture.
//
// What is not mended yet stands in the allow-lists below, each entry reported on every run. A new
// entry fails the test, and so does an allowed one that is gone (take it off the list: the test turns
// strict as each item is mended).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>

#include <unistd.h>

#include "layering/IncludeGraph.h"

namespace layering {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = VELMORA_SOURCE_DIR;

// Includes of game/ against its layers, not mended yet.
const std::set<Include> kAllowedAgainstTheLayers = {
};

// Pairs of engine/ folders that include each other (directly or round a longer loop), not mended yet.
const std::set<std::pair<std::string, std::string>> kAllowedEngineCycles = {
    {"engine/action", "engine/input"},
    {"engine/action", "engine/scene"},
    {"engine/input", "engine/scene"},
};

// Literals of game/mediator/ naming a room's tool or picture, per file, not moved out yet.
const std::map<std::string, int> kAllowedRoomLiterals = {
};

template <typename T>
void expectOnlyAllowed(const std::set<T>& found, const std::set<T>& allowed, const char* what,
                       const std::function<std::string(const T&)>& show) {
    for (const T& item : found) {
        if (allowed.count(item))
            std::cout << "[allowed] " << what << ": " << show(item) << "\n";
        else
            ADD_FAILURE() << what << ": " << show(item);
    }
    for (const T& item : allowed)
        EXPECT_TRUE(found.count(item)) << "mended, take it off the allow-list: " << what << ": " << show(item);
}

TEST(Layering, GameIncludesPointOneWay) {
    const std::vector<Include> against = againstTheLayers(readIncludes(kRoot));
    const std::set<Include> found(against.begin(), against.end());
    expectOnlyAllowed<Include>(found, kAllowedAgainstTheLayers, "include against the layers",
                               [](const Include& i) { return i.from + " -> " + i.to; });
}

TEST(Layering, EngineFoldersIncludeEachOtherInNoCycle) {
    std::set<std::pair<std::string, std::string>> found;
    for (const FolderCycle& cycle : engineFolderCycles(readIncludes(kRoot))) {
        found.insert({cycle.a, cycle.b});
        for (const Include& i : cycle.aToB) std::cout << "    " << i.from << " -> " << i.to << "\n";
        for (const Include& i : cycle.bToA) std::cout << "    " << i.from << " -> " << i.to << "\n";
    }
    expectOnlyAllowed<std::pair<std::string, std::string>>(
        found, kAllowedEngineCycles, "engine folders in a cycle",
        [](const std::pair<std::string, std::string>& p) { return p.first + " <-> " + p.second; });
}

TEST(Layering, MediatorNamesNoRoomsToolOrPicture) {
    int total = 0;
    std::set<std::pair<std::string, int>> found;
    for (const auto& [file, literals] : roomLiterals(kRoot, "game/mediator")) {
        total += int(literals.size());
        found.insert({file, int(literals.size())});
        for (const std::string& literal : literals) std::cout << "    " << file << ": \"" << literal << "\"\n";
    }
    std::cout << "room literals in game/mediator: " << total << "\n";
    const std::set<std::pair<std::string, int>> allowed(kAllowedRoomLiterals.begin(), kAllowedRoomLiterals.end());
    expectOnlyAllowed<std::pair<std::string, int>>(
        found, allowed, "room literals",
        [](const std::pair<std::string, int>& p) { return p.first + " x" + std::to_string(p.second); });
}

// The reader itself, on a small tree written here, so the checks above cannot pass by reading nothing.
class TinyTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmora_layering_" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    fs::path root;
};

TEST_F(TinyTree, FindsUpwardSidewaysAndEngineToGameIncludes) {
    write("game/services/A.cpp", "#include \"game/mediator/B.h\"\n#include \"game/services/C.h\"\n");
    write("game/services/D.cpp", "// #include \"game/app/E.h\"\n#include \"game/draw/F.h\"\n");
    write("game/rooms/fox/G.cpp", "#include \"game/mediator/B.h\"\n#include \"game/app/H.h\"\n#include \"engine/core/I.h\"\n");
    write("engine/scene/J.cpp", "  #  include \"game/services/C.h\"\n#include <vector>\n");
    const std::vector<Include> against = againstTheLayers(readIncludes(root));
    const std::set<Include> expected = {{"game/services/A.cpp", "game/mediator/B.h"},
                                        {"game/services/D.cpp", "game/draw/F.h"},
                                        {"game/rooms/fox/G.cpp", "game/app/H.h"},
                                        {"engine/scene/J.cpp", "game/services/C.h"}};
    EXPECT_EQ(std::set<Include>(against.begin(), against.end()), expected);
    EXPECT_EQ(against.size(), 4u);
}

TEST_F(TinyTree, FindsDirectAndRoundaboutFolderCycles) {
    write("engine/a/X.cpp", "#include \"engine/b/Y.h\"\n");
    write("engine/b/Y.h", "#include \"engine/c/Z.h\"\n");
    write("engine/c/Z.cpp", "#include \"engine/a/X.h\"\n#include \"engine/d/W.h\"\n");
    write("engine/d/W.cpp", "#include \"engine/core/V.h\"\n");
    std::set<std::pair<std::string, std::string>> found;
    for (const FolderCycle& cycle : engineFolderCycles(readIncludes(root))) found.insert({cycle.a, cycle.b});
    const std::set<std::pair<std::string, std::string>> expected = {
        {"engine/a", "engine/b"}, {"engine/a", "engine/c"}, {"engine/b", "engine/c"}};
    EXPECT_EQ(found, expected);
}

TEST_F(TinyTree, CountsRoomNamesOutsideCommentsAndIncludes) {
    write("game/mediator/K.cpp",
          "#include \"game/rooms/fox/L_dongwu.h\"\n"
          "// \"jiandao_dongwu\" in a comment\n"
          "const char* a = \"jiandao_dongwu\"; const char* b = \"page\";\n"
          "/* \"zhentou_liaolishi\" */ const char* c = \"naiping\", *d = \"shuzi_wanghou_dressup.png\";\n"
          "const char* e = \"eye_shadow_box\"; const char* f = \"say \\\"gu_yueqi\\\"\";\n");
    const auto found = roomLiterals(root, "game/mediator");
    ASSERT_EQ(found.size(), 1u);
    const std::vector<std::string> expected = {"jiandao_dongwu", "naiping", "shuzi_wanghou_dressup.png",
                                               "say \\\"gu_yueqi\\\""};
    EXPECT_EQ(found.begin()->second, expected);
}

} // namespace
} // namespace layering
