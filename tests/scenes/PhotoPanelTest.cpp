// The photo panel from the menu: the picture leaves out the menu and the room's controls, one file is
// written through the host's path, and save and mail reach the host 0.2 s after their presses.
#include "ProbeRoom.h"
#include "support/GameTest.h"

#include <filesystem>
#include <fstream>

#include "engine/input/Touch.h"
#include "engine/io/PngCodec.h"
#include "engine/scene/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "support/RoomProbe.h"
#include "game/app/PrintScreen.h"
#include "game/app/PrintScreenManager.h"

namespace scenes {
using support::GameTest;
namespace {

// Opens the photo panel from the menu, presses its buttons and checks three results: the nodes
// left on screen, the calls recorded by the host and the PNG file written. ProbeRoom stands in for
// the rooms, so its magenta tray shows in the file whether the room's controls were in the
// picture. photoOf goes from the selection to the open panel and notes where the home button was,
// and readPicture loads the file for colour checks. Presses take effect 0.2 s later, so each test
// lets game time run before it counts calls.
constexpr const char* kString = "()Ljava/lang/String;";

// A decoded picture, four bytes to a pixel, with the top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Window points, origin bottom left.
    const std::uint8_t* at(float x, float y) const {
        // Rows count from the top and window points from the bottom, so y is turned over: in a
        // 768x1024 picture the point (384, 80) is column 384, row 943. There is no range check; x
        // must be below the width, y below the height, and neither negative.
        const int column = int(x), row = height - 1 - int(y);
        return &rgba[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 4];
    }
};

// Answers false for a missing or empty file as well as for one that does not decode, since a
// stream that failed to open yields no bytes.
bool readPicture(const std::string& file, Picture& picture) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && ve::PngCodec::decode(bytes.data(), bytes.size(), picture.rgba, picture.width, picture.height);
}

// Allows a difference of 8 in each of red, green and blue and ignores alpha: 255 against 247 is
// the same colour, 255 against 246 is not.
bool sameColour(const std::uint8_t* a, const std::uint8_t* b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 8) return false;
    return true;
}

// The colour at the centre of a picture of the pack.
std::vector<std::uint8_t> centreColour(const std::string& name) {
    ve::Image image;
    // Nothing comes back for a picture that cannot be loaded, so callers check for three values
    // before they use the data.
    if (!image.initWithImageFile(name)) return {};
    const std::size_t i = (std::size_t(image.getHeight() / 2) * std::size_t(image.getWidth()) +
                           std::size_t(image.getWidth() / 2)) * 4;
    return {image.getData()[i], image.getData()[i + 1], image.getData()[i + 2]};
}

PrintScreen* panelOf(ve::Scene* scene) {
    for (ve::Node* child : scene->getChildren())
        if (auto* panel = dynamic_cast<PrintScreen*>(child)) return panel;
    return nullptr;
}

// The time of the n-th host call of that method in the trace, or -1.
double hostCallTime(const std::vector<nlohmann::json>& calls, std::size_t n) {
    // A missing call gives -1, which fails the comparison of times instead of reading past the
    // end.
    return n < calls.size() ? calls[n]["t"].get<double>() : -1;
}

// Gives the host the three photo methods and puts a ProbeRoom in the rooms these tests photograph.
class PhotoPanelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The signature means no arguments and a string returned; the last argument is the answer,
        // a file in the test's own folder. The two methods below return nothing.
        host.addMethod("getSDPictures", kString, path("photo.png"));
        host.addMethod("savePrintScreen", "()V");
        host.addMethod("sendEmailPrintScreen", "()V");
        for (int house : {1, 6}) {
            support::replaceRoomMediator(house, [this]() -> ButtonMediator* {
                ProbeRoom* room = ProbeRoom::create();
                // Kept to reach the room later; it is set anew each time one of these rooms is
                // built.
                lastRoom = room;
                return room;
            });
        }
    }

    // From the selection into the area's room, card closed, then the photo button.
    PrintScreen* photoOf(int area) {
        chooseArea(area);
        closeCard();
        openMenu();
        // A figure the fox room shows only in pictures.
        photoFigure = ve::Node::create();
        // Hidden to begin with, so that if it is visible later the panel has shown it.
        photoFigure->setVisible(false);
        lastRoom->addChild(photoFigure);
        GameMain::gameMainInstance->setPhotoNode(photoFigure);
        // Read before the press, because the press folds the menu and the sprite's pointer becomes
        // null. Adding menuOffY turns the place within the menu into window points, as Picture::at
        // expects.
        homeButton = MenuLayer::homeMenuSprite->getPosition();
        homeButton.y += GameScene::menuOffY;
        tapNode(MenuLayer::photoMenuSprite);
        return panelOf(runningScene());
    }

    ProbeRoom* lastRoom = nullptr;
    ve::Node* photoFigure = nullptr;
    ve::Vec2 homeButton;
};

