// Plays a new player makes without knowing the salon's timing: quick taps on a list item and a second
// go at the last clip while the finish is on its way.
#include "QueenRoomFixture.h"
#include "engine/scene/Sprite.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"

namespace queen_test {
namespace {

class QueenFirstTry : public QueenRoomTest {};

TEST_F(QueenFirstTry, QuickTapsOnAnEarringLeaveTheIconAtItsRestingSize) {
    enterSalon();
    openList("earringbox_wanghou_dressup");
    ve::Sprite* picture = listPicture(3);
    ASSERT_NE(picture, nullptr);
    const float resting = picture->getScale();
    const ve::Vec2 at = listItemPoint(3);
    // Each tap is shorter than the icon's 0.2 s grow.
    for (int i = 0; i < 6; ++i) {
        down(at);
        frames(2);
        up(at);
        frames(3);
    }
    runFor(0.5);
    picture = listPicture(3);
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->getScale(), resting, 1e-3f);
    EXPECT_TRUE(isShown(picture));
}

TEST_F(QueenFirstTry, TheLastClipIsFastenedOnceAndThenNoLongerOffered) {
    enterSalon();
    startHairCare();
    for (int guard = 0; guard < 40; ++guard) {
        auto* hair = dynamic_cast<HairState*>(salon()->getFuncState());
        ASSERT_NE(hair, nullptr);
        if (hair->isFaka() && hair->getStep() == 12) break;
        if (hair->isFaka()) {
            fastenClip();
            runFor(1.0);
        } else {
            combStroke(strokeFor(hair->getStep(), hair->getIndex()));
        }
        if (HasFatalFailure()) return;
    }
    fastenClip();
    if (HasFatalFailure()) return;
    const std::size_t fastened = effectTimes("tiedongxi.mp3").size();
    // The clip tray has slid away by now; the finish is due 2 s after the clip took.
    runFor(0.6);
    ve::Node* clip = node("shutoubeimian/faka_wanghou_dressup");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(isShown(clip)) << "the fastened clip is offered again";
    const ve::Vec2 at = centreOf(clip);
    pull(at, at + ve::Vec2(0, 60), 6);
    EXPECT_EQ(salon()->getDropIcon(), nullptr) << "the fastened clip was taken again";
    ve::Node* frame = node("shutoubeimian/" + HairState::frameName(13, 2));
    const ve::Vec2 to = frame ? anchorOf(frame) + salon()->getGrabOffset() : at;
    slide(at + ve::Vec2(0, 60), to, 10);
    up(to);
    runFor(0.4);
    EXPECT_EQ(effectTimes("tiedongxi.mp3").size(), fastened);
    ASSERT_TRUE(waitUntil([this] { return salon()->getFuncState() == nullptr; }, 3, "the finished hairdo"));
}

} // namespace
} // namespace queen_test
