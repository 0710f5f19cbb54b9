// Every salon tool as a new player uses it: taken from the tray, carried until the end the pack draws as
// working (the comb's teeth, the curler's roller, the spray's nozzle; the clip and the gems work with the
// whole of their picture) lies on the middle of what it is for, and the step happens. A comb stroke
// starts on the tail of the guide arrow as drawn and runs along it.
#include <cmath>

#include "QueenRoomFixture.h"
#include "engine/scene/Sprite.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/rooms/queen/WangguanState.h"
#include "support/ToolEnds.h"

namespace queen_test {
namespace {

class QueenToolsWhereDrawn : public QueenRoomTest {
protected:
    // Takes the tool up and carries its working end (or middle) onto `target`; the finger stays down.
    ve::Vec2 carry(ve::Node* tool, const ve::Vec2& target, bool byCentre = false) {
        const ve::Vec2 at = pickUp(tool);
        return support::carryTo(*this, salon(), at, target, byCentre);
    }
    HairState* hair() const { return dynamic_cast<HairState*>(salon()->getFuncState()); }
    // Where the guide arrow's tail is drawn: its picture's middle, back along the stroke by half the
    // picture less the 100-point start square's half.
    static ve::Vec2 tailOf(ve::Node* guide, const ve::Vec2& along) {
        const ve::Vec2 dir = along * (1.0f / std::sqrt(along.x * along.x + along.y * along.y));
        const ve::Size size = guide->getContentSize();
        const float half = (std::abs(dir.x) > 0.5f ? size.width : size.height) / 2;
        return support::drawnCentre(guide) - dir * (half - 50);
    }
};

TEST_F(QueenToolsWhereDrawn, EverySalonToolActsWhereItsWorkingEndIsDrawn) {
    enterSalon();
    // The brush over the hair (its picture in the hand is the comb's).
    ve::Node* hairdo = node("zhengmian/shuqi_wanghou_dressup");
    ve::Vec2 at = carry(node("page1/shuzi2_wanghou_dressup"), centreOf(hairdo));
    ASSERT_TRUE(waitUntil([this] { return salon()->getHeadType() == 1; }, 1, "hair care started by the brush"));
    up(at);
    runFor(1.6);

    // Thirteen steps: strokes along the arrows from their drawn tails, and the two clips.
    for (int guard = 0; guard < 40 && hair(); ++guard) {
        const int step = hair()->getStep(), index = hair()->getIndex();
        SCOPED_TRACE(testing::Message() << "step " << step << " index " << index);
        if (hair()->isFaka()) {
            ve::Node* clip = node("shutoubeimian/faka_wanghou_dressup");
            ASSERT_TRUE(waitUntil([&] { return isShown(clip) && clip->getNumberOfRunningActions() == 0 && !salon()->getDropTargetNode(); },
                                  2, "the clip tray in"));
            ve::Node* frame = node("shutoubeimian/" + HairState::frameName(step + 1, index + 2));
            const std::size_t before = effectTimes("tiedongxi.mp3").size();
            at = carry(clip, centreOf(frame));
            runFor(0.3);
            EXPECT_EQ(effectTimes("tiedongxi.mp3").size(), before + 1) << "the clip did not take";
            up(at);
            runFor(step == 12 ? 3.5 : 2.2);
            continue;
        }
        ve::Node* comb = node("page1/shuzi_wanghou_dressup");
        ASSERT_TRUE(waitUntil([&] { return isShown(comb) && comb->getNumberOfRunningActions() == 0; }, 2, "the comb back"));
        ve::Node* guide = node("shutoubeimian/" + HairState::frameName(step + 1, index + 2));
        ASSERT_NE(guide, nullptr);
        const ve::Vec2 along = strokeFor(step, index);
        at = carry(comb, tailOf(guide, along));
        slide(at, at + along, 8);
        frames(2);
        up(at + along);
        runFor(0.6);
        EXPECT_TRUE(!hair() || hair()->getStep() != step || hair()->getIndex() != index) << "the stroke did not count";
    }
    ASSERT_EQ(hair(), nullptr) << "hair care did not finish";
    ASSERT_TRUE(salon()->isHairCareDone());
    runFor(1.0);

    // The curler's roller on each curl spot; the spots show once it is taken up.
    turnTrayTo(1);
    for (const int spot : {102, 101}) {
        SCOPED_TRACE(spot);
        ve::Node* curler = node("page2/juanfaqi_wanghou_dressup");
        ASSERT_TRUE(waitUntil([&] { return isShown(curler); }, 6, "the curler back"));
        const ve::Vec2 from = pickUp(curler);
        ve::Node* place = node("zhengmian/liuhaidonghua")->getChildByTag(spot);
        ASSERT_TRUE(isShown(place));
        at = support::carryTo(*this, salon(), from, centreOf(place));
        EXPECT_EQ(salon()->getDropIcon(), nullptr) << "the curl did not start";
        up(at);
        runFor(0.3);
    }
    runFor(5.0);
    EXPECT_TRUE(isShown(node("zhengmian/liuhai2_1wanghou_dressup")));
    EXPECT_TRUE(isShown(node("zhengmian/liuhai2_2wanghou_dressup")));

    // The setting spray's nozzle over the hair for two seconds makes it sparkle.
    at = carry(node("page2/dingxing_wanghou_dressup"), centreOf(hairdo));
    for (int i = 0; i < 130; ++i) {
        move(at + ve::Vec2(float(i % 2), 0));
        frames(1);
    }
    EXPECT_TRUE(salon()->isSprayDone());
    up(at);
    runFor(1.5);

    // Each gem with its middle on its own setting.
    chooseCrownByTap(2);
    auto* game = dynamic_cast<WangguanState*>(salon()->getFuncState());
    ASSERT_NE(game, nullptr);
    for (int gem = 1; gem <= WangguanState::GEM_COUNT; ++gem) {
        SCOPED_TRACE(gem);
        const std::string name = WangguanState::gemName(2, gem);
        ve::Node* stone = onStand("2/" + name);
        ve::Node* setting = onStand("2/wangguan2/" + name);
        ASSERT_NE(stone, nullptr);
        ASSERT_NE(setting, nullptr);
        at = carry(stone, centreOf(setting));
        runFor(0.3);
        up(at);
        runFor(0.8);
        EXPECT_EQ(game->getCount(), gem);
    }
}

} // namespace
} // namespace queen_test
