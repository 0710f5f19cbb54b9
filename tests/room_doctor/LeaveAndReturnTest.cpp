// Leaving the doctor room in the middle of any step (the back key, a finger possibly still down) stops
// everything the room started, and coming back finds a fresh room; the application's trip to the
// background in the middle of a step.
#include "DoctorRoomFixture.h"

#include <functional>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScene.h"
#include "game/draw/DrawImageManager.h"
#include "game/rooms/doctor/MedicalMediator.h"
#include "game/services/GameData.h"

namespace doctor {
namespace {

class LeaveAndReturnTest : public DoctorRoomTest {
protected:
    // Returns two frames after the bottle is touched, with the pour only begun; callers wait for
    // the moment they need.
    void pour() {
        showPage(1);
        tap(centreOf(tray("page2", "yaoshui_liliaoshi")));
    }
    // Four insects, the throat and the tongue coating make the six tasks that set off the
    // celebration. The tutorial insect goes first, since the tray does not answer while it is
    // there. The spray fills one percent a frame, so 125 frames pass 100 with some to spare;
    // sprayThroat keeps holding, hence the up().
    void allSixTasks() {
        openMouth();
        tapTutorialInsect();
        tapInsects(0.1);
        sprayThroat(125);
        up();
        seconds(0.8);
        scrapeTongue();
    }
};

// `reach` takes a fresh room into the step and returns while it is still going on, with the finger
// up or still down.
struct MidStep {
    const char* name;
    std::function<void()> reach;
};

// The eight steps share one launched game: each pass starts in the room the pass before it
// re-entered, so a leftover can upset the next step too.
TEST_F(LeaveAndReturnTest, LeavingInTheMiddleOfAnyStepStopsItAndTheRoomComesBackFresh) {
    const std::vector<MidStep> steps = {
        {"the thermometer in the mouth",
         [this] {
             dragTool(tray("page1", "tiwenji_liliaoshi"),
                        centreOf(scene("touming/mouth/zhangzui_mouth_liliaoshi")) + ve::Vec2(90, -90));
             up();
             seconds(1);
         }},
        {"the bandage just snapped on",
         [this] {
             pickUp(tray("page1", "bingdai_liliaoshi"));
             // The finger is not lifted here, so the back key comes while it still holds.
             slideTo(anchorOf(scene("gongju/bingdai_liliaoshi")) + room()->getGrabOffset(), 8);
             seconds(0.3);
         }},
        {"the spray held on the throat", [this] {
             openMouth();
             tapTutorialInsect();
             sprayThroat(20);
         }},
        {"the scraper still moving", [this] {
             openMouth();
             tapTutorialInsect();
             ve::Node* coating = scene("zhangzui/shetai_zhangzui_liliaoshi");
             pickUp(tray("page2", "guasheban_liliaoshi"));
             // Long quick strokes leave the painter a queue.
             slideTo(centreOf(coating) + ve::Vec2(-40, -100), 1);
             // The scraper's edge is 90 points left of the finger, so it goes from 130 left of the
             // coating's centre to 130 right of it in one frame. The painter's turn comes every
             // 0.05 s, which is three frames.
             slideTo(centreOf(coating) + ve::Vec2(220, -100), 1);
             slideTo(centreOf(coating) + ve::Vec2(-40, -100), 1);
         }},
        {"the celebration", [this] {
             allSixTasks();
             seconds(0.2);
         }},
        {"the pour", [this] {
             pour();
             seconds(1.2);
         }},
        {"the feeding", [this] {
             pour();
             // The pour has to be over before the spoon can be taken.
             seconds(3.2);
             ve::Node* spoon = scene("gongju/yaoshui/shaozidonghua1_liliaoshi");
             down(centreOf(spoon));
             seconds(0.3);
             slideTo(centreOf(scene("touming/mouth/heyao_mouth_liliaoshi")) + ve::Vec2(100, 0), 8);
             seconds(0.6);
         }},
        {"the drip", [this] {
             showPage(2);
             pickUp(tray("page3", "zhentou_liaolishi"));
             slideTo(centreOf(drip("jiaobudonghua2_1_liaolishi")) - ve::Vec2(0, 50), 8);
             up();
             seconds(2);
         }},
    };
    const char* roomSounds[] = {"bug.mp3", "mianmo.mp3", "tiedongxi.mp3", "buttonclothes.mp3"};
    for (const MidStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.reach();
        ASSERT_NE(room(), nullptr);
        backKey();
        seconds(0.5);
        // Read after the 0.5 s given to leaving. Sounds from earlier passes are in the trace as
        // well, but they started before this time and pass the check.
        const double left = now();
        ASSERT_EQ(GameScene::_houseIndex, 4);
        EXPECT_EQ(room(), nullptr);
        // For steps that left the finger down, this release arrives when their room is already
        // gone.
        up();
        // Longer than the drip, which ends within about 8.5 s, so a surviving action would have
        // time to be heard.
        seconds(12);
        for (const char* sound : roomSounds)
            for (double t : playedAt(sound)) EXPECT_LT(t, left) << sound << " after the room was left";
        // The painter holds nothing of the room that went.
        if (DrawImageManager* paint = DrawImageManager::instance()) {
            EXPECT_EQ(paint->getSprite(), nullptr);
        }

        reenterRoom();
        // An ASSERT failing inside a helper ends only that helper, so the room is checked again
        // before it is used.
        ASSERT_NE(room(), nullptr);
        EXPECT_EQ(room()->getStateType(), 0);
        EXPECT_EQ(room()->getChildTouchMode(), 0);
        EXPECT_EQ(room()->getMouthTaskCount(), 0);
        EXPECT_EQ(room()->getChildByTag(MedicalMediator::TAG_PROGRESS), nullptr);
        EXPECT_FALSE(room()->getDripNode()->isVisible());
        EXPECT_TRUE(isShown(scene("zawu/gaowen_zawu_liliaoshi")));
        EXPECT_FALSE(isShown(scene("zhangzui/mouth_zhangzui_liliaoshi")));
        EXPECT_TRUE(isShown(tray("page1", "tiwenji_liliaoshi")));
        EXPECT_TRUE(isShown(tray("page1", "bingdai_liliaoshi")));
        // Two of the steps scrape this coating; its sprite must carry its own picture file again.
        auto* coating = dynamic_cast<ve::Sprite*>(scene("zhangzui/shetai_zhangzui_liliaoshi"));
        ASSERT_NE(coating, nullptr);
        EXPECT_EQ(coating->getPictureName(), "shetai_zhangzui_liliaoshi.png");
    }
}

TEST_F(LeaveAndReturnTest, TheBackgroundInTheMiddleOfTheSprayLosesTheFingerAndLetsTheSprayGoOnLater) {
    openMouth();
    tapTutorialInsect();
    sprayThroat(30);
    ve::Node* bar = room()->getChildByTag(MedicalMediator::TAG_PROGRESS);
    ASSERT_NE(bar, nullptr);
    auto* display = dynamic_cast<ve::ProgressTimer*>(bar->getChildByTag(MedicalMediator::TAG_PROGRESS_BAR));
    ASSERT_NE(display, nullptr);
    background();
    // Read once the game is in the background. At one percent a frame, the 300 frames that follow
    // would fill the bar if the spray still ran.
    const float reached = display->getPercentage();
    seconds(5);
    EXPECT_FLOAT_EQ(display->getPercentage(), reached);
    foreground();
    seconds(1);
    // The lost finger put the spray down: it is back in the tray, not spraying, the bar as it was.
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_FALSE(room()->isSpraying());
    EXPECT_FALSE(room()->isScheduled("updatePenji"));
    EXPECT_TRUE(isShown(tray("page2", "penji_liliaoshi")));
    EXPECT_FLOAT_EQ(display->getPercentage(), reached);
    // The harness finger is still down although the room has lost it; it is lifted before
    // sprayThroat presses again.
    up();
    sprayThroat(125);
    // Only the throat has been treated, so one task is counted.
    EXPECT_EQ(room()->getMouthTaskCount(), 1);
    EXPECT_FALSE(isShown(scene("zhangzui/hongzhong_zhangzui_liliaoshi")));
    up();
}

} // namespace
} // namespace doctor
