// The easing curves: values at known points, exact ends, and the curves as seen through eased actions.
#include <functional>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/action/EaseActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/action/TweenFunctions.h"

namespace {

namespace tw = ve::tween;

// Calls the easing functions directly at chosen points, then runs moves wrapped in eased actions
// and compares the node's position with those same functions. A curve turns plain progress between
// 0 and 1 into eased progress, which may leave that range on the way but has to return to exactly
// 0 and 1 at the ends. A move of 100 that starts at 10 should therefore stand at 10 + 100 * f(t).
// Only the tests of eased actions need nodes and frames.
struct Curve {
    std::string name;
    // Takes progress alone; curves that also need a rate or a period are wrapped in lambdas that
    // fix it.
    std::function<float(float)> f;
};

const std::vector<Curve>& allCurves() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Curve> curves = {
        {"linear", tw::linear},
        {"easeIn2", [](float t) { return tw::easeIn(t, 2); }},
        {"easeOut2", [](float t) { return tw::easeOut(t, 2); }},
        {"easeInOut3", [](float t) { return tw::easeInOut(t, 3); }},
        {"sineIn", tw::sineEaseIn},
        {"sineOut", tw::sineEaseOut},
        {"sineInOut", tw::sineEaseInOut},
        {"expoIn", tw::expoEaseIn},
        {"expoOut", tw::expoEaseOut},
        {"expoInOut", tw::expoEaseInOut},
        {"backIn", tw::backEaseIn},
        {"backOut", tw::backEaseOut},
        {"backInOut", tw::backEaseInOut},
        {"elasticIn", [](float t) { return tw::elasticEaseIn(t, 0.3f); }},
        {"elasticOut", [](float t) { return tw::elasticEaseOut(t, 0.3f); }},
        {"elasticInOut", [](float t) { return tw::elasticEaseInOut(t, 0.3f); }},
        {"bounceIn", tw::bounceEaseIn},
        {"bounceOut", tw::bounceEaseOut},
        {"bounceInOut", tw::bounceEaseInOut},
        {"quadIn", tw::quadEaseIn},
        {"quadOut", tw::quadEaseOut},
        {"quadInOut", tw::quadEaseInOut},
    };
    return curves;
}

TEST(TweenCurvesTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (const Curve& c : allCurves()) {
        // Exact on purpose: an exponential such as 2^(10(t - 1)) still gives 1/1024 at 0, so a
        // curve built on one has to treat its ends separately.
        EXPECT_EQ(c.f(0), 0.0f) << c.name;
        EXPECT_EQ(c.f(1), 1.0f) << c.name;
    }
}

TEST(TweenCurvesTest, ValuesAtKnownPoints) {
    struct Case {
        const char* name;
        std::function<float(float)> f;
        float t, expected;
    };
    // Several values follow from one another. An "out" curve here is its "in" curve turned about
    // the centre: expoIn gives 2^-5 = 0.03125 at 0.5 and expoOut gives 1 - 0.03125. In-out pairs
    // at 0.25 and 0.75 add up to 1 in the same way. easeOut is different, as it takes a root:
    // 0.25^(1/2) = 0.5, where a mirrored square would give 0.4375.
    const std::vector<Case> cases = {
        {"linear", tw::linear, 0.25f, 0.25f},
        {"easeIn rate 2", [](float t) { return tw::easeIn(t, 2); }, 0.5f, 0.25f},
        {"easeIn rate 3", [](float t) { return tw::easeIn(t, 3); }, 0.5f, 0.125f},
        {"easeOut rate 2", [](float t) { return tw::easeOut(t, 2); }, 0.25f, 0.5f},
        {"easeInOut rate 2, first half", [](float t) { return tw::easeInOut(t, 2); }, 0.25f, 0.125f},
        {"easeInOut rate 2, second half", [](float t) { return tw::easeInOut(t, 2); }, 0.75f, 0.875f},
        {"sineIn", tw::sineEaseIn, 0.5f, 0.2928932f},
        {"sineOut", tw::sineEaseOut, 0.5f, 0.7071068f},
        {"sineInOut", tw::sineEaseInOut, 0.25f, 0.1464466f},
        {"sineInOut middle", tw::sineEaseInOut, 0.5f, 0.5f},
        {"expoIn", tw::expoEaseIn, 0.5f, 0.03125f},
        {"expoOut", tw::expoEaseOut, 0.5f, 0.96875f},
        {"expoInOut, first half", tw::expoEaseInOut, 0.25f, 0.015625f},
        {"expoInOut, second half", tw::expoEaseInOut, 0.75f, 0.984375f},
        // Back curves overshoot by the classic 1.70158 (2.5949095 for in-out).
        {"backIn dips below 0", tw::backEaseIn, 0.5f, -0.0876975f},
        {"backOut rises above 1", tw::backEaseOut, 0.5f, 1.0876975f},
        {"backInOut", tw::backEaseInOut, 0.25f, -0.0996818f},
        {"backInOut mirrored", tw::backEaseInOut, 0.75f, 1.0996818f},
        // Elastic: 2^(-10t) sin((t - p/4) 2 pi / p) + 1.
        {"elasticOut period 0.3", [](float t) { return tw::elasticEaseOut(t, 0.3f); }, 0.5f, 1.015625f},
        {"elasticOut period 0.2", [](float t) { return tw::elasticEaseOut(t, 0.2f); }, 0.5f, 1.03125f},
        {"elasticIn period 0.3", [](float t) { return tw::elasticEaseIn(t, 0.3f); }, 0.5f, -0.015625f},
        {"bounceOut first arc", tw::bounceEaseOut, 0.2f, 0.3025f},
        {"bounceOut second arc", tw::bounceEaseOut, 0.5f, 0.765625f},
        {"bounceOut third arc", tw::bounceEaseOut, 0.8f, 0.94f},
        {"bounceOut last arc", tw::bounceEaseOut, 0.95f, 0.98453125f},
        {"bounceIn", tw::bounceEaseIn, 0.5f, 0.234375f},
        {"bounceInOut, first half", tw::bounceEaseInOut, 0.25f, 0.1171875f},
        {"bounceInOut, second half", tw::bounceEaseInOut, 0.75f, 0.8828125f},
        {"quadIn", tw::quadEaseIn, 0.5f, 0.25f},
        {"quadOut", tw::quadEaseOut, 0.5f, 0.75f},
        {"quadInOut", tw::quadEaseInOut, 0.25f, 0.125f},
        {"quadInOut second half", tw::quadEaseInOut, 0.75f, 0.875f},
    };
    // The expected values are written to about seven digits, so the tolerance covers their
    // rounding as well as that of the curves. With period 0.2 the elastic sine is at its peak at
    // 0.5, giving 1 + 2^-5 = 1.03125; with 0.3 it is at half height, giving 1.015625.
    for (const Case& c : cases) EXPECT_NEAR(c.f(c.t), c.expected, 1e-5f) << c.name << " at " << c.t;
}

