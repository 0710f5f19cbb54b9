// The placeholder pack as the player sees it at the reference window size: the game is played to the
// room selection, a room's interlude card and the photo panel, and the node boxes of each screen's dump
// are checked for what would look wrong: a control under the host's banner strip, buttons on top of
// one another or of the photo, a title across the picture it belongs to, a name plate sticking out of
// its house. Left out: what a picture draws inside its own box.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

const std::string PROGRAM = VELMORA_BUILD_DIR "/host/desktop/velmora";
const std::string PACK = VELMORA_BUILD_DIR "/assets";
// The window and the host's banner strip along its top (120 of 1024 points).
constexpr float W = 768, H = 1024, BANNER_BOTTOM = 1024 - 120;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.x0 << ", " << b.y0 << ", " << b.x1 << ", " << b.y1 << "]";
}
bool inside(const Box& a, const Box& b) { return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1; }
bool apart(const Box& a, const Box& b) { return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0; }

// The first node in drawing order whose name, picture or class is `key`, searched under `root`.
const json* findNode(const json& root, const std::string& key) {
    if (root.value("name", "") == key || root.value("picture", "") == key || root.value("class", "") == key)
        return &root;
    if (!root.contains("children")) return nullptr;
    for (const json& child : root["children"])
        if (const json* found = findNode(child, key)) return found;
    return nullptr;
}

// "a/b": node b searched under node a.
std::optional<Box> boxOf(const json& dump, const std::string& path) {
    const json* node = &dump["root"];
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (!(node = findNode(*node, part))) return std::nullopt;
    const json& w = (*node)["world"];
    return Box{w[0].get<float>(), w[1].get<float>(), w[2].get<float>(), w[3].get<float>()};
}

// A skeleton file of the pack, and one of its bones by name (null when it has none).
json packSkeleton(const std::string& name) {
    std::ifstream in(PACK + "/" + name + ".json");
    return json::parse(in, nullptr, false);
}
json boneNamed(const json& skeleton, const std::string& name) {
    for (const json& b : skeleton["bones"])
        if (b["name"] == name) return b;
    return json();
}

class PlaceholderLayoutTest : public testing::Test {
protected:
    // One run of the program: start, the doctor's house, the card closed, the menu's photo button.
    static void SetUpTestSuite() {
        _dir = std::filesystem::temp_directory_path() / ("velmora-layout-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
        std::ofstream(_dir / "script") << "5.0 down 384 512\n5.1 up 384 512\n"
                                          "9.0 down 200 420\n9.1 up 200 420\n"
                                          "11.0 down 626 850\n11.1 up 626 850\n"
                                          "12.0 down 52 852\n12.1 up 52 852\n"
                                          "13.5 down 52 570\n13.6 up 52 570\n"
                                          "15.0 down 738 994\n15.1 up 738 994\n";
        const std::string d = _dir.string();
        const std::string command = "'" + PROGRAM + "' --headless --seed 7 --seconds 15.5 --pictures '" + d +
                                    "' --script '" + d + "/script' --dump 8:'" + d + "/selection.json' --dump 9.8:'" +
                                    d + "/interlude.json' --dump 14.5:'" + d + "/photo.json' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer{};
        while (pipe && std::fgets(buffer.data(), int(buffer.size()), pipe)) _output += buffer.data();
        _status = pipe ? pclose(pipe) : -1;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(_dir); }

    void SetUp() override { ASSERT_EQ(_status, 0) << _output; }

    static json dump(const std::string& name) {
        std::ifstream in(_dir / (name + ".json"));
        return json::parse(in, nullptr, false);
    }

    enum class Rule { INSIDE, APART, BELOW_BANNER };
    struct Case {
        std::string a;
        Rule rule;
        std::string b;  // none for BELOW_BANNER
    };
    static void check(const json& screen, const std::vector<Case>& cases) {
        ASSERT_FALSE(screen.is_discarded());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.a + " / " + (c.b.empty() ? "banner" : c.b));
            const auto a = boxOf(screen, c.a);
            ASSERT_TRUE(a) << "no node " << c.a;
            if (c.rule == Rule::BELOW_BANNER) {
                EXPECT_LE(a->y1, BANNER_BOTTOM) << *a;
                continue;
            }
            const auto b = boxOf(screen, c.b);
            ASSERT_TRUE(b) << "no node " << c.b;
            if (c.rule == Rule::INSIDE) EXPECT_TRUE(inside(*a, *b)) << *a << " is not inside " << *b;
            else EXPECT_TRUE(apart(*a, *b)) << *a << " overlaps " << *b;
        }
    }

    static inline std::filesystem::path _dir;
    static inline std::string _output;
    static inline int _status = -1;
};

