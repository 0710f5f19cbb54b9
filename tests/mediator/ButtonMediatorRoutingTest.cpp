// Touch began and touch moved of the routing: what a touch on the tray claims, the hold pick-up, the
// pull out of the tray, the sideways scroll, and the rooms' own rules reached through the seams.
#include "MediatorTestSupport.h"

#include "engine/input/EventListener.h"

namespace mediator_test {
namespace {

// Fixture for touches sent through the dispatcher to a one-page room. Tests read the outcome from
// the room's click target (the tool touched), its drop target (the tool in the hand) and its
// counters, and with addBackLayer also from whether the room let the touch pass.
class RoutingTest : public MediatorTest {
protected:
    // A one-page room with a tool "brush" (and its shadow) at (100, 100).
    void SetUp() override {
        MediatorTest::SetUp();
        room = makeRoom(1, &pages);
        brush = addTool(pages[0], "brush", 100, 100);
    }

    // A layer behind the room that claims whatever reaches it.
    void addBackLayer() {
        ve::Layer* back = ve::Layer::create();
        // Order -1 puts the layer behind the room, so it hears of a touch after the room has
        // declined it.
        scene->addChild(back, -1);
        auto* listener = ve::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](ve::Touch*, ve::Event*) { return ++behind, true; };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, back);
    }

    ProbeRoom* room = nullptr;
    std::vector<ve::Node*> pages;
    ve::Sprite* brush = nullptr;
    // Touches that fell through to the back layer. Zero after a touch means something in front
    // claimed it, so tests that send several touches reset it before each one.
    int behind = 0;
};

TEST_F(RoutingTest, HeldToolIsPickedUpAfterPointThreeSeconds) {
    enter(room);
    down(100, 100);
    EXPECT_EQ(room->getClickTargetNode(), brush);
    // The hold fires between 0.25 s and 0.35 s, so the two steps bracket it from both sides.
    step(0.25f);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    step(0.1f);
    EXPECT_EQ(room->getDropTargetNode(), brush);
    EXPECT_NE(room->getDropIcon(), nullptr);
    EXPECT_FALSE(brush->isVisible());
    // A tool's shadow carries the tool's name with a leading underscore and has to vanish together
    // with it.
    EXPECT_FALSE(pages[0]->getChildByName("_brush")->isVisible());
    EXPECT_EQ(room->dropBegins, 1);
    // Once picked up, the touch belongs to the tool and no longer to the tray, so its moves go to
    // the room's drop hooks.
    EXPECT_FALSE(room->isTrayTouch());
    // A held tool glides to the finger, while a pulled one is taken without the animation.
    // PullRulesDependOnTheRoom checks the other side.
    EXPECT_TRUE(room->isPickUpAnimated());

    move(300, 300);
    EXPECT_EQ(room->dropMoves, 1);
    up(300, 300);
    EXPECT_EQ(room->dropEnds, 1);
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    // Letting go of a picked-up tool is a drop and must not count as a tap as well.
    EXPECT_TRUE(room->taps.empty());
}

TEST_F(RoutingTest, MovesAlongOneAxisLeaveTheHoldArmedADiagonalDisarmsIt) {
    enter(room);
    down(100, 100);
    move(110, 100);
    step(0.35f);
    EXPECT_EQ(room->getDropTargetNode(), brush);
    up(110, 100);
    step(0.5f);

    down(100, 100);
    // One point on both axes at once is enough to disarm the hold, whereas 10 points along one
    // axis are not.
    move(101, 101);
    step(0.5f);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    // Disarming stops the timed pick-up alone. The tool stays the click target until the finger
    // lifts.
    EXPECT_EQ(room->getClickTargetNode(), brush);
    up(101, 101);
}

