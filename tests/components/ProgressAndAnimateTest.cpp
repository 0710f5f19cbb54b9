// Progress timers (clamping, the drawn part of a bar or a sweep, the progress actions) and frame
// animations (frames in turn, loops, and the original frame given back when the animation stops).
#include <cmath>

#include "ComponentTest.h"
#include "engine/action/Animation.h"
#include "engine/action/IntervalActions.h"
#include "engine/action/ProgressActions.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace {

using ve::ProgressTimer;
using ve::Rect;
using ve::Vec2;

// Pins two ways a node changes what it shows: a progress timer that draws part of its picture, and
// an animation that swaps a sprite's picture over time. The fixtures write small pictures first,
// build nodes from them by name and put them into the running scene. From there a test either
// renders once into a recording renderer and measures the draws, or advances frames with step()
// and reads the node's state back.
class ProgressTimerTest : public ComponentTest {
protected:
    // A bar over a 40 × 100 picture, its lower-left corner at the origin.
    ProgressTimer* bar(const Vec2& midpoint, const Vec2& rate) {
        writePicture("fill.png", 40, 100);
        ProgressTimer* timer = ProgressTimer::create(ve::Sprite::create("fill.png"));
        timer->setType(ProgressTimer::Type::BAR);
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(rate);
        // With the anchor at zero the drawn bounds match the picture's own coordinates, so
        // expected boxes can be written directly within 0..40 by 0..100.
        timer->setAnchorPoint(Vec2::ZERO);
        scene->addChild(timer);
        return timer;
    }

    // Renders the running scene once into a fresh renderer, so draws from earlier calls are not
    // counted. The list is returned by value and outlives the local renderer.
    std::vector<ve::RecordingRenderer::Draw> drawn() {
        ve::RecordingRenderer renderer;
        ve::Director::getInstance()->drawScene(renderer);
        return renderer.draws();
    }
};

TEST_F(ProgressTimerTest, ThePercentageStaysWithinZeroAndAHundred) {
    ProgressTimer* timer = bar(Vec2(0.5f, 0), Vec2(0, 1));
    struct Case { float set, got; };
    // NaN compares false with every number, so its result depends on how the limits are tested; it
    // has to read back as 100.
    for (Case c : {Case{-10, 0}, Case{50, 50}, Case{150, 100}, Case{100, 100}, Case{NAN, 100}}) {
        timer->setPercentage(c.set);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.got) << c.set;
    }
}

TEST_F(ProgressTimerTest, ABarDrawsTheUncoveredPartFromItsMidpoint) {
    struct Case { Vec2 midpoint, rate; float percent; Rect box; float topV; };
    // The rate picks the axes that shrink and the midpoint the place they shrink towards. In the
    // third case 50% leaves 20 of 40 and 50 of 100, centred on (20, 50), which gives the corner
    // (10, 25).
    const Case cases[] = {
        {Vec2(0.5f, 0), Vec2(0, 1), 25, Rect(0, 0, 40, 25), 0.75f},   // fills upwards
        {Vec2(0, 0.5f), Vec2(1, 0), 50, Rect(0, 0, 20, 100), 0},      // fills to the right
        {Vec2(0.5f, 0.5f), Vec2(1, 1), 50, Rect(10, 25, 20, 50), 0.25f},  // grows from the centre
        {Vec2(0.5f, 0), Vec2(0, 1), 100, Rect(0, 0, 40, 100), 0},
    };
    for (const Case& c : cases) {
        // An earlier case's bar would add a second draw.
        scene->removeAllChildren();
        ProgressTimer* timer = bar(c.midpoint, c.rate);
        timer->setPercentage(c.percent);
        auto draws = drawn();
        ASSERT_EQ(draws.size(), 1u);
        Rect box = draws[0].bounds();
        EXPECT_NEAR(box.origin.x, c.box.origin.x, 1e-3);
        EXPECT_NEAR(box.origin.y, c.box.origin.y, 1e-3);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
        // The expected v is 1 minus the box's top edge over the height of 100: a top at 25 gives
        // 0.75, at 75 gives 0.25.
        EXPECT_NEAR(draws[0].vertices[2].uv.y, c.topV, 1e-5);  // texture rows run top down
    }
    scene->removeAllChildren();
    // At zero there must be no draw at all, not a quad without area.
    bar(Vec2(0.5f, 0), Vec2(0, 1))->setPercentage(0);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(ProgressTimerTest, ARadialTimerSweepsClockwiseFromTwelveOClock) {
    writePicture("dial.png", 100, 100);
    // No type is set: the sweep is what a new timer does by default.
    ProgressTimer* timer = ProgressTimer::create(ve::Sprite::create("dial.png"));
    timer->setAnchorPoint(Vec2::ZERO);
    timer->setPercentage(25);
    scene->addChild(timer);
    auto draws = drawn();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws[0].isQuad);
    // The quarter from the top middle round to the right middle, through the top-right corner.
    Rect box = draws[0].bounds();
    EXPECT_NEAR(box.origin.x, 50, 1e-3);
    EXPECT_NEAR(box.origin.y, 50, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 100, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 100, 1e-3);
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
    ProgressTimer* timer = bar(Vec2(0.5f, 0), Vec2(0, 1));
    timer->setPercentage(20);
    // From 20 to 60 in 60 frames is about 0.67 a frame, so the tolerance of 1 at halfway allows
    // for one frame more or less.
    timer->runAction(ve::ProgressTo::create(1, 60));
    step(30);
    EXPECT_NEAR(timer->getPercentage(), 40, 1);
    // Frame 61 lies just past the full second, so rounding cannot leave the action short of its
    // end.
    step(31);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 60);

    // Starts at 100 whatever the timer holds: one frame takes off about 3.3, whereas a start from
    // the current 60 could not be above 90.
    timer->runAction(ve::ProgressFromTo::create(0.5f, 100, 0));
    step(1);
    EXPECT_GT(timer->getPercentage(), 90);
    step(30);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
}