TEST_F(PlaceholderLayoutTest, SelectionHousesWithTheirPlatesAndTheMenuKeepClearOfEachOtherAndTheBanner) {
    using R = Rule;
    std::vector<Case> cases = {{"anniu3.png", R::BELOW_BANNER, ""}};
    for (const std::string house : {"quyu_dressup", "quyu_wanghou", "quyu_liliaoshi", "quyu_yueqi", "quyu_dongwu"}) {
        cases.push_back({house, R::BELOW_BANNER, ""});
        cases.push_back({house, R::APART, "anniu3.png"});
        cases.push_back({house + "/" + house + "_name", R::INSIDE, house});
    }
    const std::pair<const char*, const char*> neighbours[] = {{"quyu_dressup", "quyu_wanghou"},
                                                              {"quyu_dressup", "quyu_liliaoshi"},
                                                              {"quyu_wanghou", "quyu_yueqi"},
                                                              {"quyu_liliaoshi", "quyu_yueqi"},
                                                              {"quyu_yueqi", "quyu_dongwu"}};
    for (const auto& [a, b] : neighbours) cases.push_back({a, R::APART, b});
    check(dump("selection"), cases);
}

// The sign is a part of the selection's animation, so its box comes from the skeleton: its bone's
// place from the window centre, its picture's size, widened by the most it sways.
TEST_F(PlaceholderLayoutTest, SelectionSignSwaysBelowTheBannerAndAboveTheHouses) {
    const json skeleton = packSkeleton("xuanzeyemian");
    ASSERT_FALSE(skeleton.is_discarded());
    const json bone = boneNamed(skeleton, "sign");
    ASSERT_FALSE(bone.is_null());
    const json& picture = skeleton["skins"]["default"]["sign"]["sign"];
    float sway = 0;
    for (const json& key : skeleton["animations"]["daiji"]["bones"]["sign"].value("rotate", json::array()))
        sway = std::max(sway, std::abs(key.value("angle", 0.f)));
    const float radians = sway * 3.14159265f / 180, w = picture["width"], h = picture["height"];
    const float halfH = 0.5f * (w * std::sin(radians) + h * std::cos(radians));
    const float cy = H / 2 + bone.value("y", 0.f);
    EXPECT_LE(cy + halfH, BANNER_BOTTOM) << "the sign's top under the banner";
    const json screen = dump("selection");
    for (const char* house : {"quyu_dressup", "quyu_wanghou"}) EXPECT_GE(cy - halfH, boxOf(screen, house)->y1) << house;
}

TEST_F(PlaceholderLayoutTest, InterludeCardsHoldTheirTitlesApartFromThePictureAndTheCloseButtonClearOfMenuAndBanner) {
    using R = Rule;
    std::vector<Case> cases = {{"chahao_chahua_velmora", R::BELOW_BANNER, ""},
                               {"chahao_chahua_velmora", R::APART, "anniu11.png"},
                               {"chahao_chahua_velmora", R::APART, "anniu3.png"},
                               {"chahao_chahua_velmora", R::INSIDE, "chahua1_velmora"}};
    for (int n = 1; n <= 5; ++n) {
        const std::string c = "chahua" + std::to_string(n) + "_velmora";
        const std::string t = c + "/chahua" + std::to_string(n) + "_title";
        const std::string f = c + "/chahua" + std::to_string(n) + "_tu";
        cases.insert(cases.end(), {{t, R::INSIDE, c}, {f, R::INSIDE, c}, {t, R::APART, f},
                                   {"chahao_chahua_velmora", R::APART, f}, {"chahao_chahua_velmora", R::APART, t}});
    }
    check(dump("interlude"), cases);
}

TEST_F(PlaceholderLayoutTest, PhotoPanelHoldsThePhotoOnItsCardWithTheButtonsBesideIt) {
    using R = Rule;
    check(dump("photo"), {{"PrintScreen/RenderTexture", R::INSIDE, "PrintScreen/print_white.png"},
                          {"PrintScreen/print_white.png", R::INSIDE, "PrintScreen/print_bg.png"},
                          {"PrintScreen/print_email.png", R::INSIDE, "PrintScreen/print_white.png"},
                          {"PrintScreen/print_photos.png", R::INSIDE, "PrintScreen/print_white.png"},
                          {"PrintScreen/print_close.png", R::INSIDE, "PrintScreen/print_bg.png"},
                          {"PrintScreen/print_email.png", R::APART, "PrintScreen/RenderTexture"},
                          {"PrintScreen/print_photos.png", R::APART, "PrintScreen/RenderTexture"},
                          {"PrintScreen/print_close.png", R::APART, "PrintScreen/RenderTexture"},
                          {"PrintScreen/print_email.png", R::APART, "PrintScreen/print_photos.png"}});
    // The background is stretched over exactly the window.
    const auto background = boxOf(dump("photo"), "PrintScreen/print_bg.png");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->x1 - background->x0, W);
    EXPECT_EQ(background->y1 - background->y0, H);
}


