// Every doctor tool as a new player uses it: picked up where it lies, carried until the end the pack
// draws as working (the thermometer's bulb, the depressor's and scraper's tip, the spray's nozzle, the
// pillow's edge, the tissue's corner, the spoon's bowl) lies on the middle of what it is for, and the
// step happens. Where a tool works with the whole of its picture (the bandage), its middle does too.
#include <functional>

#include "DoctorRoomFixture.h"
#include "game/rooms/doctor/MedicalMediator.h"
#include "support/ToolEnds.h"

namespace doctor {
namespace {

class DoctorToolsWhereDrawn : public DoctorRoomTest {
protected:
    // The tool in the hand, carried so its working end (or its middle) ends on `target`'s middle.
    // Answers where the finger is, still down.
    ve::Vec2 carry(ve::Node* tool, ve::Node* target, bool byCentre = false) {
        EXPECT_NE(target, nullptr);
        pickUp(tool);
        if (HasFatalFailure() || !target) return finger();
        return support::carryTo(*this, room(), finger(), centreOf(target), byCentre);
    }
    void lift(const ve::Vec2& at) {
        support::GameSession::up(at);
        frames(1);
    }
};

struct Case {
    const char* tool;
    int page;            // the tray page it lies on; -1: in the scene ("gongju")
    const char* target;  // under the player node, or "drip/" and a part of the drip stand
    const char* step;
    std::function<bool()> done;
    double settle;       // seconds until the room takes the next tool
};

TEST_F(DoctorToolsWhereDrawn, EveryToolActsWhereItsWorkingEndIsDrawn) {
    auto shown = [](ve::Node* n) { return n && support::GameSession::isShown(n); };
    const Case cases[] = {
        {"tiwenji_liliaoshi", 0, "touming/mouth/zhangzui_mouth_liliaoshi", "the thermometer in the mouth",
         [&] { return shown(scene("gongju/tiwenji/tiwenji_liliaoshi")); }, 5.5},
        {"bingdai_liliaoshi", 0, "zawu/gaowen_zawu_liliaoshi", "the bandage on the forehead",
         [&] { return shown(scene("gongju/bingdai_liliaoshi")); }, 5.0},
        {"zhijinhe_liliaoshi", -1, "zawu/biti_zawu_liliaoshi", "the runny nose wiped",
         [&] { return scene("zawu/biti_zawu_liliaoshi")->getOpacity() < 255 || !shown(scene("zawu/biti_zawu_liliaoshi")); }, 1.5},
        {"zhentou_liaolishi", 2, "drip/jiaobudonghua2_1_liaolishi", "the pillow under the foot",
         [&] { return shown(drip("zhentoudonghua2_liaolishi")); }, 7.0},
        {"yasheban_liliaoshi", 1, "touming/mouth/zhangzui_mouth_liliaoshi", "the mouth open",
         [&] { return room()->getStateType() == 1; }, 1.5},
        {"penji_liliaoshi", 1, "zhangzui/hongzhong_zhangzui_liliaoshi", "the sore throat sprayed away",
         [&] { return room()->getMouthTaskCount() >= 1; }, 1.0},
        {"guasheban_liliaoshi", 1, "zhangzui/shetai_zhangzui_liliaoshi", "the tongue scraped",
         [&] { return room()->isTongueScraped(); }, 0.5},
    };
    seconds(1.2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        if (std::string(c.tool) == "penji_liliaoshi") tapTutorialInsect();
        // The runny nose comes and goes; the tissue wipes whichever shows.
        const char* target = c.target;
        if (std::string(c.tool) == "zhijinhe_liliaoshi" && !support::GameSession::isShown(scene(target)))
            target = "zawu/bitipao_zawu_liliaoshi";
        if (c.page >= 0) showPage(c.page);
        ve::Node* tool = c.page >= 0 ? tray("page" + std::to_string(c.page + 1), c.tool) : scene(std::string("gongju/") + c.tool);
        const std::string where(target);
        ve::Node* goal = where.rfind("drip/", 0) == 0 ? drip(where.substr(5)) : scene(where);
        const ve::Vec2 at = carry(tool, goal);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(waitUntil([&] { return c.done(); }, 3.0, c.step));
        lift(at);
        seconds(c.settle);
    }
}

TEST_F(DoctorToolsWhereDrawn, TheSpoonFeedsWithItsBowl) {
    seconds(1.2);
    showPage(1);
    tap(centreOf(tray("page2", "yaoshui_liliaoshi")));
    ASSERT_TRUE(waitUntil([this] { return room()->getChildTouchMode() == 1; }, 5, "the medicine poured"));
    ve::Node* spoon = scene("gongju/yaoshui/shaozidonghua1_liliaoshi");
    // The spoon is taken at the touch itself.
    down(centreOf(spoon));
    frames(1);
    ASSERT_EQ(room()->getDropTargetNode(), spoon);
    const ve::Vec2 at = support::carryTo(*this, room(), finger(), centreOf(scene("touming/mouth/heyao_mouth_liliaoshi")));
    EXPECT_TRUE(waitUntil([this] { return room()->getChildTouchMode() == 2; }, 1.0, "the spoon in the mouth"));
    support::GameSession::up(at);
    frames(1);
}

TEST_F(DoctorToolsWhereDrawn, TheBandageWorksWithItsMiddle) {
    seconds(1.2);
    pickUp(tray("page1", "bingdai_liliaoshi"));
    const ve::Vec2 at = support::carryTo(*this, room(), finger(), centreOf(scene("zawu/gaowen_zawu_liliaoshi")), true);
    EXPECT_TRUE(waitUntil([this] { return support::GameSession::isShown(scene("gongju/bingdai_liliaoshi")); }, 1.0,
                          "the bandage on the forehead"));
    support::GameSession::up(at);
    frames(1);
}

} // namespace
} // namespace doctor
