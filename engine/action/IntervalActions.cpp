// The timed actions that change one property of their node: position, scale, rotation, skew,
// opacity, colour, visibility; and the delay that changes nothing.
#include "engine/action/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionCreate.h"
#include "engine/core/Create.h"
#include "engine/scene/Node.h"

namespace ve {

using detail::lerp;

namespace {

// Each action stores its settings in init(), reads the node's current state in startWithTarget(),
// and computes the new value from that start and the progress in update(). Because the start is
// read per run, the same action can run again from wherever the node then is. Moves and jumps also
// track outside changes to the position between steps, while the other property changes write
// absolute values and so override whatever else was set. Clones and reverses are built from the
// settings, not from the state of a run.
Vec2 lerpPoint(const Vec2& a, const Vec2& b, float t) { return a * (1 - t) + b * t; }

// Clamping matters because an eased progress can leave 0..1: from 0 to 200 at t = 1.5 gives 300,
// which would wrap in a byte but is held at 255. Rounding makes 255 to 0 at t = 0.5 give 128, not
// 127.
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
    return std::uint8_t(std::clamp(std::lround(lerp(float(a), float(b), t)), 0L, 255L));
}

// Rounds and limits a sum that may lie outside the byte range, such as 200 + 100, which becomes
// 255.
std::uint8_t clampByte(float v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

} // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    initWithDuration(duration);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _delta); }

MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _previous must match the node's position here, or the first update() would take the
    // difference for outside movement.
    _start = _previous = target->getPosition();
    _end = _start + _delta;
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since our last step (another move, a drag) shifts our path with it.
    const Vec2 drift = _target->getPosition() - _previous;
    // Start and end shift together, so the length of the path is kept. With a path from 0 to 100
    // and the node at 50, a push to 60 gives a drift of 10 and a path from 10 to 110; at t = 0.6
    // the node is then at 70.
    _start += drift;
    _end += drift;
    const Vec2 p = lerpPoint(_start, _end, t);
    _target->setPosition(p);
    _previous = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    initWithDuration(duration);
    _position = position;
    return true;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _position); }

MoveTo* MoveTo::reverse() const { return clone(); }

// The base call records the start and sets an end from _delta, so the real end has to be written
// after it. Later drift still shifts this end.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _end = _position;
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    initWithDuration(duration);
    _delta = delta;
    _height = height;
    // Zero or negative counts become 0, which keeps the phase at 0 and leaves a straight move
    // without hops.
    _jumps = std::max(0, jumps);
    return true;
}

JumpBy* JumpBy::clone() const { return JumpBy::create(_duration, _delta, _height, _jumps); }

JumpBy* JumpBy::reverse() const { return JumpBy::create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
    _end = _start + _delta;
}

void JumpBy::update(float t) {
    if (!_target) return;
    const Vec2 drift = _target->getPosition() - _previous;
    _start += drift;
    _end += drift;
    // Each jump is a parabola over its share of the time, peaking at `height` above the straight path.
    const float phase = std::fmod(t * float(_jumps), 1.0f);
    Vec2 p = lerpPoint(_start, _end, t);
    // phase * (1 - phase) peaks at 0.25, so the factor 4 makes the peak equal to _height. With 2
    // jumps, t = 0.25 gives phase 0.5 and the full height; at t = 1 the phase is back to 0 and the
    // node lands on _end.
    p.y += _height * 4 * phase * (1 - phase);
    _target->setPosition(p);
    // The stored point includes the hop, so the next step does not mistake the jump's own height
    // for drift.
    _previous = p;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    // The zero delta is only a placeholder, since startWithTarget() replaces the end with
    // _position.
    JumpBy::init(duration, Vec2::ZERO, height, jumps);
    _position = position;
    return true;
}

JumpTo* JumpTo::clone() const { return JumpTo::create(_duration, _position, _height, _jumps); }

JumpTo* JumpTo::reverse() const { return clone(); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _end = _position;
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    initWithDuration(duration);
    _paramX = scaleX;
    _paramY = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _paramX, _paramY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _endX = _paramX;
    _endY = _paramY;
}

// Writes both axes outright from the recorded start, so two scale actions on one node do not add
// up as moves do; the later write in a frame wins.
void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return createAutoreleased<ScaleBy>(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _paramX, _paramY); }

// Inverts the factors: a factor of 2 takes scale 3 to 6, and the reverse factor 0.5 takes 6 back
// to 3.
ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 cannot be undone; its reverse keeps the scale.
    return ScaleBy::create(_duration, _paramX != 0 ? 1 / _paramX : 1, _paramY != 0 ? 1 / _paramY : 1);
}

