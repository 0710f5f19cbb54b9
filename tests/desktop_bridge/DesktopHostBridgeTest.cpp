// The desktop host bridge: its host methods, the picture folder and names, mail hand-off, and the
// in-window banner, interstitial card, leave prompt and notices.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/RecordingRenderer.h"
#include "game/services/ADManager.h"
#include "engine/io/PngCodec.h"
#include "host/desktop/DesktopHostBridge.h"

namespace fs = std::filesystem;

namespace {

// Calls the desktop bridge as the game does, by method name and signature, and checks the paths,
// notices, log lines, files and drawings that result. The fixture gives every test its own
// temporary folder and collects the log, and options() adds a fixed clock. The picture tests
// follow one path: ask for a name, write a picture there, then save or mail, which work on the
// name handed out last. The overlay tests show something, pass time with update(), tap with
// handleTouchBegan() and look at what drawOverlay() records.
const char* const STRING_SIGNATURE = "()Ljava/lang/String;";
// The clock returns this on each call, so all pictures of a test fall into the same second and
// need numbers to differ.
const std::time_t WINTER_MORNING = 1798013702;  // 2026-12-23 08:15:02 UTC

class DesktopHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // File names carry the local time, so the zone is fixed to get 08-15-02 on every machine;
        // tzset() makes the C library take up the change.
        setenv("TZ", "UTC", 1);
        tzset();
        // An array and not a pointer to a literal, because mkdtemp() writes the folder's final
        // name over the X's.
        char pattern[] = "/tmp/velmora-bridge-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _temp = pattern;
        // The observer writes into this fixture, so it must not outlive it; TearDown takes it off.
        _observer = ve::log::addObserver([this](const std::string&, const std::string& text) { _lines.push_back(text); });
    }
    void TearDown() override {
        ve::log::removeObserver(_observer);
        // The director is shared by the whole process: what one test does to it, such as asking
        // for the end of the program, must not reach the next.
        ve::Director::getInstance()->reset();
        fs::remove_all(_temp);
    }
    // Keeps the pictures under the temporary folder, so a test neither touches the user's own nor
    // leaves any behind.
    DesktopHostBridge::Options options(const std::string& root = "pics") {
        DesktopHostBridge::Options o;
        o.picturesRoot = (_temp / root).string();
        o.clock = [] { return WINTER_MORNING; };
        return o;
    }
    // Plays the game's part: asks for a path and writes a one-pixel picture there. An empty result
    // means that no path was given or the writing failed.
    static std::string takePicture(DesktopHostBridge& bridge) {
        auto path = bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
        if (!path) return {};
        const std::uint8_t rgba[4] = {255, 0, 0, 255};
        if (!ve::PngCodec::encodeToFile(rgba, 1, 1, *path)) return {};
        return *path;
    }
    // Looks for a part of any line collected so far. Tests that care about one step clear _lines
    // just before it.
    bool logged(const std::string& part) const {
        for (const auto& line : _lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path _temp;
    std::vector<std::string> _lines;
    int _observer = 0;
};

TEST_F(DesktopHostBridgeTest, AnswersTheHostMethodsAndNothingElse) {
    DesktopHostBridge bridge(options());
    const char* voidMethods[] = {"showBaiduBannerJNI", "hideBaiduBannerJNI", "showBaiduInterstitialAdJNI",
                                 "showRewardedAdJNI", "showMessage", "savePrintScreen", "sendEmailPrintScreen"};
    for (const char* method : voidMethods) {
        // In JNI notation "()V" is a method without arguments or result, and STRING_SIGNATURE one
        // that returns a string. Name, signature and kind of call all have to fit.
        EXPECT_TRUE(bridge.callStaticVoidMethod(method, "()V")) << method;
        EXPECT_FALSE(bridge.callStaticVoidMethod(method, STRING_SIGNATURE)) << method;
        EXPECT_FALSE(bridge.callStaticStringMethod(method, STRING_SIGNATURE)) << method;
    }
    EXPECT_TRUE(bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE).has_value());
    EXPECT_FALSE(bridge.callStaticStringMethod("getSDPictures", "()V").has_value());
    EXPECT_FALSE(bridge.callStaticVoidMethod("getSDPictures", STRING_SIGNATURE));
    // Near misses: a name two letters short and one in the wrong case are both refused.
    EXPECT_FALSE(bridge.callStaticVoidMethod("showRewardAdJNI", "()V"));
    EXPECT_FALSE(bridge.callStaticVoidMethod("showmessage", "()V"));
}