class EaseActionTest : public ActionFixture {};

TEST_F(EaseActionTest, EasedMoveFollowsItsCurveAndLandsExactly) {
    struct Case {
        const char* name;
        // A lambda, not a pointer to create(), so the elastic case can leave out the period and
        // test the default.
        std::function<ve::ActionInterval*(ve::ActionInterval*)> wrap;
        // The plain function the action must agree with; for the elastic default that means a
        // period of 0.3.
        std::function<float(float)> curve;
    };
    const std::vector<Case> cases = {
        {"back out", [](ve::ActionInterval* a) { return ve::EaseBackOut::create(a); }, tw::backEaseOut},
        {"back in", [](ve::ActionInterval* a) { return ve::EaseBackIn::create(a); }, tw::backEaseIn},
        {"elastic out 0.2", [](ve::ActionInterval* a) { return ve::EaseElasticOut::create(a, 0.2f); },
         [](float t) { return tw::elasticEaseOut(t, 0.2f); }},
        {"elastic out default", [](ve::ActionInterval* a) { return ve::EaseElasticOut::create(a); },
         [](float t) { return tw::elasticEaseOut(t, 0.3f); }},
        {"bounce out", [](ve::ActionInterval* a) { return ve::EaseBounceOut::create(a); }, tw::bounceEaseOut},
        {"sine in-out", [](ve::ActionInterval* a) { return ve::EaseSineInOut::create(a); }, tw::sineEaseInOut},
        {"exponential in", [](ve::ActionInterval* a) { return ve::EaseExponentialIn::create(a); }, tw::expoEaseIn},
        {"rate in 3", [](ve::ActionInterval* a) { return ve::EaseIn::create(a, 3); },
         [](float t) { return tw::easeIn(t, 3); }},
        {"quadratic out", [](ve::ActionInterval* a) { return ve::EaseQuadraticActionOut::create(a); },
         tw::quadEaseOut},
    };
    for (const Case& c : cases) {
        ve::Node* node = onStage(c.name);
        // A start other than 0 shows that the curve shapes only the distance moved and not the
        // starting position.
        node->setPosition(10, 0);
        node->runAction(c.wrap(ve::MoveBy::create(1, ve::Vec2(100, 0))));
        step(15);
        // Frame 15 of 60 is t = 0.25. With rate 3 the curve gives 0.25^3 = 0.015625, so the node
        // is at 11.5625.
        EXPECT_NEAR(node->getPositionX(), 10 + 100 * c.curve(0.25f), 1e-3f) << c.name;
        step(45);
        // Curves that swing past the target still have to land on it exactly.
        EXPECT_EQ(node->getPosition(), ve::Vec2(110, 0)) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(EaseActionTest, ReverseMirrorsTheCurveAndTheMotion) {
    ve::Node* node = onStage();
    auto* out = ve::EaseBackOut::create(ve::MoveBy::create(1, ve::Vec2(100, 0)));
    // Both halves are turned round: the out curve becomes an in curve, and the inner move goes the
    // other way.
    ve::ActionInterval* back = out->reverse();
    ASSERT_NE(dynamic_cast<ve::EaseBackIn*>(back), nullptr);
    node->runAction(ve::Sequence::create({out, back}));
    step(60);
    // The way back reads its start here, so the first move has to have landed on exactly 100.
    EXPECT_EQ(node->getPositionX(), 100);
    step(15);
    // backEaseIn dips below 0 at first, to about -0.064 at 0.25, so the node moves on to about
    // 106.4 before it turns back.
    EXPECT_NEAR(node->getPositionX(), 100 - 100 * tw::backEaseIn(0.25f), 1e-3f);
    step(45);
    EXPECT_EQ(node->getPositionX(), 0);
}

} // namespace
