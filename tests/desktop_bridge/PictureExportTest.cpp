// A picture from the photo panel to the desktop's pictures folder, the whole way: the name the bridge
// hands out, the PNG writer, what the bridge then reports, and the panel's next try. A full disk is a file
// size limit of the process (writes past it fail as they would on a full disk).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/host/HostBridge.h"
#include "engine/io/PngCodec.h"
#include "engine/render/RenderTexture.h"
#include "game/app/PrintScreenManager.h"
#include "host/desktop/DesktopHostBridge.h"

namespace fs = std::filesystem;

namespace {

const char* const STRING_SIGNATURE = "()Ljava/lang/String;";
const std::time_t WINTER_MORNING = 1798013702;  // 2026-12-23 08:15:02 UTC
const std::string FIRST_NAME = "Velmora Tales 2026-12-23 08-15-02.png";
const std::string SECOND_NAME = "Velmora Tales 2026-12-23 08-15-02 (2).png";

// Writes past this many bytes fail while it is alive.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

// Noise compresses badly, so the picture is some kilobytes whatever the compression level.
std::vector<std::uint8_t> noise(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : rgba) byte = std::uint8_t((state = state * 1103515245u + 12345u) >> 24);
    return rgba;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PictureExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        char pattern[] = "/tmp/velmora-export-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _temp = pattern;
        _folder = _temp / "pics" / DesktopHostBridge::PICTURE_FOLDER;
    }
    void TearDown() override { fs::remove_all(_temp); }
    DesktopHostBridge::Options options() const {
        DesktopHostBridge::Options o;
        o.picturesRoot = (_temp / "pics").string();
        o.clock = [] { return WINTER_MORNING; };
        return o;
    }

    fs::path _temp, _folder;
};

TEST_F(PictureExportTest, AWriteCutShortLeavesNoFileAndIsReportedAsFailed) {
    DesktopHostBridge bridge(options());
    const auto rgba = noise(64, 64);
    const std::string path = *bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
    bool written = true;
    {
        FullDisk full(4000);
        written = ve::PngCodec::encodeToFile(rgba.data(), 64, 64, path);
    }
    EXPECT_FALSE(written);
    bridge.callStaticVoidMethod("savePrintScreen", "()V");
    EXPECT_EQ(bridge.notice(), "The picture could not be saved");
    bridge.callStaticVoidMethod("sendEmailPrintScreen", "()V");
    EXPECT_EQ(bridge.notice(), "No picture to send");
    // Neither half a picture nor the writer's own file is left, nor an empty one under the name.
    EXPECT_TRUE(namesIn(_folder).empty()) << namesIn(_folder).front();

    // A picture already there is kept whole when a later write over it fails.
    ASSERT_TRUE(ve::PngCodec::encodeToFile(rgba.data(), 64, 64, (_folder / "kept.png").string()));
    const std::string before = readFile(_folder / "kept.png");
    {
        FullDisk full(4000);
        const auto other = noise(128, 128);
        EXPECT_FALSE(ve::PngCodec::encodeToFile(other.data(), 128, 128, (_folder / "kept.png").string()));
    }
    EXPECT_EQ(readFile(_folder / "kept.png"), before);
    EXPECT_EQ(namesIn(_folder), std::vector<std::string>{"kept.png"});
}

TEST_F(PictureExportTest, ACompletePictureIsReportedAsSavedAndReadableByAll) {
    DesktopHostBridge bridge(options());
    const auto rgba = noise(16, 16);
    const std::string path = *bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
    ASSERT_TRUE(ve::PngCodec::encodeToFile(rgba.data(), 16, 16, path));
    bridge.callStaticVoidMethod("savePrintScreen", "()V");
    EXPECT_NE(bridge.notice().find(FIRST_NAME), std::string::npos) << bridge.notice();
    EXPECT_EQ(namesIn(_folder), std::vector<std::string>{FIRST_NAME});
    EXPECT_NE(fs::status(path).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST_F(PictureExportTest, ALinkUnderTheNextNameIsNeverWrittenThrough) {
    fs::create_directories(_folder);
    const fs::path outside = _temp / "outside.png";
    fs::create_symlink(outside, _folder / FIRST_NAME);  // points nowhere yet
    DesktopHostBridge bridge(options());
    const std::string path = *bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
    EXPECT_EQ(path, (_folder / SECOND_NAME).string());
    const auto rgba = noise(8, 8);
    ASSERT_TRUE(ve::PngCodec::encodeToFile(rgba.data(), 8, 8, path));
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    EXPECT_TRUE(fs::is_symlink(_folder / FIRST_NAME));
}

TEST_F(PictureExportTest, TwoProgramsSavingInTheSameSecondGetTwoNames) {
    DesktopHostBridge one(options()), other(options());
    const std::string first = *one.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
    const std::string second = *other.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
    EXPECT_EQ(first, (_folder / FIRST_NAME).string());
    EXPECT_EQ(second, (_folder / SECOND_NAME).string());
    const auto a = noise(8, 8), b = noise(9, 9);
    ASSERT_TRUE(ve::PngCodec::encodeToFile(a.data(), 8, 8, first));
    ASSERT_TRUE(ve::PngCodec::encodeToFile(b.data(), 9, 9, second));
    std::vector<std::uint8_t> decoded;
    int w = 0, h = 0;
    const std::string bytes = readFile(first);
    ASSERT_TRUE(ve::PngCodec::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), decoded, w, h));
    EXPECT_EQ(w, 8) << "the second program's picture replaced the first's";
}

TEST_F(PictureExportTest, NamesHandedOutButNeverWrittenGoWithTheBridge) {
    {
        DesktopHostBridge bridge(options());
        bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
        const std::string kept = *bridge.callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
        const auto rgba = noise(8, 8);
        ASSERT_TRUE(ve::PngCodec::encodeToFile(rgba.data(), 8, 8, kept));
    }
    EXPECT_EQ(namesIn(_folder), std::vector<std::string>{SECOND_NAME});
}

// The panel's export through the real host: a write that fails leaves the capture unsaved, so the next
// press takes a new name and writes the picture after all.
TEST_F(PictureExportTest, ThePanelTriesAgainAfterAFailedWrite) {
    DesktopHostBridge bridge(options());
    ve::HostBridge* previous = ve::HostBridge::getInstance();
    ve::HostBridge::setInstance(&bridge);
    PrintScreenManager* manager = PrintScreenManager::getInstance();
    manager->reset();
    ve::Director::getInstance()->setView(ve::View::createWithSize("test", ve::Size(64, 48)));
    ASSERT_NE(manager->printScreen(), nullptr);  // no game scene: a blank window-sized capture

    manager->savePrintScreen();
    {
        FullDisk full(16);
        ve::RenderTexture::flushPendingSaves();
    }
    EXPECT_FALSE(manager->isSaved());
    manager->savePrintScreening();
    EXPECT_EQ(bridge.notice(), "The picture could not be saved");

    manager->savePrintScreen();
    ve::RenderTexture::flushPendingSaves();
    EXPECT_TRUE(manager->isSaved());
    manager->savePrintScreening();
    EXPECT_NE(bridge.notice().find("Picture saved to"), std::string::npos) << bridge.notice();
    // Mail after the save sends the same file without writing another.
    manager->sendEmailPrintScreen();
    ve::RenderTexture::flushPendingSaves();
    EXPECT_EQ(namesIn(_folder).size(), 1u);

    manager->reset();
    ve::Director::getInstance()->reset();
    ve::HostBridge::setInstance(previous);
}

} // namespace
