// The example room of docs/ROOMS.md, built from its record and played through real touches: its tools
// handled by its own tool table, the drop that is the room's own, a tap and a flight home.
#include "support/GameTest.h"

#include <cmath>

#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "game/rooms/example/ExampleRoom.h"
#include "game/rooms/example/ExampleRoomRecord.h"

namespace {

using support::GameTest;

class ExampleRoomTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RoomTable::setRecord(exampleRoomRecord());
        launchToSelection();
        GameScene::setLoading(GameScene::gameScene, 3, 0);
        ASSERT_TRUE(waitUntil([this] { return builtHouse() == 3; }, 1.0, "the example room"));
        example = dynamic_cast<ExampleRoom*>(room());
        ASSERT_NE(example, nullptr);
        brush = find("shuazi_yangli");
        ASSERT_NE(brush, nullptr);
    }

    ExampleRoom* example = nullptr;
    ve::Node* brush = nullptr;
};

TEST_F(ExampleRoomTest, TheBrushIsCarriedByTheRoomsOwnTableAndCleansTheStain) {
    ASSERT_EQ(example->getToolTable(), &exampleTools());
    EXPECT_NE(example->getChildByTag(123), nullptr);  // the guide arrow points at the stain
    down(centreOf(brush));
    runFor(0.35);  // held: picked up
    ASSERT_EQ(example->getDropTargetNode(), brush);
    ASSERT_NE(example->getDropIcon(), nullptr);
    // 60 x 120 picture: held 30 across and 30 down, carried at -30 degrees once lifted.
    EXPECT_FLOAT_EQ(example->getGrabOffset().x, 30);
    EXPECT_FLOAT_EQ(example->getGrabOffset().y, -30);
    EXPECT_FALSE(brush->isVisible());
    EXPECT_FALSE(find("_shuazi_yangli")->isVisible());
    runFor(0.2);
    EXPECT_NEAR(example->getDropIcon()->getRotation(), -30, 1e-3);

    const ve::Vec2 stain = centreOf(example->getStain());
    move(stain);
    up(stain);
    EXPECT_TRUE(example->isCleaned());
    EXPECT_FALSE(example->getStain()->isVisible());
    EXPECT_EQ(example->getChildByTag(123), nullptr);
    EXPECT_EQ(effectCount("buttonclothes.mp3"), 1);
    runFor(0.7);  // the flight home, then the shadow comes back
    EXPECT_TRUE(brush->isVisible());
    EXPECT_TRUE(find("_shuazi_yangli")->isVisible());
    EXPECT_EQ(example->getDropTargetNode(), nullptr);
}

TEST_F(ExampleRoomTest, ATapHopsTheBrushAndADropElsewhereFliesItHome) {
    const ve::Vec2 home = brush->getPosition();
    tap(centreOf(brush));
    EXPECT_EQ(example->getTaps(), 1);
    EXPECT_EQ(brush->getNumberOfRunningActions(), 1u);  // the hop
    runFor(0.7);
    EXPECT_EQ(brush->getPosition(), home);

    down(centreOf(brush));
    runFor(0.35);
    move(ve::Vec2(600, 300));
    up(ve::Vec2(600, 300));
    EXPECT_FALSE(example->isCleaned());
    runFor(0.5);
    EXPECT_TRUE(brush->isVisible());
    EXPECT_EQ(example->getDropIcon(), nullptr);
    EXPECT_EQ(brush->getPosition(), home);
}

TEST_F(ExampleRoomTest, TheSpongeIsHeldByItsMiddleAndATapOnItDoesNothing) {
    ve::Node* sponge = find("haimian_yangli");
    ASSERT_NE(sponge, nullptr);
    tap(centreOf(sponge));
    EXPECT_EQ(example->getTaps(), 0);
    EXPECT_EQ(sponge->getNumberOfRunningActions(), 0u);  // no hop
    EXPECT_EQ(example->getClickTargetNode(), nullptr);

    down(centreOf(sponge));
    runFor(0.35);
    ASSERT_EQ(example->getDropTargetNode(), sponge);
    // 80 x 60 picture: held 40 across and 30 down, carried straight.
    EXPECT_FLOAT_EQ(example->getGrabOffset().x, 40);
    EXPECT_FLOAT_EQ(example->getGrabOffset().y, -30);
    runFor(0.2);
    EXPECT_NEAR(example->getDropIcon()->getRotation(), 0, 1e-3);
    const ve::Vec2 stain = centreOf(example->getStain());
    move(stain);
    up(stain);
    EXPECT_TRUE(example->isCleaned());
}

} // namespace