TEST_F(RoutingTest, PullRulesDependOnTheRoom) {
    struct Case {
        int house;
        const char* tool;
        float x, y;  // where the finger goes from (100, 100)
        bool drags;
    };
    // Distances count from the start at (100, 100), so 141 means 41 points, just past the limit,
    // and 140 means exactly 40, which is not enough. The last three names refuse the pull even at
    // 100 points upward.
    const Case cases[] = {
        {-1, "brush", 141, 100, true},   // sideways beyond 40
        {-1, "brush", 140, 100, false},  // exactly 40
        {-1, "brush", 100, 141, true},   // upward beyond 40
        {-1, "brush", 100, 59, false},   // downward never
        {-1, "brush", 130, 130, false},
        {2, "brush", 141, 100, false},   // the doctor room scrolls instead
        {2, "brush", 139, 141, true},
        {2, "brush", 140, 141, false},   // upward, but not with less than 40 sideways
        {0, "brush", 141, 100, false},
        {0, "shuzi_wanghou_dressup", 141, 100, true},  // the queen's comb comes out sideways too
        {0, "shuzi_wanghou_dressup", 100, 141, true},
        {-1, "pingzi", 100, 200, false},
        {-1, "eyeliner_bottle2", 100, 200, false},
        {-1, "eye_box", 100, 200, false},
    };
    enter(room);
    for (const Case& c : cases) {
        // House and tool name change while the room is already on stage, so the routing has to
        // read both at each touch and must not keep what it saw on entering.
        shell.house = c.house;
        brush->setName(c.tool);
        down(100, 100);
        move(c.x, c.y);
        EXPECT_EQ(room->getDropTargetNode() != nullptr, c.drags) << c.house << " " << c.tool << " " << c.x << "," << c.y;
        if (c.drags) {
            EXPECT_FALSE(room->isPickUpAnimated());
        }
        up(c.x, c.y);
        step(0.7f);  // the return flight or the hop ends
        // A target left over would make the room refuse the next touch, and the following cases
        // would then fail for the wrong reason.
        ASSERT_EQ(room->getClickTargetNode(), nullptr);
        ASSERT_EQ(room->getDropTargetNode(), nullptr);
    }
}

TEST_F(RoutingTest, RoomMayRefuseThePull) {
    // 100 points upward would pull the brush out, and no time passes for the hold, so the room's
    // answer alone decides here.
    room->allowDrop = false;
    enter(room);
    down(100, 100);
    move(100, 200);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    up(100, 200);
}

TEST_F(RoutingTest, WhatATouchOnATrayItemClaims) {
    struct Case {
        const char* name;
        bool autoDrop;
        bool claimed;
        const char* clickTarget;  // "" none; "=" the item itself
        bool whitened;
        bool heldPickUp;
    };
    // Four outcomes are mixed here: the touch passes through; it is claimed and the item whitened
    // with no target; the item becomes the target; or, for the last name, another tool becomes the
    // target in its place. Being a target does not imply a hold pick-up, as the blush box shows.
    const Case cases[] = {
        {"brush", true, true, "=", false, true},
        {"_brush2", true, false, "", false, false},
        {"zhentoupan_liaolishi", true, false, "", false, false},
        {"bingdaipan_liliaoshi2", true, false, "", false, false},
        {"gaizi1_2_spa", true, false, "", false, false},
        {"pingzi", true, true, "", true, false},
        {"brush", false, true, "", true, false},
        {"eyebox_makeup", false, true, "=", false, false},
        {"blush_box1", true, true, "=", false, false},
        {"jingyou_spa", true, true, "=", false, false},
        {"yaoshui_liliaoshi", true, true, "=", true, false},
        {"wangguanbox_wanghou_dressup", true, true, "=", true, false},
        {"tiwenji_gai_liliaoshi", true, true, "tiwenji_liliaoshi", false, true},
    };
    addBackLayer();
    // The last case touches the lid at (100, 100) but must choose this sprite at (400, 400), so it
    // has to be on the page.
    ve::Sprite* thermometer = addTool(pages[0], "tiwenji_liliaoshi", 400, 400);
    enter(room);
    for (const Case& c : cases) {
        brush->setName(c.name);
        // One sprite plays every item, so its colour is set back before the touch; otherwise a
        // tint from the case before could pass for whitening.
        brush->setColor(ve::Color3B::WHITE);
        room->autoDrop = c.autoDrop;
        behind = 0;
        down(100, 100);
        EXPECT_EQ(behind == 0, c.claimed) << c.name;
        const std::string expected = std::string(c.clickTarget) == "=" ? c.name : c.clickTarget;
        ve::Node* target = room->getClickTargetNode();
        EXPECT_EQ(target ? target->getName() : "", expected) << c.name;
        // The tint is there as soon as the touch begins, before any frame is stepped.
        EXPECT_EQ(brush->getColor() == ve::Color3B(166, 166, 166), c.whitened) << c.name;
        step(0.35f);
        EXPECT_EQ(room->getDropTargetNode() != nullptr, c.heldPickUp) << c.name;
        if (c.heldPickUp) {
            EXPECT_EQ(room->getDropTargetNode()->getName(), expected) << c.name;
        }
        up(100, 100);
        // 1.1 s outlasts both the 1 s colour fade and the flight back to the tray.
        step(1.1f);
        // Some items may still be the click target after the lift, and the next touch would be
        // refused because of it.
        room->setClickTargetNode(nullptr);
        ASSERT_EQ(room->getDropTargetNode(), nullptr) << c.name;
    }
    // The thermometer was picked up in the last case, so being visible again shows that it
    // returned to its place.
    EXPECT_TRUE(thermometer->isVisible());
}