// The base call must come first: it reads the starting scale used here and sets the ends to the
// bare factors, which are then replaced by the products.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _paramX;
    _endY = _startY * _paramY;
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    initWithDuration(duration);
    _end = degrees;
    return true;
}

RotateTo* RotateTo::clone() const { return RotateTo::create(_duration, _end); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // fmod leaves a value between -360 and 360, so one correction is enough to reach -180..180.
    // From 350 to 10 the difference is -340, which becomes a turn of +20. Whole extra turns are
    // dropped: from 0 to 720 the node does not turn, and only its final angle is set to 720.
    float delta = std::fmod(_end - _start, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    _delta = delta;
}

void RotateTo::update(float t) {
    // In the turn from 350 to 10 the path ends at 370, and this last step writes 10. It also means
    // an overshooting curve does not swing the node past the end while t is above 1.
    if (!_target) return;
    // The turn may pass through ±360 on the way; the end is the angle asked for, not an equivalent one.
    _target->setRotation(t >= 1 ? _end : _start + _delta * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    initWithDuration(duration);
    _delta = degrees;
    return true;
}

RotateBy* RotateBy::clone() const { return RotateBy::create(_duration, _delta); }

RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_delta); }

// The degrees are used unreduced, so 720 makes two full turns and a negative value turns the other
// way.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

// ---- SkewTo ----

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return createAutoreleased<SkewTo>(duration, skewX, skewY);
}

bool SkewTo::init(float duration, float skewX, float skewY) {
    initWithDuration(duration);
    _endX = skewX;
    _endY = skewY;
    return true;
}

SkewTo* SkewTo::clone() const { return SkewTo::create(_duration, _endX, _endY); }

// Only the start is read; the ends stay as set by init(), and the angles are interpolated directly
// without looking for a shorter way round.
void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(lerp(_startX, _endX, t));
    _target->setSkewY(lerp(_startY, _endY, t));
}

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
    initWithDuration(duration);
    _to = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _to); }

// The fade starts from the node's current opacity. FadeIn therefore shows no change on a node
// already at 255; it has to be made transparent first.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_from, _to, t));
}

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration, std::uint8_t(255)); }

FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }

// The reverse fades to 0, not to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration, std::uint8_t(0)); }

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// ---- TintTo / TintBy ----

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return createAutoreleased<TintTo>(duration, r, g, b);
}

bool TintTo::init(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    initWithDuration(duration);
    _to = Color3B(r, g, b);
    return true;
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to.r, _to.g, _to.b); }

// The starting colour is taken per run, and each channel then moves to its target on its own.
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

TintBy* TintBy::create(float duration, short dr, short dg, short db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, short dr, short dg, short db) {
    initWithDuration(duration);
    _dr = dr;
    _dg = dg;
    _db = db;
    return true;
}

TintBy* TintBy::clone() const { return TintBy::create(_duration, _dr, _dg, _db); }

// Negating a short yields an int, hence the casts back. The reverse undoes the tint only if no
// channel was clamped: 200 + 100 ends at 255, and the reverse brings it to 155.
TintBy* TintBy::reverse() const { return TintBy::create(_duration, short(-_dr), short(-_dg), short(-_db)); }

// The channels are kept as they were at the start and the change is added to them in each step, so
// rounding and clamping do not build up over the frames.
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B c = target->getColor();
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(clampByte(_fromR + _dr * t), clampByte(_fromG + _dg * t), clampByte(_fromB + _db * t)));
}

// ---- Blink ----

Blink* Blink::create(float duration, int blinks) { return createAutoreleased<Blink>(duration, blinks); }

bool Blink::init(float duration, int blinks) {
    initWithDuration(duration);
    // At least one blink, because update() divides by this count.
    _times = std::max(1, blinks);
    return true;
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    // The end is handled apart because the pattern would otherwise decide the last state, and a
    // node hidden at the start has to end hidden.
    if (t >= 1) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is hidden for the first half of its slice and shown for the second.
    const float slice = 1.0f / float(_times);
    // With 2 blinks a slice is 0.5: the node is hidden up to t = 0.25, shown until 0.5, hidden
    // again up to 0.75, then shown. This holds whatever the starting visibility was.
    _target->setVisible(std::fmod(t, slice) > slice / 2);
}

// Stopping in the hidden half of a blink would leave the node invisible, so the starting
// visibility is put back before the base class ends the run.
void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    // There is nothing to store but the duration, so the base initWithDuration() serves as the
    // whole setup.
    return detail::makeAction<DelayTime>([&](DelayTime& a) { return a.initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }

DelayTime* DelayTime::reverse() const { return clone(); }

// Deliberately empty: the action only takes up its duration, for instance between two steps of a
// sequence.
void DelayTime::update(float) {}

} // namespace ve
