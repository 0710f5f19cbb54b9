// The easing curves as plain functions of progress t in [0, 1]. Each maps 0 to 0 and 1 to 1 exactly;
// outside [0, 1] a curve holds its end value. Back curves overshoot by 1.70158 (in-out: 1.70158 × 1.525);
// elastic curves take their period (if not positive: 0.3, in-out 0.45); the rate curves are t^rate (in),
// t^(1/rate) (out) and the two halves of t^rate (in-out).
#pragma once

namespace ve::tween {

float linear(float t);
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);
float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);
float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);
float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);
float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);
float quadEaseIn(float t);
float quadEaseOut(float t);
float quadEaseInOut(float t);

} // namespace ve::tween
