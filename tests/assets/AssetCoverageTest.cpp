// The generated pack holds every picture, sound, scene file, skeleton, particle list and node name the
// game's code asks for; and the check itself finds what a pack lacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "AssetCoverage.h"

namespace fs = std::filesystem;
using namespace coverage;

namespace {

// Both this folder and the source folder come from macros set by the build.
const fs::path PACK = fs::path(VELMORA_BUILD_DIR) / "assets";

// Indents each line by two spaces, for use in failure messages.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

// The place is ignored; a use with this rule and name anywhere in the set is enough.
bool hasUse(const std::set<Use>& uses, const std::string& rule, const std::string& name) {
    for (const Use& u : uses)
        if (u.rule == rule && u.name == name) return true;
    return false;
}

// A copy of the generated pack's files (not the build's own files that share its folder).
fs::path copyPack(const std::string& label) {
    // The process id in the name keeps test processes running side by side apart.
    const fs::path dir = fs::temp_directory_path() / ("velmora-pack-" + label + "-" + std::to_string(::getpid()));
    // Leftovers have to go first, because copy_file fails when its target already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream in(PACK / "pack-index.json");
    const nlohmann::json index = nlohmann::json::parse(in);
    // The manifest decides what is copied: each entry of "files" gives one file name.
    for (const auto& f : index.at("files")) fs::copy_file(PACK / f.at("file").get<std::string>(), dir / f.at("file").get<std::string>());
    // readPack needs the manifest too, for the declared series and the run-time node names.
    fs::copy_file(PACK / "pack-index.json", dir / "pack-index.json");
    return dir;
}

} // namespace

TEST(AssetCoverage, EveryNameTheGameUsesIsInThePack) {
    const std::vector<SourceFile> sources = readSources(fs::path(VELMORA_SOURCE_DIR) / "game");
    // Without this check a wrong source path would give no uses, hence nothing missing, and the
    // test would pass without testing anything.
    ASSERT_FALSE(sources.empty());
    const std::set<Use> uses = extractUses(sources);
    const PackContents pack = readPack(PACK);
    // Tells a pack that was not generated apart from one that lacks some names, which would
    // otherwise show up as a long list.
    ASSERT_TRUE(pack.files.count("pack-index.json")) << "no generated pack in " << PACK;
    const std::vector<std::string> missing = findMissing(uses, pack);
    EXPECT_TRUE(missing.empty()) << missing.size() << " names the code uses are missing from the pack:\n" << joined(missing);
}