TEST_F(PhotoPanelTest, PictureLeavesOutMenuAndTrayAndExportsOnceThroughTheHost) {
    launchToSelection();
    PrintScreen* panel = photoOf(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(effectCount("takephotos.mp3"), 1);
    // The tray is drawn by this mediator, so hiding it takes the tray out of the picture. The menu
    // is visible again by now, although the picture must not contain it.
    EXPECT_FALSE(lastRoom->isVisible());
    EXPECT_TRUE(game()->getMenuLayer()->isVisible());
    EXPECT_FALSE(photoFigure->isVisible());
    ve::RenderTexture* capture = PrintScreenManager::getInstance()->getCaptureTexture();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->getParent(), panel);
    EXPECT_EQ(capture->getPixelsWide(), 768);
    EXPECT_EQ(capture->getPixelsHigh(), 1024);
    // Long enough for the fold to end and the buttons to go.
    runFor(0.2);
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);

    const double savedAt = now();
    tapNode(panel->getPhotosButton());
    // Halfway through the delay nothing has been sent. Mail is pressed now, while the save is
    // still waiting, so the two delays overlap; 0.35 s more covers both.
    runFor(0.1);
    EXPECT_EQ(host.count("savePrintScreen"), 0u);
    const double mailedAt = now();
    tapNode(panel->getEmailButton());
    runFor(0.35);
    // Save and mail share one capture, so the path is asked for once.
    EXPECT_EQ(host.count("getSDPictures"), 1u);
    EXPECT_EQ(host.count("savePrintScreen"), 1u);
    EXPECT_EQ(host.count("sendEmailPrintScreen"), 1u);
    const auto saves = events("host", "method", "savePrintScreen");
    const auto mails = events("host", "method", "sendEmailPrintScreen");
    // A delay ends on a frame, so the call may be up to one frame, about 0.017 s, off, plus a
    // millisecond for rounding.
    EXPECT_NEAR(hostCallTime(saves, 0) - savedAt, 0.2, FRAME + 1e-3);
    EXPECT_NEAR(hostCallTime(mails, 0) - mailedAt, 0.2, FRAME + 1e-3);

    Picture picture;
    ASSERT_TRUE(readPicture(path("photo.png"), picture));
    ASSERT_EQ(picture.width, 768);
    ASSERT_EQ(picture.height, 1024);
    const std::uint8_t magenta[3] = {ProbeRoom::TRAY_RGB[0], ProbeRoom::TRAY_RGB[1], ProbeRoom::TRAY_RGB[2]};
    EXPECT_FALSE(sameColour(picture.at(ProbeRoom::TRAY_X, ProbeRoom::TRAY_Y), magenta));
    const auto home = centreColour("anniu10.png");
    // Stops here if the button's picture was not loaded, before its colour is used.
    ASSERT_EQ(home.size(), 3u);
    EXPECT_FALSE(sameColour(picture.at(homeButton.x, homeButton.y), home.data()));
    // The room itself is in the picture: not left transparent.
    EXPECT_GT(picture.at(384, 600)[3], 240);

    // Closing brings the room's controls and the banner back.
    const std::size_t banners = host.count("showBaiduBannerJNI");
    tapNode(panel->getCloseButton());
    runFor(0.1);
    EXPECT_EQ(panelOf(runningScene()), nullptr);
    EXPECT_TRUE(lastRoom->isVisible());
    // Compared with the count just before closing, since the banner may have been shown earlier in
    // the run.
    EXPECT_EQ(host.count("showBaiduBannerJNI"), banners + 1);
    EXPECT_EQ(host.count("showBaiduInterstitialAdJNI"), 2u);  // the dress-up card's and the panel's
}

TEST_F(PhotoPanelTest, FoxRoomPictureKeepsTheControlsAndShowsThePhotoFigure) {
    launchToSelection();
    PrintScreen* panel = photoOf(4);
    ASSERT_NE(panel, nullptr);
    // Here the mediator stays visible, unlike in the dress-up room, and the figure set by
    // setPhotoNode appears.
    EXPECT_TRUE(lastRoom->isVisible());
    EXPECT_TRUE(photoFigure->isVisible());
    tapNode(panel->getPhotosButton());
    runFor(0.3);
    Picture picture;
    ASSERT_TRUE(readPicture(path("photo.png"), picture));
    const std::uint8_t magenta[3] = {ProbeRoom::TRAY_RGB[0], ProbeRoom::TRAY_RGB[1], ProbeRoom::TRAY_RGB[2]};
    // Finding the tray here also shows that it is drawn at this point, which gives its absence in
    // the dress-up picture a meaning.
    EXPECT_TRUE(sameColour(picture.at(ProbeRoom::TRAY_X, ProbeRoom::TRAY_Y), magenta));
}