// The rooms at the reference size with their racks in: a rack's top, its pole and its list area keep
// clear of the back button, as do the drip stand's hook and bottle (their boxes count hidden or not),
// and the doctor's wall clock keeps clear of the menu button (the clock is a skeleton: its face bone's
// picture is placed from its node).
class RoomLayoutTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        _dir = std::filesystem::temp_directory_path() / ("velmora-room-layout-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
        // Start, a house, its card closed; then the dress-up room's hair button.
        const struct {
            const char* name;
            float x, y;
            const char* more;
        } runs[] = {{"dressup", 200, 690, "13.0 down 75 740\n13.1 up 75 740\n"}, {"doctor", 200, 420, ""}};
        for (const auto& run : runs) {
            const std::string d = _dir.string(), name = run.name;
            std::ofstream(_dir / (name + ".script")) << "5.0 down 384 512\n5.1 up 384 512\n9.0 down " << run.x << " "
                                                     << run.y << "\n9.1 up " << run.x << " " << run.y
                                                     << "\n11.0 down 626 850\n11.1 up 626 850\n"
                                                     << run.more;
            const std::string command = "'" + PROGRAM + "' --headless --seed 7 --seconds 14.6 --script '" + d + "/" + name +
                                        ".script' --dump 14.5:'" + d + "/" + name + ".json' 2>&1";
            FILE* pipe = popen(command.c_str(), "r");
            std::array<char, 4096> buffer{};
            while (pipe && std::fgets(buffer.data(), int(buffer.size()), pipe)) _output += buffer.data();
            _status = std::max(_status, pipe ? pclose(pipe) : -1);
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(_dir); }
    void SetUp() override { ASSERT_EQ(_status, 0) << _output; }
    static json dump(const std::string& name) {
        std::ifstream in(_dir / (name + ".json"));
        return json::parse(in, nullptr, false);
    }
    static void expectApart(const json& screen, const std::vector<std::pair<std::string, std::string>>& pairs) {
        ASSERT_FALSE(screen.is_discarded());
        for (const auto& [a, b] : pairs) {
            SCOPED_TRACE(a + " / " + b);
            const auto boxA = boxOf(screen, a), boxB = boxOf(screen, b);
            ASSERT_TRUE(boxA && boxB);
            EXPECT_TRUE(apart(*boxA, *boxB)) << *boxA << " overlaps " << *boxB;
        }
    }
    static inline std::filesystem::path _dir;
    static inline std::string _output;
    static inline int _status = 0;
};

TEST_F(RoomLayoutTest, RacksAndTheDripStandKeepClearOfTheBackButton) {
    expectApart(dump("dressup"), {{"jiazi_dressup", "anniu11.png"}, {"jiazi_gan_dressup", "anniu11.png"},
                                  {"quyu_dressup", "anniu11.png"}});
    expectApart(dump("doctor"), {{"guagou_liaolishi", "anniu11.png"}, {"diandiping_liaolishi", "anniu11.png"}});
}

TEST_F(RoomLayoutTest, TheWallClockKeepsClearOfTheMenuButton) {
    const json screen = dump("doctor");
    ASSERT_FALSE(screen.is_discarded());
    const json* clock = findNode(screen["root"], "SkeletonAnimation");
    ASSERT_NE(clock, nullptr);
    const json skeleton = packSkeleton("zhongbiao");
    ASSERT_FALSE(skeleton.is_discarded());
    const json face = boneNamed(skeleton, "face");
    const json& picture = skeleton["skins"]["default"]["face"]["face"];
    const float cx = (*clock)["x"].get<float>() + face.value("x", 0.f), cy = (*clock)["y"].get<float>() + face.value("y", 0.f);
    const float half = picture["width"].get<float>() / 2;
    const auto menu = boxOf(screen, "anniu3.png");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(apart(Box{cx - half, cy - half, cx + half, cy + half}, *menu)) << "clock at " << cx << ", " << cy;
}

} // namespace
