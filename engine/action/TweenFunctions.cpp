// The easing curves. Every curve maps 0 to 0 and 1 to 1 exactly, so an eased action still ends on its
// target; back and elastic curves leave [0, 1] on the way.
#include "engine/action/TweenFunctions.h"

#include <cmath>
#include <numbers>

namespace ve::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve uses a larger overshoot so each half swings as far as the one-sided curves.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// Each curve but linear checks this before its formula, since a formula may only come near the end
// value: expoEaseIn's gives 2^-10, about 0.001, at t = 0. A NaN fails both comparisons and goes on
// into the formula.
bool isEnd(float t) { return t <= 0 || t >= 1; }
float end(float t) { return t <= 0 ? 0.0f : 1.0f; }

} // namespace

float linear(float t) { return t; }

float easeIn(float t, float rate) { return isEnd(t) ? end(t) : std::pow(t, rate); }

float easeOut(float t, float rate) { return isEnd(t) ? end(t) : std::pow(t, 1 / rate); }

float easeInOut(float t, float rate) {
    if (isEnd(t)) return end(t);
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    // This half is the first one turned about (0.5, 0.5). With rate 2, t = 0.25 gives 0.125, and t
    // = 0.75 doubles to 1.5 and gives 1 - 0.5 * 0.25 = 0.875.
    return 1 - 0.5f * std::pow(2 - t, rate);
}

float sineEaseIn(float t) { return isEnd(t) ? end(t) : 1 - std::cos(t * kPi / 2); }

float sineEaseOut(float t) { return isEnd(t) ? end(t) : std::sin(t * kPi / 2); }

float sineEaseInOut(float t) { return isEnd(t) ? end(t) : -0.5f * (std::cos(kPi * t) - 1); }

float expoEaseIn(float t) { return isEnd(t) ? end(t) : std::pow(2.0f, 10 * (t - 1)); }

float expoEaseOut(float t) { return isEnd(t) ? end(t) : 1 - std::pow(2.0f, -10 * t); }

float expoEaseInOut(float t) {
    if (isEnd(t)) return end(t);
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

float backEaseIn(float t) {
    if (isEnd(t)) return end(t);
    const float s = kBackOvershoot;
    // The bracket is negative below t = s / (s + 1), about 0.63, so the value first dips under 0:
    // t = 0.5 gives about -0.088.
    return t * t * ((s + 1) * t - s);
}

float backEaseOut(float t) {
    if (isEnd(t)) return end(t);
    const float s = kBackOvershoot;
    // With t moved to (-1, 0) the result equals 1 - backEaseIn(1 - t), so t = 0.5 gives about
    // 1.088.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

float backEaseInOut(float t) {
    if (isEnd(t)) return end(t);
    const float s = kBackInOutOvershoot;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float elasticEaseIn(float t, float period) {
    if (isEnd(t)) return end(t);
    if (period <= 0) period = 0.3f;
    // This quarter-period shift makes the sine -1 where the moved t is 0, so the curve nears 1 as
    // t nears 1. The fallback above also keeps the division by period away from zero.
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

float elasticEaseOut(float t, float period) {
    if (isEnd(t)) return end(t);
    if (period <= 0) period = 0.3f;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float elasticEaseInOut(float t, float period) {
    if (isEnd(t)) return end(t);
    if (period <= 0) period = 0.3f * 1.5f;
    const float s = period / 4;
    // t now runs from -1 to 1. At 0 the sine is -1, so both branches give 0.5 and the halves join.
    t = 2 * t - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return 0.5f * std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float bounceEaseOut(float t) {
    if (isEnd(t)) return end(t);
    // Four parabolic arcs of shrinking height, the first one rising from 0, each landing on 1.
    constexpr float k = 7.5625f;
    // k is 2.75 squared, so this arc reaches 1 at t = 1 / 2.75. The next arc is centred between
    // its bounds, 0.5 / 2.75 from either edge, where it gives 0.25 + 0.75 = 1.
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceEaseIn(float t) { return isEnd(t) ? end(t) : 1 - bounceEaseOut(1 - t); }

float bounceEaseInOut(float t) {
    if (isEnd(t)) return end(t);
    if (t < 0.5f) return 0.5f * bounceEaseIn(2 * t);
    return 0.5f * bounceEaseOut(2 * t - 1) + 0.5f;
}

float quadEaseIn(float t) { return isEnd(t) ? end(t) : t * t; }

float quadEaseOut(float t) { return isEnd(t) ? end(t) : -t * (t - 2); }

float quadEaseInOut(float t) {
    if (isEnd(t)) return end(t);
    t *= 2;
    if (t < 1) return 0.5f * t * t;
    t -= 1;
    // A starting t of 0.75 has become 0.5 here and gives -0.5 * (-0.75 - 1) = 0.875.
    return -0.5f * (t * (t - 2) - 1);
}

} // namespace ve::tween