TEST_F(PhotoPanelTest, EachCaptureReusesTheTextureAndIsWrittenAgain) {
    launchToSelection();
    PrintScreen* panel = photoOf(0);
    ASSERT_NE(panel, nullptr);
    ve::RenderTexture* first = PrintScreenManager::getInstance()->getCaptureTexture();
    tapNode(panel->getPhotosButton());
    // A second press before the first delay is over still makes its own call: two saves, but one
    // file path asked for.
    tapNode(panel->getPhotosButton());
    runFor(0.3);
    EXPECT_EQ(host.count("getSDPictures"), 1u);
    EXPECT_EQ(host.count("savePrintScreen"), 2u);
    tapNode(panel->getCloseButton());
    runFor(0.1);
    // With the old file gone, a file found at the end can only come from the second capture.
    std::filesystem::remove(path("photo.png"));

    openMenu();
    tapNode(MenuLayer::photoMenuSprite);
    panel = panelOf(runningScene());
    ASSERT_NE(panel, nullptr);
    // The manager keeps the texture after the panel closes, and the new panel takes it as its
    // child.
    EXPECT_EQ(PrintScreenManager::getInstance()->getCaptureTexture(), first);
    EXPECT_EQ(first->getParent(), panel);
    tapNode(panel->getEmailButton());
    runFor(0.3);
    // The new capture has not been written yet, so the path is asked for again: one request for
    // each capture.
    EXPECT_EQ(host.count("getSDPictures"), 2u);
    EXPECT_TRUE(std::filesystem::exists(path("photo.png")));
}

TEST_F(PhotoPanelTest, WithoutAPicturePathNothingIsWrittenButTheHostIsStillAsked) {
    // SetUp registered it, so it has to be taken away again. The recording host still counts the
    // request, though it has no answer to give.
    host.removeMethod("getSDPictures");
    launchToSelection();
    PrintScreen* panel = photoOf(0);
    ASSERT_NE(panel, nullptr);
    tapNode(panel->getPhotosButton());
    runFor(0.3);
    EXPECT_EQ(host.count("getSDPictures"), 1u);
    EXPECT_EQ(host.count("savePrintScreen"), 1u);
    EXPECT_FALSE(std::filesystem::exists(path("photo.png")));
}

TEST_F(PhotoPanelTest, TheBackKeyLeavesTheRoomAloneWhileThePanelIsOpen) {
    launchToSelection();
    PrintScreen* panel = photoOf(0);
    ASSERT_NE(panel, nullptr);
    // The back key would lead to the selection by building a room, so an unchanged count means
    // that the key did nothing.
    const std::size_t roomsBefore = roomsBuilt().size();
    backKey();
    runFor(0.5);
    EXPECT_EQ(roomsBuilt().size(), roomsBefore) << "a room was built under the panel";
    EXPECT_EQ(panelOf(runningScene()), panel);
    // Closed, the panel no longer holds the key back: it leads to the selection again.
    tapNode(panel->getCloseButton());
    runFor(0.1);
    backKey();
    runFor(0.5);
    ASSERT_EQ(roomsBuilt().size(), roomsBefore + 1);
    EXPECT_EQ(roomsBuilt().back(), 4);
}

TEST_F(PhotoPanelTest, TouchesBesideTheButtonsStayWithThePanel) {
    launchToSelection();
    // The panel is opened over the selection itself, without photoOf, which needs a ProbeRoom.
    openMenu();
    tapNode(MenuLayer::photoMenuSprite);
    PrintScreen* panel = panelOf(runningScene());
    ASSERT_NE(panel, nullptr);
    auto* selection = dynamic_cast<ButtonMediator*>(game()->getChildByTag(GameScene::TAG_MEDIATOR));
    ASSERT_NE(selection, nullptr);
    const std::size_t roomsBefore = roomsBuilt().size();
    // An area of the selection lies under the panel's picture: tapping it there opens nothing.
    tapNode(selection->getReaderUINode()->getChildren()[0]);
    runFor(0.5);
    EXPECT_EQ(roomsBuilt().size(), roomsBefore);
    EXPECT_EQ(panelOf(runningScene()), panel);
    // A touch the system takes back is simply dropped, without a word in the log.
    const std::size_t lines = events("log").size();
    down(ve::Vec2(384, 600));
    cancel(ve::Vec2(384, 600));
    runFor(0.1);
    EXPECT_EQ(events("log").size(), lines);
}

} // namespace
} // namespace scenes
