// The swipe recogniser fed by a real drag: where a stroke starts, how far it must go in each
// direction, and what done() forgets. The start picture is 100 x 200, anchored at its centre (300, 500),
// so at unit scale a stroke starts with the finger in x 350..450, y 350..450.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "game/mediator/SildeFunc.h"
#include "game/rooms/queen/HairState.h"

namespace {

const char* const kFirstPicture = "shutou1_2wanghou_dressup";
// The counting point for this finger position is (350, 450), the middle of the square in which a
// stroke may start: x 300..400, y 400..500.
const ve::Vec2 kInside(400, 400);

class SlideTest : public ::testing::Test {
protected:
    void SetUp() override {
        ve::log::setStderrEnabled(false);
        ve::Director::getInstance()->reset();
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
        parent = ve::Node::create();
        scene->addChild(parent);
        slide = SildeFunc::create();
        // Step and index count from 0 but the picture names do not: step 0, index 0 gives
        // shutou1_2, and step 2, index 1 gives shutou3_3.
        slide->setStartPictureName([](int s, int i) { return HairState::frameName(s + 1, i + 2); });
        parent->addChild(slide);
        // The room's drag hands every move to the recogniser.
        auto* listener = ve::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [](ve::Touch*, ve::Event*) { return true; };
        // The recogniser hears only moves, so putting the finger down never starts a stroke. Step
        // and index are read at each move, which lets a test change them between strokes.
        listener->onTouchMoved = [this](ve::Touch* t, ve::Event*) { slide->onTouchMove(parent, t, step, index); };
        dispatcher()->addEventListenerWithFixedPriority(listener, 1);
        ve::Director::getInstance()->stepFrame(1.0f / 60);
    }

    void TearDown() override {
        ve::Director::getInstance()->reset();
        ve::log::setStderrEnabled(true);
    }

    ve::Sprite* startPicture(const std::string& name = kFirstPicture) {
        ve::Image image;
        image.initWithColor(100, 200, 90, 60, 30, 255);
        auto* texture = new ve::Texture2D();
        texture->initWithImage(&image);
        ve::Sprite* sprite = ve::Sprite::createWithTexture(texture);
        // Drops the reference that came with new. This must follow createWithTexture, so that the
        // sprite's own reference keeps the texture alive.
        texture->release();
        sprite->setName(name);
        sprite->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
        sprite->setPosition(300, 500);
        parent->addChild(sprite);
        return sprite;
    }

    static ve::EventDispatcher* dispatcher() { return ve::Director::getInstance()->getEventDispatcher(); }
    static void down(const ve::Vec2& p) { dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::BEGAN, 1, p); }
    static void move(const ve::Vec2& p) { dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::MOVED, 1, p); }
    static void up(const ve::Vec2& p) { dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::ENDED, 1, p); }

    // A drag whose first move lands on kInside, then goes by `travel`.
    void stroke(const ve::Vec2& travel) {
        // The finger goes down 5 points higher so that reaching kInside is a real move; the travel
        // then counts from there. The finger stays down afterwards, so a caller lifts it with up()
        // before the next stroke.
        down(kInside + ve::Vec2(0, 5));
        move(kInside);
        move(kInside + travel);
    }

    ve::Scene* scene = nullptr;
    ve::Node* parent = nullptr;
    SildeFunc* slide = nullptr;
    int step = 0, index = 0;
};

TEST_F(SlideTest, AStrokeCompletesAtHalfThePicturesExtentAndMoreAlongThanAcross) {
    startPicture();
    struct Case {
        int direction;
        float dx, dy;
        bool complete;
        float length;  // taken from the picture when the stroke starts
    };
    // Directions 0 and 1 need half the height, 200 / 2 = 100 points down or up; 2 and 3 need half
    // the width, 100 / 2 = 50 points right or left. Reaching the half is enough, but the travel
    // along must exceed the travel across: 100 against 99 completes, 100 against 100 does not.
    // Other direction values start a stroke that never completes.
    const Case cases[] = {
        {0, 20, -100, true, 200},  {0, -20, -100, true, 200}, {0, 0, -99, false, 200},
        {0, 100, -100, false, 200}, {0, 99, -100, true, 200}, {0, 0, 100, false, 200},
        {1, 0, 100, true, 200},    {1, 0, 99, false, 200},    {1, 0, -300, false, 200},
        {2, 50, 0, true, 100},     {2, 49, 0, false, 100},    {2, 50, 50, false, 100},
        {3, -50, 10, true, 100},   {3, 50, 0, false, 100},
        {7, 0, -300, false, 42},   {7, 300, 0, false, 42},    {-1, -300, 0, false, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " by " << c.dx << ", " << c.dy);
        slide->done();
        // A value that matches neither side of the picture, so the check below shows whether the
        // start replaced it. It survives for directions 7 and -1.
        slide->setLength(42);
        slide->setDirection(DIRECTION(c.direction));
        stroke(ve::Vec2(c.dx, c.dy));
        up(kInside);
        EXPECT_TRUE(slide->getIsStart());
        EXPECT_EQ(slide->getIsEnd(), c.complete);
        EXPECT_EQ(slide->getLength(), c.length);
    }
}