TEST_F(DesktopHostBridgeTest, PicturePathsAreNewFilesNamedByTimeInTheirOwnFolder) {
    DesktopHostBridge bridge(options());
    const fs::path folder = _temp / "pics" / "Velmora Tales";
    EXPECT_FALSE(fs::exists(folder)) << "nothing is made before a picture is asked for";

    std::string first = takePicture(bridge);
    EXPECT_EQ(first, (folder / "Velmora Tales 2026-12-23 08-15-02.png").string());
    EXPECT_TRUE(fs::is_directory(folder));
    // Same second: the existing file is not reused.
    EXPECT_EQ(takePicture(bridge), (folder / "Velmora Tales 2026-12-23 08-15-02 (2).png").string());
    // A path handed out but not yet written is not handed out twice.
    auto unwritten = bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
    // Nothing is written between these two requests, so the second gets a new name only if the
    // first is already reserved.
    auto next = bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
    EXPECT_EQ(*unwritten, (folder / "Velmora Tales 2026-12-23 08-15-02 (3).png").string());
    EXPECT_EQ(*next, (folder / "Velmora Tales 2026-12-23 08-15-02 (4).png").string());
    EXPECT_EQ(bridge.lastPicturePath(), *next);
    // The two pictures, and the two names taken by empty files that wait for theirs.
    std::size_t files = 0, empty = 0;
    // Walks the whole temporary folder, so a stray file outside the picture folder would be
    // counted too.
    for (const auto& entry : fs::recursive_directory_iterator(_temp)) {
        files += entry.is_regular_file();
        // The file test comes first, so that file_size() is not asked about a folder.
        empty += entry.is_regular_file() && entry.file_size() == 0;
    }
    EXPECT_EQ(files, 4u);
    EXPECT_EQ(empty, 2u);
}

TEST_F(DesktopHostBridgeTest, NoPathWhenThePictureFolderCannotBeMade) {
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // bridge tries to make a folder of that name.
    std::ofstream(_temp / "pics") << "a file where the folder should be";
    DesktopHostBridge bridge(options());
    EXPECT_FALSE(bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE).has_value());
    EXPECT_TRUE(logged("cannot make the picture folder"));
}