TEST_F(RoutingTest, ShadowNamedYingziIsLookedThrough) {
    addTool(pages[0], "yingzi", 100, 100, false);  // drawn above the brush
    enter(room);
    down(100, 100);
    EXPECT_EQ(room->getClickTargetNode(), brush);
    up(100, 100);
}

TEST_F(RoutingTest, FireStoneIsPickedUpAtOnce) {
    brush->setName("dahuoshi2_dongwu");
    enter(room);
    down(100, 100);
    // No frame runs between the touch and this check, so the pick-up happens in touch began itself
    // and not through the hold.
    EXPECT_EQ(room->getDropTargetNode(), brush);
    EXPECT_EQ(room->dropBegins, 1);
    up(100, 100);
}

TEST_F(RoutingTest, RewardLockedToolIsNeverDragged) {
    ADManager::_isRewardCacheDone = true;
    picture("getfree.png", 20, 20);
    GameOther::setRewardLockSprite(brush);
    ASSERT_TRUE(GameOther::isRewardLock(brush));
    addTool(pages[0], "zhijinhe_liliaoshi", 400, 400);
    enter(room);
    // A quick tap on the tissue box arms a hold pick-up and lets go at once; the locked tool touched
    // right after must not inherit it.
    down(400, 400);
    up(400, 400);
    down(100, 100);
    // The lock forbids dragging, not touching: the tool is still the click target, so a tap on it
    // can be handled.
    EXPECT_EQ(room->getClickTargetNode(), brush);
    // Half a second outlasts the hold, both the locked tool's own and one left armed by the tissue
    // box.
    step(0.5f);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    // 200 points upward is far past the 40 that pull an ordinary tool out.
    move(100, 300);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    up(100, 300);
}

TEST_F(RoutingTest, RefusedFingerDuringTheHoldLeavesThePickUpToTheFirst) {
    addBackLayer();
    enter(room);
    down(100, 100, 1);
    step(0.1f);
    down(300, 300, 2);  // refused: a tool is claimed
    EXPECT_EQ(behind, 1);
    up(300, 300, 2);
    // The first finger has now held for 0.35 s in all. Had the refused finger restarted the hold
    // at 0.1 s, just 0.25 s would have counted and the brush would still be in the tray.
    step(0.25f);
    ASSERT_EQ(room->getDropTargetNode(), brush);
    step(0.25f);
    // The icon went to the first finger (minus the grab offset), not to the refused one.
    EXPECT_NEAR(room->getDropIcon()->getPositionX(), 100 - 40, 1e-3);
    up(100, 100, 1);
}

TEST_F(RoutingTest, SecondFingerIsRefusedWhileAToolIsInTheHand) {
    ve::Sprite* comb = addTool(pages[0], "comb", 300, 100);
    addBackLayer();
    enter(room);
    down(100, 100, 1);
    step(0.35f);
    ASSERT_EQ(room->getDropTargetNode(), brush);
    down(300, 100, 2);
    EXPECT_EQ(behind, 1);
    // The refused touch must not replace the target, or the release of the first finger would act
    // on the comb.
    EXPECT_EQ(room->getClickTargetNode(), brush);
    up(300, 100, 2);
    step(0.5f);  // the refused finger left no pick-up behind
    EXPECT_EQ(room->getDropTargetNode(), brush);
    EXPECT_TRUE(comb->isVisible());
    up(100, 100, 1);
}

TEST_F(RoutingTest, MenuIsOfferedEachTouchFirst) {
    shell.menu = ve::Layer::create();
    scene->addChild(shell.menu);
    enter(room);
    shell.menuAnswer = [](ve::Touch*, bool) { return true; };
    // The finger is on the brush, but the menu claims the touch, so the tray is not searched at
    // all.
    down(100, 100);
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    ASSERT_EQ(shell.menuCalls.size(), 1u);
    EXPECT_FALSE(shell.menuCalls[0].closeRequest);
    up(100, 100);

    // A touch on nothing of the tray asks the menu to fold.
    shell.menuCalls.clear();
    shell.menuAnswer = nullptr;
    down(600, 600);
    // The first call is the usual offer. The second follows once no tool was found under the
    // finger and carries the request to close.
    ASSERT_EQ(shell.menuCalls.size(), 2u);
    EXPECT_FALSE(shell.menuCalls[0].closeRequest);
    EXPECT_TRUE(shell.menuCalls[1].closeRequest && shell.menuCalls[1].dressUpFlag && shell.menuCalls[1].withBackButton);
    up(600, 600);
}