TEST_F(SlideTest, TheCountingPointSits50LeftOfAndAboveTheFinger) {
    startPicture();
    struct Case {
        ve::Vec2 finger;
        bool starts;
    };
    // Taking 50 from x and adding 50 to y gives the point tested: (350, 450) becomes (300, 500)
    // and (450, 350) becomes (400, 400), two opposite corners that still count as inside. The last
    // four cases each miss one edge by half a point.
    const Case cases[] = {
        {{300, 500}, false},  // on the anchor
        {{350, 450}, true},   {{450, 350}, true},    {{400, 400}, true},
        {{349.5f, 450}, false}, {{350, 450.5f}, false}, {{450.5f, 350}, false}, {{450, 349.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finger " << c.finger.x << ", " << c.finger.y);
        slide->done();
        // Going down 300 points higher keeps the first contact away from the picture, so the
        // single move decides the case.
        down(c.finger + ve::Vec2(0, 300));
        move(c.finger);
        up(c.finger);
        EXPECT_EQ(slide->getIsStart(), c.starts);
        // done() keeps the old begin point, so after a rejected move it would still show an
        // earlier case's value.
        if (c.starts) {
            EXPECT_EQ(slide->getVec2Begin(), c.finger + ve::Vec2(-50, 50));
        }
    }
}

TEST_F(SlideTest, TheShiftScalesWithTheWindow) {
    startPicture();
    // A 384 x 512 window halves both scales: the point that counts is 25 left of and above the finger.
    ve::Director::getInstance()->setView(ve::View::createWithSize("half", ve::Size(384, 512)));
    down(ve::Vec2(325, 700));
    // The halved shift puts the counting point at (300, 500), exactly on the square's corner. An
    // unscaled shift of 50 would give (275, 525), outside the square, and nothing would start.
    move(ve::Vec2(325, 475));
    EXPECT_TRUE(slide->getIsStart());
    EXPECT_EQ(slide->getVec2Begin(), ve::Vec2(300, 500));
    up(ve::Vec2(325, 475));
}

TEST_F(SlideTest, AStrokeStartsWhereTheFingerFirstReachesThePicture) {
    startPicture();
    slide->setDirection(DIRECTION_DOWN);
    down(ve::Vec2(400, 600));
    move(ve::Vec2(400, 500));  // counting point y 550: still above the square
    EXPECT_FALSE(slide->getIsStart());
    move(ve::Vec2(400, 450));  // y 500: the square's top edge
    ASSERT_TRUE(slide->getIsStart());
    EXPECT_EQ(slide->getVec2Begin(), ve::Vec2(350, 500));
    move(ve::Vec2(400, 351));  // 249 below where the drag began, 99 below the start
    EXPECT_FALSE(slide->getIsEnd());
    EXPECT_EQ(slide->getVec2Begin(), ve::Vec2(350, 500)) << "the begin point stays while measuring";
    // From 450 to 350 is 100 points, exactly half the picture's height, so this last point of
    // travel completes the stroke.
    move(ve::Vec2(400, 350));
    EXPECT_TRUE(slide->getIsEnd());
}

TEST_F(SlideTest, ACompleteStrokeStaysCompleteUntilDoneWhichKeepsTheDirection) {
    startPicture();
    slide->setDirection(DIRECTION_RIGHT);
    stroke(ve::Vec2(50, 0));
    ASSERT_TRUE(slide->getIsEnd());
    move(kInside);  // back where it started
    move(kInside + ve::Vec2(-80, 0));
    EXPECT_TRUE(slide->getIsEnd()) << "moving back does not undo it";
    up(kInside);

    // done() clears the two flags and nothing else: direction, length and begin point keep their
    // values, and the last two stay stale until another stroke starts.
    slide->done();
    EXPECT_FALSE(slide->getIsStart());
    EXPECT_FALSE(slide->getIsEnd());
    EXPECT_EQ(slide->getDirection(), DIRECTION_RIGHT);
    EXPECT_EQ(slide->getLength(), 100);
    EXPECT_EQ(slide->getVec2Begin(), kInside + ve::Vec2(-50, 50));

    // The next stroke the same way needs no new direction.
    stroke(ve::Vec2(60, 5));
    EXPECT_TRUE(slide->getIsEnd());
}

TEST_F(SlideTest, OnlyTheShownPictureOfTheStepAndIndexStartsAStroke) {
    struct Case {
        int step, index;
        const char* picture;
        bool shown;
        bool starts;
    };
    // The name must match the step and index exactly, and the picture must be visible. The last
    // two cases break one condition each: a picture belonging to step 2, index 1, and the right
    // picture hidden.
    const Case cases[] = {
        {0, 0, "shutou1_2wanghou_dressup", true, true},
        {2, 1, "shutou3_3wanghou_dressup", true, true},
        {12, 0, "shutou13_2wanghou_dressup", true, true},
        {0, 0, "shutou3_3wanghou_dressup", true, false},
        {0, 0, "shutou1_2wanghou_dressup", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " for step " << c.step << " index " << c.index);
        slide->done();
        ve::Sprite* picture = startPicture(c.picture);
        picture->setVisible(c.shown);
        step = c.step;
        index = c.index;
        // No direction is set in this test, so it relies on a new recogniser accepting downward
        // strokes; 150 points is beyond the 100 needed.
        stroke(ve::Vec2(0, -150));
        up(kInside);
        EXPECT_EQ(slide->getIsStart(), c.starts);
        EXPECT_EQ(slide->getIsEnd(), c.starts);
        // A picture left behind would be found by later cases: the visible one from the first case
        // has the same name as the hidden one in the last.
        picture->removeFromParent();
    }
}

TEST_F(SlideTest, WithoutAParentTheMoveIsIgnored) {
    // The touch is built by hand and passed straight to onTouchMove, because the fixture's
    // listener always supplies a parent. Each call leaves out one pointer, and neither may start a
    // stroke.
    ve::Touch touch(1, kInside);
    slide->onTouchMove(nullptr, &touch, 0, 0);
    slide->onTouchMove(parent, nullptr, 0, 0);
    EXPECT_FALSE(slide->getIsStart());
}

} // namespace