TEST_F(DesktopHostBridgeTest, DefaultPicturesFolderFollowsTheUserDirs) {
    const char* oldHome = std::getenv("HOME");
    // Copied because a later setenv() may invalidate what getenv() returned. The pointer itself
    // then only tells whether the variable was set.
    std::string savedHome = oldHome ? oldHome : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    std::string savedConfig = oldConfig ? oldConfig : "";
    fs::create_directories(_temp / ".config");
    // The entry holds a literal $HOME, which the bridge has to replace with the value set below.
    std::ofstream(_temp / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    setenv("HOME", _temp.c_str(), 1);
    // Without this variable the settings are looked for in $HOME/.config, where the file was just
    // written.
    unsetenv("XDG_CONFIG_HOME");

    // Default options, so the folder comes from the environment. Only its path is asked for and no
    // picture is taken.
    DesktopHostBridge bridge;
    EXPECT_EQ(bridge.pictureFolder(), (_temp / "Fotos" / "Velmora Tales").string());

    // Reached even when the check above fails, since EXPECT carries on, so later tests get the
    // real environment back.
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST_F(DesktopHostBridgeTest, SavingReportsWhereThePictureWent) {
    DesktopHostBridge bridge(options());
    // No name was asked for yet, which is told apart from a name whose picture never came, as
    // tried next.
    bridge.callStaticVoidMethod("savePrintScreen", "()V");
    EXPECT_EQ(bridge.notice(), "No picture was taken");

    // Reserves a name and leaves its file empty; saving must not report that as a picture.
    auto unwritten = bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
    bridge.callStaticVoidMethod("savePrintScreen", "()V");
    EXPECT_EQ(bridge.notice(), "The picture could not be saved");

    std::string path = takePicture(bridge);
    // Leaves only what the save itself logs, so the path found below comes from there.
    _lines.clear();
    bridge.callStaticVoidMethod("savePrintScreen", "()V");
    EXPECT_TRUE(logged(path));
    // The name of the picture that never came was given back, so this one takes it.
    EXPECT_NE(bridge.notice().find("Velmora Tales 2026-12-23 08-15-02.png"), std::string::npos) << bridge.notice();

    // Looks at both sides of the limit: 0.1 s before it the notice is still up, 0.1 s after it is
    // gone.
    bridge.update(DesktopHostBridge::NOTICE_SECONDS - 0.1f);
    EXPECT_FALSE(bridge.notice().empty());
    bridge.update(0.2f);
    EXPECT_TRUE(bridge.notice().empty());
}

TEST_F(DesktopHostBridgeTest, MailWithoutAMailProgramSaysSo) {
    auto o = options();
    o.mailProgram = "velmora-no-such-mailer";
    DesktopHostBridge bridge(o);
    takePicture(bridge);
    // The call still counts as answered. That the program is missing shows only in the log and the
    // notice.
    EXPECT_TRUE(bridge.callStaticVoidMethod("sendEmailPrintScreen", "()V"));
    EXPECT_TRUE(logged("velmora-no-such-mailer was not found"));
    EXPECT_NE(bridge.notice().find("No mail program found"), std::string::npos) << bridge.notice();
}

TEST_F(DesktopHostBridgeTest, MailHandsThePictureToTheMailProgramWithoutAShell) {
    // The folder name would run a command if the path ever passed through a shell.
    const std::string root = "pics $(touch injected); touch injected2";
    const fs::path mailer = _temp / "fake-mailer";
    const fs::path record = _temp / "mailer-arguments";
    // The script writes down each argument on its own line. It fills a .tmp file and renames it at
    // the end, so once the record exists it is complete and the loop below cannot read half of it.
    std::ofstream(mailer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                          << ".tmp'\nmv '" << record.string() << ".tmp' '" << record.string() << "'\n";
    fs::permissions(mailer, fs::perms::owner_all);
    auto o = options(root);
    o.mailProgram = mailer.string();
    DesktopHostBridge bridge(o);

    // Asked before any picture exists, so the mail program must not be started.
    bridge.callStaticVoidMethod("sendEmailPrintScreen", "()V");
    EXPECT_EQ(bridge.notice(), "No picture to send");

    std::string path = takePicture(bridge);
    bridge.callStaticVoidMethod("sendEmailPrintScreen", "()V");
    EXPECT_TRUE(logged("opening the mail program"));
    // The mail program runs as a process of its own, so the test waits for its record, for about 5
    // s at most.
    for (int i = 0; i < 500 && !fs::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        bridge.update(0.01f);  // reaps the finished child
    }
    ASSERT_TRUE(fs::exists(record));
    std::stringstream arguments;
    arguments << std::ifstream(record).rdbuf();
    // Exactly four arguments, with the path whole in spite of its spaces, its semicolon and the $(
    // ).
    EXPECT_EQ(arguments.str(), "--subject\nA picture from Velmora Tales\n--attach\n" + path + "\n");
    // A shell would have run the touch commands in its working directory, so that is checked as
    // well as the temporary folder.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(_temp / "injected2"));
    EXPECT_FALSE(fs::exists("injected2"));
}

TEST_F(DesktopHostBridgeTest, APictureWithoutANameIsNeitherSavedNorMailedAsTheOneBefore) {
    const fs::path mailer = _temp / "fake-mailer";
    const fs::path record = _temp / "mailed";
    // This program only leaves a mark, which is enough to tell whether it was started at all.
    std::ofstream(mailer) << "#!/bin/sh\ntouch '" << record.string() << "'\n";
    fs::permissions(mailer, fs::perms::owner_all);
    auto o = options();
    o.mailProgram = mailer.string();
    DesktopHostBridge bridge(o);
    // A good picture has to come first, so that there is an earlier one that could be saved or
    // mailed by mistake.
    const std::string earlier = takePicture(bridge);
    ASSERT_FALSE(earlier.empty());

    // The folder is gone and a file stands in its place: the next picture can have no name.
    fs::remove_all(_temp / "pics" / "Velmora Tales");
    std::ofstream(_temp / "pics" / "Velmora Tales") << "not a folder";
    EXPECT_FALSE(bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE).has_value());
    // The failed request also clears the last path. If it stayed, the save and the mail below
    // would work on the earlier picture.
    EXPECT_EQ(bridge.lastPicturePath(), "");
    _lines.clear();
    bridge.callStaticVoidMethod("savePrintScreen", "()V");
    // Not the notice for a bridge that was never asked: here a picture was wanted and failed.
    EXPECT_EQ(bridge.notice(), "The picture could not be saved");
    EXPECT_FALSE(logged("picture saved to"));
    bridge.callStaticVoidMethod("sendEmailPrintScreen", "()V");
    EXPECT_EQ(bridge.notice(), "No picture to send");
    bridge.update(0.5f);
    EXPECT_FALSE(fs::exists(record)) << "the earlier picture was mailed";
}

TEST_F(DesktopHostBridgeTest, WithoutAMailProgramTheRequestIsNotedAndNothingStarts) {
    // What a headless run asks for: no program, not even one on PATH that would answer to the name.
    const fs::path bin = _temp / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-email") << "#!/bin/sh\ntouch '" << (_temp / "mailed").string() << "'\n";
    fs::permissions(bin / "xdg-email", fs::perms::owner_all);
    // Copied before PATH is changed, because setenv() may invalidate the pointer.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front, so this xdg-email would be found before an installed one.
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    auto o = options();
    o.mailProgram.clear();
    DesktopHostBridge bridge(o);
    const std::string path = takePicture(bridge);
    EXPECT_TRUE(bridge.callStaticVoidMethod("sendEmailPrintScreen", "()V"));
    // Put back right after the call and before the checks, so nothing later in the process sees
    // the changed PATH.
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_TRUE(logged("mail stand-in"));
    EXPECT_TRUE(logged(path));
    // rfind() from position 0 can match only at the start, so this asks whether the notice begins
    // with the text.
    EXPECT_EQ(bridge.notice().rfind("Picture ready to send", 0), 0u) << bridge.notice();
    // Real time, not the bridge's: a program started by mistake would need a moment to leave its
    // mark.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    bridge.update(0.1f);
    EXPECT_FALSE(fs::exists(_temp / "mailed"));
}

TEST_F(DesktopHostBridgeTest, InterstitialClosesAfterThreeSecondsOrOnATap) {
    DesktopHostBridge bridge(options());
    EXPECT_FALSE(bridge.handleTouchBegan({100, 100})) << "nothing shown: the game gets the touch";

    bridge.callStaticVoidMethod("showBaiduInterstitialAdJNI", "()V");
    ASSERT_TRUE(bridge.isInterstitialShown());
    for (int frame = 0; frame < 170; ++frame) bridge.update(1.f / 60);  // 2.83 s
    EXPECT_TRUE(bridge.isInterstitialShown());
    // 182 frames in all make 3.03 s, just past the three seconds.
    for (int frame = 0; frame < 12; ++frame) bridge.update(1.f / 60);
    EXPECT_FALSE(bridge.isInterstitialShown());

    bridge.callStaticVoidMethod("showBaiduInterstitialAdJNI", "()V");
    bridge.update(2.5f);
    bridge.callStaticVoidMethod("showBaiduInterstitialAdJNI", "()V");  // a new card starts its own time
    // Five seconds since the first card but 2.5 since the second, so it is still up.
    bridge.update(2.5f);
    EXPECT_TRUE(bridge.isInterstitialShown());
    // The tap that closes the card is swallowed. The next one at the same place finds nothing
    // shown and goes to the game.
    EXPECT_TRUE(bridge.handleTouchBegan({5, 5}));
    EXPECT_FALSE(bridge.isInterstitialShown());
    EXPECT_FALSE(bridge.handleTouchBegan({5, 5}));
}

TEST_F(DesktopHostBridgeTest, RewardedAdvertisementIsTheCardAndItsKeyMakesOneReady) {
    DesktopHostBridge bridge(options());
    // This state is static and shared by the whole process, so the test sets its own start here
    // and clears it at the end.
    ADManager::setRewardCacheState(false, 3);
    // The game's request, as ADManager sends it, shows the full-window card for the rewarded kind.
    ve::HostBridge::setInstance(&bridge);
    ADManager::showRewardInterstial();
    // The instance points to a local object and has to be taken back before that goes out of
    // scope.
    ve::HostBridge::setInstance(nullptr);
    EXPECT_TRUE(bridge.isInterstitialShown());
    EXPECT_TRUE(bridge.isRewardedAdShown());
    ve::RecordingRenderer renderer;
    bridge.drawOverlay(renderer, {600, 800});
    ASSERT_FALSE(renderer.draws().empty());
    EXPECT_EQ(renderer.draws()[0].bounds(), ve::Rect(0, 0, 600, 800));
    EXPECT_TRUE(bridge.handleTouchBegan({5, 5}));
    // Showing a card sets its kind anew, so the rewarded mark must not stay from the one closed
    // before.
    bridge.callStaticVoidMethod("showBaiduInterstitialAdJNI", "()V");
    EXPECT_FALSE(bridge.isRewardedAdShown()) << "a plain advertisement is not the rewarded one";
    // A single update of the full length has to close the card; the time need not arrive in small
    // steps.
    bridge.update(DesktopHostBridge::INTERSTITIAL_SECONDS);
    EXPECT_FALSE(bridge.isInterstitialShown());

    // The key turns readiness on and off and says so; the count stays the settings' one.
    bridge.toggleRewardedAd();
    EXPECT_TRUE(ADManager::getCacheRewardState());
    EXPECT_EQ(ADManager::rewardCount, 3);
    EXPECT_EQ(bridge.notice(), "Rewarded advertisement ready");
    bridge.toggleRewardedAd();
    EXPECT_FALSE(ADManager::getCacheRewardState());
    EXPECT_EQ(bridge.notice(), "No rewarded advertisement");
    ADManager::setRewardCacheState(false, 0);
}

TEST_F(DesktopHostBridgeTest, LeavePromptIsModalAndItsYesEndsTheProgram) {
    DesktopHostBridge bridge(options());
    ve::RecordingRenderer renderer;
    // Drawing is the call that gives the bridge the window size, so it comes before the prompt's
    // rectangles are read and tapped.
    bridge.drawOverlay(renderer, {768, 1024});
    // Puts the card up under the prompt, so the first tap shows which of the two takes it.
    bridge.callStaticVoidMethod("showBaiduInterstitialAdJNI", "()V");
    bridge.callStaticVoidMethod("showMessage", "()V");
    ASSERT_TRUE(bridge.isLeavePromptShown());
    const ve::Rect yes = bridge.leavePromptYesRect(), no = bridge.leavePromptNoRect();
    // If the buttons overlapped, a tap in the middle of one might count for the other.
    ASSERT_FALSE(yes.intersectsRect(no));

    EXPECT_TRUE(bridge.handleTouchBegan({2, 2})) << "outside the dialog: swallowed, prompt stays";
    EXPECT_TRUE(bridge.isLeavePromptShown());
    EXPECT_TRUE(bridge.isInterstitialShown()) << "the prompt takes the tap before the card";

    EXPECT_TRUE(bridge.handleTouchBegan({no.getMidX(), no.getMidY()}));
    EXPECT_FALSE(bridge.isLeavePromptShown());
    // No only closes the prompt; the director must not have been asked to end.
    EXPECT_FALSE(ve::Director::getInstance()->isEndRequested());

    bridge.callStaticVoidMethod("showMessage", "()V");
    EXPECT_TRUE(bridge.handleTouchBegan({yes.getMidX(), yes.getMidY()}));
    EXPECT_FALSE(bridge.isLeavePromptShown());
    // Yes sends a request to the director and does not end the process itself, which lets the test
    // carry on and look.
    EXPECT_TRUE(ve::Director::getInstance()->isEndRequested());
}

TEST_F(DesktopHostBridgeTest, OverlayDrawsWhatIsShown) {
    DesktopHostBridge bridge(options());
    ve::RecordingRenderer renderer;
    const ve::Size window(600, 800);
    // Draws without a texture are the plain panels and those with one are labels. The renderer is
    // captured by reference, so each call sees its present contents.
    auto solid = [&] {
        std::vector<ve::Rect> rects;
        for (const auto& draw : renderer.draws())
            if (!draw.texture) rects.push_back(draw.bounds());
        return rects;
    };
    // Counts the labels that lie wholly inside the area; one that sticks out over an edge is not
    // counted.
    auto textInside = [&](const ve::Rect& area) {
        int n = 0;
        for (const auto& draw : renderer.draws()) {
            ve::Rect b = draw.bounds();
            n += draw.texture && b.getMinX() >= area.getMinX() && b.getMaxX() <= area.getMaxX() &&
                 b.getMinY() >= area.getMinY() && b.getMaxY() <= area.getMaxY();
        }
        return n;
    };

    bridge.drawOverlay(renderer, window);
    EXPECT_TRUE(renderer.draws().empty());

    bridge.callStaticVoidMethod("showBaiduBannerJNI", "()V");
    bridge.drawOverlay(renderer, window);
    // 800 × 120 / 1024 = 93.75, so the banner spans y 706.25 to 800 over the full width.
    const float bannerHeight = 800 * 120.f / 1024;
    ASSERT_EQ(solid().size(), 1u);
    EXPECT_EQ(solid()[0], ve::Rect(0, 800 - bannerHeight, 600, bannerHeight));
    EXPECT_EQ(textInside(solid()[0]), 1) << "the banner carries its placeholder label";

    // The renderer keeps adding to its list, so the banner's draws would otherwise be taken for
    // the card's.
    renderer.clear();
    bridge.callStaticVoidMethod("hideBaiduBannerJNI", "()V");
    bridge.callStaticVoidMethod("showBaiduInterstitialAdJNI", "()V");
    bridge.drawOverlay(renderer, window);
    // Stops the test on an empty list, before the next line reads its first element.
    ASSERT_FALSE(solid().empty());
    EXPECT_EQ(solid()[0], ve::Rect(0, 0, 600, 800)) << "the card covers the whole window";
    EXPECT_GE(textInside({0, 0, 600, 800}), 1);

    renderer.clear();
    // This tap closes the card, so that only the prompt is drawn next.
    bridge.handleTouchBegan({1, 1});
    bridge.callStaticVoidMethod("showMessage", "()V");
    bridge.drawOverlay(renderer, window);
    // Searches all panels, so the order of drawing does not matter, and compares edges with a
    // little room for rounding.
    auto drawn = [&](const ve::Rect& r) {
        auto rects = solid();
        return std::any_of(rects.begin(), rects.end(), [&](const ve::Rect& d) {
            return std::abs(d.getMinX() - r.getMinX()) < 0.01f && std::abs(d.getMaxX() - r.getMaxX()) < 0.01f &&
                   std::abs(d.getMinY() - r.getMinY()) < 0.01f && std::abs(d.getMaxY() - r.getMaxY()) < 0.01f;
        });
    };
    EXPECT_TRUE(drawn(bridge.leavePromptRect()));
    EXPECT_TRUE(drawn(bridge.leavePromptYesRect()));
    EXPECT_TRUE(drawn(bridge.leavePromptNoRect()));
    EXPECT_EQ(textInside(bridge.leavePromptYesRect()), 1);
    EXPECT_EQ(textInside(bridge.leavePromptNoRect()), 1);
    // The buttons lie inside the dialog, so their two labels are counted again here along with the
    // question.
    EXPECT_EQ(textInside(bridge.leavePromptRect()), 3) << "question, yes and no";
}

} // namespace