TEST_F(RoutingTest, ChildTouchModeSendsTouchesToTheRoom) {
    addBackLayer();
    enter(room);
    struct Case {
        int house;
        bool claimed;
    };
    // With child touches on, houses -1 and 2 pass the touch to the room and claim it. House 0 does
    // neither, so the touch falls through to the back layer although a tool lies under the finger.
    for (const Case c : {Case{-1, true}, Case{2, true}, Case{0, false}}) {
        shell.house = c.house;
        room->setChildTouchMode(1);
        room->childTouches = 0;
        behind = 0;
        down(100, 100);
        EXPECT_EQ(behind == 0, c.claimed) << c.house;
        EXPECT_EQ(room->childTouches, c.claimed ? 1 : 0) << c.house;
        EXPECT_EQ(room->getClickTargetNode(), nullptr) << c.house;
        up(100, 100);
    }
}

TEST_F(RoutingTest, QueenHairStepsHandTouchesToTheRoom) {
    shell.house = 0;
    enter(room);
    struct Case {
        bool hairState;
        int headType, step, index;
        bool toRoom;
    };
    // Head type 1 needs index 0 and a late enough step: 7 and 12 pass, 3 does not. Head type 2
    // passes at step 3 with index 5. Without the hair state the touch goes to the tray.
    const Case cases[] = {
        {true, 1, 7, 0, true}, {true, 1, 12, 0, true}, {true, 1, 7, 1, false},
        {true, 1, 3, 0, false}, {true, 2, 3, 5, true}, {false, 2, 3, 5, false},
    };
    for (const Case& c : cases) {
        room->hairState = c.hairState;
        room->headType = c.headType;
        room->hairStep = c.step;
        room->hairIndex = c.index;
        room->roomTouchBegans = 0;
        // The room declines, and still the brush is not chosen: in these steps handing the touch
        // over is final, and the tray gets no second chance.
        room->roomTouchAnswer = false;
        down(100, 100);
        EXPECT_EQ(room->roomTouchBegans, c.toRoom ? 1 : 0) << c.headType << " " << c.step << " " << c.index;
        EXPECT_EQ(room->getClickTargetNode() == brush, !c.toRoom);
        up(500, 500);
        step(0.7f);
    }
}

TEST_F(RoutingTest, DoctorRoomTissueBoxAndInsectTap) {
    shell.house = 2;
    ve::Node* player = ve::Node::create();
    ve::Node* tools = ve::Node::create();
    // This tissue box lies outside the tray, in the group of this name under the player node, and
    // is searched for there in the doctor room.
    tools->setName("gongju");
    player->addChild(tools);
    ve::Sprite* tissues = sprite("zhijinhe_liliaoshi", 500, 500);
    tools->addChild(tissues);
    room->addChild(player);
    room->setPlayerNode(player);
    enter(room);

    down(500, 500);
    EXPECT_EQ(room->getClickTargetNode(), tissues);
    step(0.35f);
    EXPECT_EQ(room->getDropTargetNode(), tissues);
    up(500, 500);
    step(0.5f);

    // Mouth open: the tissue box is not offered, and a touch on no tool goes to the room.
    room->stateType = 1;
    room->roomTouchAnswer = true;
    down(500, 500);
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    EXPECT_EQ(room->roomTouchBegans, 1);
    up(500, 500);
}