class AnimateTest : public ComponentTest {
protected:
    // The base has to run first, since it prepares the asset folder and the scene. first.png is
    // not one of the animation's frames, so a restored original can be told from a frame.
    void SetUp() override {
        ComponentTest::SetUp();
        writePicture("first.png", 8, 8);
        writePicture("hand1.png", 8, 8);
        writePicture("hand2.png", 8, 8);
    }

    ve::Animation* hands(float delay, unsigned loops, bool restore) {
        ve::Animation* animation = ve::Animation::create();
        animation->addSpriteFrameWithFile("hand1.png");
        animation->addSpriteFrameWithFile("hand2.png");
        animation->setDelayPerUnit(delay);
        animation->setLoops(loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }

    ve::Sprite* onStage() {
        ve::Sprite* sprite = ve::Sprite::create("first.png");
        scene->addChild(sprite);
        return sprite;
    }
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndRestoresTheOriginalWhenAsked) {
    // The frame numbers fall between changes: 3 is 0.05 s, 9 is 0.15 s and 14 is past the 0.2 s of
    // one loop. Two loops take 24 frames, so 15 is in the second and 27 after the end.
    struct Case { unsigned loops; bool restore; int frame; const char* shows; };
    // Two frames of 0.1 s (6 frames of 1/60 s) each.
    const Case cases[] = {
        {1, true, 3, "hand1.png"},  {1, true, 9, "hand2.png"},   {1, true, 14, "first.png"},
        {1, false, 14, "hand2.png"}, {2, true, 15, "hand1.png"}, {2, true, 27, "first.png"},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ve::Sprite* sprite = onStage();
        sprite->runAction(ve::Animate::create(hands(0.1f, c.loops, c.restore)));
        step(c.frame);
        EXPECT_EQ(sprite->getPictureName(), c.shows) << c.loops << " " << c.restore << " " << c.frame;
    }
}

TEST_F(AnimateTest, AnEndlessAnimationGivesTheOriginalBackWhenStopped) {
    ve::Sprite* sprite = onStage();
    // One pass takes 0.8 s, so 60 frames end 0.2 s into the second pass, on its first picture.
    sprite->runAction(ve::RepeatForever::create(ve::Animate::create(hands(0.4f, 1, true))));
    step(30);  // half a second: the second frame
    EXPECT_EQ(sprite->getPictureName(), "hand2.png");
    step(30);
    EXPECT_EQ(sprite->getPictureName(), "hand1.png");  // round again
    // Stopped in the middle of a pass, so the restore cannot wait for the last frame. The later
    // pass must not have taken a hand picture for the original either.
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getPictureName(), "first.png");
}

TEST_F(AnimateTest, NumberedFilesMakeTheFramesAndAMissingOneAddsNone) {
    ve::Animation* animation = ve::Animation::createWithNumberedFiles("hand%d.png", 1, 3, 0.25f, 3);
    ASSERT_EQ(animation->getFrames().size(), 2u);  // hand3.png does not exist
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.5f);  // 2 frames × 0.25 s × 3 loops
    ve::Sprite* sprite = onStage();
    sprite->runAction(ve::Animate::create(animation));
    // 20 frames are 0.33 s, past the first frame's 0.25 s.
    step(20);
    EXPECT_EQ(sprite->getPictureName(), "hand2.png");
}

} // namespace
