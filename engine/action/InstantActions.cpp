// Actions without duration. Each acts once, in update(), in the frame it is reached.
#include "engine/action/InstantActions.h"

#include "engine/core/Create.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace ve {

// Each action here makes one change or one call from update() and ignores the progress value it is
// given. Settings are stored by init(), and clone() passes them back through create(), so a copy
// starts with the same settings. Show and Hide reverse into each other and the flips reverse to
// the opposite flag. Actions that change the node do nothing without a target, while the two call
// actions test only their function.
Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return Show::create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
// Reads the visibility at the moment it is reached, so the result depends on what ran before it,
// and two toggles in a row cancel out.
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }
bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_cleanup); }
void RemoveSelf::update(float) {
    // With cleanup this stops the action that is running us; the action manager keeps both the node
    // and the action alive until the step returns.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

FlipX* FlipX::create(bool flipped) { return createAutoreleased<FlipX>(flipped); }
bool FlipX::init(bool flipped) {
    _flipped = flipped;
    return true;
}
FlipX* FlipX::clone() const { return FlipX::create(_flipped); }
// The reverse sets the opposite flag; it does not restore what the sprite had before. FlipX(true)
// on a sprite already flipped changes nothing, yet its reverse unflips it.
ActionInstant* FlipX::reverse() const { return FlipX::create(!_flipped); }
void FlipX::update(float) {
    // The cast gives null both for a node that is not a sprite and for a missing target, so one
    // test covers both.
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedX(_flipped);
}

FlipY* FlipY::create(bool flipped) { return createAutoreleased<FlipY>(flipped); }
bool FlipY::init(bool flipped) {
    _flipped = flipped;
    return true;
}
FlipY* FlipY::clone() const { return FlipY::create(_flipped); }
ActionInstant* FlipY::reverse() const { return FlipY::create(!_flipped); }
void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedY(_flipped);
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
bool Place::init(const Vec2& position) {
    _position = position;
    return true;
}
Place* Place::clone() const { return Place::create(_position); }
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

CallFunc* CallFunc::create(std::function<void()> function) { return createAutoreleased<CallFunc>(std::move(function)); }
bool CallFunc::init(std::function<void()> function) {
    _function = std::move(function);
    return true;
}
// Copies the function object: values captured by value are duplicated, while captured pointers and
// references still lead to the same objects.
CallFunc* CallFunc::clone() const { return CallFunc::create(_function); }
void CallFunc::update(float) {
    // An empty std::function would throw when called, so it is skipped.
    if (_function) _function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}
bool CallFuncN::init(std::function<void(Node*)> function) {
    _function = std::move(function);
    return true;
}
CallFuncN* CallFuncN::clone() const { return CallFuncN::create(_function); }
void CallFuncN::update(float) {
    // The target is passed on as it is, so the function receives null if there is no target.
    if (_function) _function(_target);
}

} // namespace ve