TEST_F(RoutingTest, InstrumentRoomTriesTheDoneButtonThenThePluck) {
    shell.house = 5;
    enter(room);
    struct Case {
        bool doneShown, anniu, playable, pluckClaims;
        int doneTaps, plucks;
        bool toTray;
    };
    const Case cases[] = {
        {true, true, true, true, 1, 0, true},     // the done button is tried, then the tray as usual
        {true, false, true, true, 0, 0, true},    // no button sprite: not even tried; no pluck either
        {false, false, true, true, 0, 1, false},  // a pluck takes the touch
        {false, false, true, false, 0, 1, true},  // a pluck that misses leaves it to the tray
        {false, false, false, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The done button needs both its flag and its sprite. With the flag alone neither button
        // nor pluck is tried, so the flag by itself is enough to block the pluck.
        room->doneButtonShown = c.doneShown;
        room->anniuSprite = c.anniu;
        room->stringPlayable = c.playable;
        room->roomTouchAnswer = c.pluckClaims;
        room->doneButtonTaps = room->roomTouchBegans = 0;
        down(100, 100);
        EXPECT_EQ(room->doneButtonTaps, c.doneTaps) << c.doneShown << c.anniu << c.playable << c.pluckClaims;
        EXPECT_EQ(room->roomTouchBegans, c.plucks) << c.doneShown << c.anniu << c.playable << c.pluckClaims;
        // Unlike in the queen's hair steps, the room's answer counts here: a claimed pluck keeps
        // the touch from the tray, a missed one lets the brush be chosen.
        EXPECT_EQ(room->getClickTargetNode() == brush, c.toTray) << c.doneShown << c.anniu << c.playable;
        up(500, 500);
        step(0.7f);
    }
}

TEST_F(RoutingTest, WithoutATrayToolsAreFoundInTheGroups) {
    // The fox room lays its tools out as groups of the reader UI node.
    room->getReaderUINode()->removeAllChildren();
    ve::Node* group = ve::Node::create();
    group->setName("tools");
    room->getReaderUINode()->addChild(group);
    ve::Sprite* log = addTool(group, "muchai_dongwu", 600, 600, false);
    // The snowy log is placed at (100, 100), away from the log itself at (600, 600), so choosing
    // the log there can come from the name alone and not from its position.
    group->addChild(sprite("_muchai_xue_dongwu", 100, 100));
    ve::Sprite* powder = addTool(group, "naifen_dongwu", 300, 100, false);
    addTool(group, "tuopan_dongwu", 500, 100, false);
    ve::Sprite* broom = addTool(group, "saozhou_dongwu", 700, 100, false);
    ve::Node* skipped = ve::Node::create();
    // The whole group is passed over by its name, so even an ordinary tool inside it cannot be
    // touched.
    skipped->setName("tuopan_yueqi");
    room->getReaderUINode()->addChild(skipped);
    addTool(skipped, "hidden_by_name", 900, 100, false);
    addBackLayer();
    enter(room);

    struct Case {
        float x, y;
        ve::Node* clickTarget;
        bool claimed, held;
    };
    const Case cases[] = {
        {100, 100, log, true, true},      // the snowy log stands for the log
        {300, 100, powder, true, false},  // boxes are whitened, never held
        {500, 100, nullptr, false, false},
        {700, 100, broom, true, true},
        {900, 100, nullptr, false, false},
    };
    for (const Case& c : cases) {
        behind = 0;
        down(c.x, c.y);
        EXPECT_EQ(room->getClickTargetNode(), c.clickTarget) << c.x;
        EXPECT_EQ(behind == 0, c.claimed) << c.x;
        step(0.35f);
        EXPECT_EQ(room->getDropTargetNode() != nullptr, c.held) << c.x;
        up(c.x, c.y);
        step(0.7f);
        // Dropping the target by hand keeps each case independent, since a box that was not picked
        // up may still be held as the target.
        room->setClickTargetNode(nullptr);
    }
    EXPECT_EQ(powder->getColor(), ve::Color3B::WHITE);  // whitened back over 1 s
}

TEST_F(RoutingTest, SidewaysSlideScrollsTheTrayByTheReaderScale) {
    std::vector<ve::Node*> morePages;
    ProbeRoom* doctor = makeRoom(3, &morePages);
    doctor->getReaderUINode()->setScale(0.5f);
    // At reader scale 0.5 a tool at (50, 200) appears at (25, 100), which is where the finger goes
    // down.
    addTool(morePages[0], "brush", 50, 200);  // world (25, 100)
    room = doctor;
    shell.house = 2;
    enter(doctor);
    // With three pages the tray opens with a glide of about 3 s, which must be over before
    // positions are compared.
    step(3.1f);
    ve::Node* container = tray(doctor);
    ASSERT_NEAR(container->getPositionX(), 0, 1e-3);
    down(25, 100);
    move(5, 100);
    // The finger's 20 points are divided by the reader scale, 20 / 0.5 = 40, so the tray keeps
    // pace with the finger on screen. The next 20 points add another 40.
    EXPECT_FLOAT_EQ(container->getPositionX(), -40);
    move(-15, 100);
    EXPECT_FLOAT_EQ(container->getPositionX(), -80);
    EXPECT_EQ(doctor->getDropTargetNode(), nullptr);

    // Not while the doctor room's state is not the normal one.
    doctor->stateType = 2;
    move(-35, 100);
    EXPECT_FLOAT_EQ(container->getPositionX(), -80);
    up(-35, 100);
}

} // namespace
} // namespace mediator_test