TEST(AssetCoverage, ExtractionRulesFindTheNamesInCode) {
    struct Case {
        const char* code;
        const char* rule;
        const char* name;
    };
    // Each row is a snippet, the rule that should fire and the name it should give. The nested
    // getNodeFromParent call appears twice because both its literals must be found.
    const Case cases[] = {
        {R"(auto s = ve::Sprite::create("loading.png");)", "file", "loading.png"},
        {R"(sound->playEffect("buttonup.mp3");)", "file", "buttonup.mp3"},
        {R"(_guide = ve::Sprite::create("tap it.png");)", "file", "tap it.png"},
        {R"(load(GameOther::getPlatformPlist("shachong"));)", "file", "shachong_android.plist"},
        {R"(SkeletonAnimation::createWithJsonFile(std::string("lazhu") + ".json", "lazhu.atlas");)", "skeleton", "lazhu"},
        {R"(auto fox = createSkeleton("xuanzeyemian", ve::Vec2(384, 512), true);)", "skeleton", "xuanzeyemian"},
        {R"(ui->getChildByName("page"))", "node", "page"},
        {R"(ui->getChildByName<ve::Sprite*>("weidianji"))", "node", "weidianji"},
        {R"(GameReaderManager::getNodeFromParent(getNodeFromParent(p, "gongju"), "tiwenji"))", "node", "tiwenji"},
        {R"(GameReaderManager::getNodeFromParent(getNodeFromParent(p, "gongju"), "tiwenji"))", "node", "gongju"},
        {R"(if (name == "jiaota_yueqi") {})", "room name", "jiaota_yueqi"},
        {R"(fox->addAnimation(7, "xiaokanshi", false);)", "animation", "xiaokanshi"},
        {R"(fox->findSlot("toubu");)", "slot", "toubu"},
        {R"(format("shimu%d_dongwu", i + 1);)", "numbered", "shimu%d_dongwu"},
        {R"(insect->setName("bug");)", "named by code", "bug"},
    };
    for (const Case& c : cases) {
        // Other uses drawn from the same snippet are allowed: the "lazhu" row also yields
        // "lazhu.atlas" as a file.
        const std::set<Use> uses = extractUses({{"case.cpp", c.code}});
        EXPECT_TRUE(hasUse(uses, c.rule, c.name)) << c.rule << " \"" << c.name << "\" not found in: " << c.code;
    }

    // Comments, includes, log lines, bare extensions and name fragments name nothing.
    const std::set<Use> none = extractUses({{"case.cpp", R"(#include "game/app/GameScene.h"
        // ve::Sprite::create("old.png");
        /* getChildByName("gone") */
        ve::log::debug("main", "cannot load this one.png either");
        std::string file = base + ".png"; std::string n = "shutou" + s + "_dressup";
        auto f = format("%s.json", name); auto g = format("%d", k);)"}});
    // These two formats are still collected as numbered uses; findMissing passes over them because
    // nothing is left once placeholder and extension are removed.
    for (const Use& u : none)
        EXPECT_TRUE(u.rule == "numbered" && (u.name == "%s.json" || u.name == "%d")) << u.rule << " " << u.name;
}

TEST(AssetCoverage, ThePackLackingAnEntryIsReported) {
    // Code that names one thing of each kind the pack has.
    const std::set<Use> uses = extractUses({{"room.cpp", R"(
        ve::Sprite::create("loading.png");
        GameOther::getPlatformPlist("chunfengji");
        createSkeleton("xiaoxuehu", pos, true);
        root->getChildByName("quyu_wanghou");
        fox->setAnimation(0, "zoulu", true);
        format("hair%d_dressup.png", k + 1);
        format("shimu%d_dongwu", i);
        format("weird%d_dongwu.png", i);)"}});
    const fs::path dir = copyPack("cut");
    // The baseline: with the full pack, just the undeclared pattern is reported, so any further
    // message below comes from the cuts.
    EXPECT_EQ(findMissing(uses, readPack(dir)),
              std::vector<std::string>{"room.cpp:9: pattern \"weird%d_dongwu.png\" is not declared by the manifest"});

    // Take away one file of each kind, one node of a scene file and one picture of a series.
    for (const char* f : {"loading.png", "chunfengji_android.plist", "xiaoxuehu.atlas", "hair7_dressup.png"}) fs::remove(dir / f);
    {
        std::ifstream in(dir / "select.csb");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file is closed before the same path is opened for writing.
        in.close();
        // 14 is the length of the name with its two quotes. Searching with the quotes avoids a hit
        // inside a longer name, and if the name is absent, replace throws and the test fails.
        text.replace(text.find("\"quyu_wanghou\""), 14, "\"quyu_renamed\"");
        std::ofstream(dir / "select.csb") << text;
    }
    const std::vector<std::string> missing = findMissing(uses, readPack(dir));
    // Only the .atlas half of the skeleton was removed, so its .json must not be reported.
    for (const std::string expected : {"room.cpp:2: file \"loading.png\" is not in the pack",
                                       "room.cpp:3: file \"chunfengji_android.plist\" is not in the pack",
                                       "room.cpp:4: skeleton file \"xiaoxuehu.atlas\" is not in the pack",
                                       "room.cpp:5: node \"quyu_wanghou\" is in no scene file",
                                       "room.cpp:7: \"hair7_dressup.png\" of the pattern \"hair%d_dressup.png\" is not in the pack"})
        EXPECT_NE(std::find(missing.begin(), missing.end(), expected), missing.end()) << expected << "\nreported:\n" << joined(missing);
    // Five messages for the five cuts, plus the undeclared pattern from the baseline.
    EXPECT_EQ(missing.size(), 6u) << joined(missing);
    fs::remove_all(dir);
}
