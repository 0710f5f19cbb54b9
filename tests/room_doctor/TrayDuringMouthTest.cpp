// The open mouth with the tray wherever a child left it: the tools of the open mouth stay within reach.
#include "DoctorRoomFixture.h"
#include "game/rooms/doctor/MedicalMediator.h"

namespace doctor {
namespace {

class DoctorTrayDuringMouth : public DoctorRoomTest {};

// A swipe towards the pillow's page, and the tongue depressor grabbed while the tray still snaps there:
// the mouth opens all the same, and its spray and scraper come in on the page in front.
TEST_F(DoctorTrayDuringMouth, TheDepressorGrabbedWhileTheTraySnapsOnOpensTheMouthWithItsToolsInView) {
    seconds(1.2);
    showPage(1);
    ve::Node* depressor = tray("page2", "yasheban_liliaoshi");
    const ve::Vec2 start = centreOf(tray("page2", "yaoshui_liliaoshi"));
    down(start);
    frames(1);
    slideTo(start + ve::Vec2(-300, 0), 10);
    up();
    frames(1);
    // The page container is still on its way to the third page.
    ASSERT_GT(MedicalMediator::_node->getNumberOfRunningActions(), 0u);
    pickUp(depressor);
    slideTo(centreOf(scene("touming/mouth/zhangzui_mouth_liliaoshi")) + ve::Vec2(90, -90), 12);
    ASSERT_EQ(room()->getStateType(), 1);
    up();
    seconds(1.5);

    const float width = window().width;
    for (const char* tool : {"penji_liliaoshi", "guasheban_liliaoshi"}) {
        SCOPED_TRACE(tool);
        const ve::Vec2 at = centreOf(tray("page2", tool));
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, width);
    }
    EXPECT_EQ(room()->getCurrentPage(), 1);
    // And once the tutorial insect is gone, the spray can be taken.
    tapTutorialInsect();
    pickUp(tray("page2", "penji_liliaoshi"));
    up();
    seconds(0.5);
}

} // namespace
} // namespace doctor
