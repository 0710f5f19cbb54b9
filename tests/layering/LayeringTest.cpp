// The layers of the source tree: game/app -> game/rooms -> game/mediator -> game/services, game/draw ->
// engine, with nothing including upward and the engine including nothing of the game; no include cycle
// between engine/ folders; no string literal in game/mediator/ that names a room's tool or picture.
// Each check fails on anything it finds, and names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <unistd.h>

#include "layering/IncludeGraph.h"

namespace layering {
namespace {

namespace fs = std::filesystem;

// The build has to define this macro as a string holding the root of the source tree.
const fs::path kRoot = VELMORA_SOURCE_DIR;

// The checks above pass on a tree they cannot read; this one does not.
TEST(Layering, ReadsTheSourceTree) {
    const std::vector<Include> includes = readIncludes(kRoot);
    // One known include from each of the two trees read, so losing either engine or game fails
    // here. If one of these files is moved or renamed, its pair has to follow.
    for (const Include& known : {Include{"engine/scene/Node.cpp", "engine/scene/Node.h"},
                                 Include{"game/mediator/GameMediator.cpp", "game/mediator/GameMediator.h"}})
        EXPECT_NE(std::find(includes.begin(), includes.end(), known), includes.end()) << known.from;
}

TEST(Layering, GameIncludesPointOneWay) {
    // ADD_FAILURE does not end the test, so one run lists every offending include; an empty list
    // passes.
    for (const Include& i : againstTheLayers(readIncludes(kRoot)))
        ADD_FAILURE() << "include against the layers: " << i.from << " -> " << i.to;
}

TEST(Layering, EngineFoldersIncludeEachOtherInNoCycle) {
    // Failures are counted by folder pair, not by loop: a loop through three folders gives three
    // failures.
    for (const FolderCycle& cycle : engineFolderCycles(readIncludes(kRoot))) {
        std::string includes;
        for (const Include& i : cycle.aToB) includes += "\n    " + i.from + " -> " + i.to;
        for (const Include& i : cycle.bToA) includes += "\n    " + i.from + " -> " + i.to;
        ADD_FAILURE() << "engine folders in a cycle: " << cycle.a << " <-> " << cycle.b
                      << " (its direct includes each way; a longer loop may have none)" << includes;
    }
}

TEST(Layering, MediatorNamesNoRoomsToolOrPicture) {
    for (const auto& [file, literals] : roomLiterals(kRoot, "game/mediator"))
        for (const std::string& literal : literals)
            ADD_FAILURE() << "room literal in " << file << ": \"" << literal << "\"";
}

// The reader itself, on a small tree written here, so the checks above cannot pass by reading nothing.
class TinyTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's tree.
        root = fs::temp_directory_path() / ("velmora_layering_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left. The folder itself
        // is made by the first write.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the reader opens it.
        std::ofstream(root / path) << text;
    }
    fs::path root;
};

TEST_F(TinyTree, FindsUpwardSidewaysAndEngineToGameIncludes) {
    // Services to mediator goes up from rank 1 to 2 and is reported; services to services is the
    // same layer and is not. The included headers need not exist, because the reader does not open
    // them.
    write("game/services/A.cpp", "#include \"game/mediator/B.h\"\n#include \"game/services/C.h\"\n");
    // The commented-out include of app would be an upward one, so its absence from the result
    // shows that comments are stripped.
    write("game/services/D.cpp", "// #include \"game/app/E.h\"\n#include \"game/draw/F.h\"\n");
    write("game/rooms/fox/G.cpp", "#include \"game/mediator/B.h\"\n#include \"game/app/H.h\"\n#include \"engine/core/I.h\"\n");
    // Spaces before and after the # are accepted, and the include in angle brackets is ignored.
    write("engine/scene/J.cpp", "  #  include \"game/services/C.h\"\n#include <vector>\n");
    const std::vector<Include> against = againstTheLayers(readIncludes(root));
    const std::set<Include> expected = {{"game/services/A.cpp", "game/mediator/B.h"},
                                        {"game/services/D.cpp", "game/draw/F.h"},
                                        {"game/rooms/fox/G.cpp", "game/app/H.h"},
                                        {"engine/scene/J.cpp", "game/services/C.h"}};
    EXPECT_EQ(std::set<Include>(against.begin(), against.end()), expected);
    // The set above hides duplicates; the count shows that each include was reported once.
    EXPECT_EQ(against.size(), 4u);
}

TEST_F(TinyTree, FindsDirectAndRoundaboutFolderCycles) {
    // The folders form the loop a -> b -> c -> a, with a side branch c -> d -> core that does not
    // lead back.
    write("engine/a/X.cpp", "#include \"engine/b/Y.h\"\n");
    write("engine/b/Y.h", "#include \"engine/c/Z.h\"\n");
    write("engine/c/Z.cpp", "#include \"engine/a/X.h\"\n#include \"engine/d/W.h\"\n");
    write("engine/d/W.cpp", "#include \"engine/core/V.h\"\n");
    std::set<std::pair<std::string, std::string>> found;
    for (const FolderCycle& cycle : engineFolderCycles(readIncludes(root))) found.insert({cycle.a, cycle.b});
    // Every pair within the loop is expected, a and c among them although a reaches c just through
    // b. The folders d and core are reachable but reach none of the three, so they form no pair.
    const std::set<std::pair<std::string, std::string>> expected = {
        {"engine/a", "engine/b"}, {"engine/a", "engine/c"}, {"engine/b", "engine/c"}};
    EXPECT_EQ(found, expected);
}

// The matches sit beside near misses: a room name in an include path, two in comments, and the
// plain literals "page" and "eye_shadow_box", whose underscores start no room suffix.
TEST_F(TinyTree, CountsRoomNamesOutsideCommentsAndIncludes) {
    write("game/mediator/K.cpp",
          "#include \"game/rooms/fox/L_dongwu.h\"\n"
          "// \"jiandao_dongwu\" in a comment\n"
          "const char* a = \"jiandao_dongwu\"; const char* b = \"page\";\n"
          "/* \"zhentou_liaolishi\" */ const char* c = \"naiping\", *d = \"shuzi_wanghou_dressup.png\";\n"
          "const char* e = \"eye_shadow_box\"; const char* f = \"say \\\"gu_yueqi\\\"\";\n");
    const auto found = roomLiterals(root, "game/mediator");
    ASSERT_EQ(found.size(), 1u);
    // Order of appearance in the file, which the vector comparison checks. The last entry keeps
    // its backslashes because the reader returns literals as written: the file holds say
    // \"gu_yueqi\" between its outer quotes.
    const std::vector<std::string> expected = {"jiandao_dongwu", "naiping", "shuzi_wanghou_dressup.png",
                                               "say \\\"gu_yueqi\\\""};
    EXPECT_EQ(found.begin()->second, expected);
}

} // namespace
} // namespace layering
