// The instrument room's rules for touches, as the framework's routing asks for them (RoomHooks),
// answered from the questions below, which the room (and a test stand-in) answers from its state.
//   before the tray    while the done button is up, a touch is first offered to it (and then goes on
//                      to the tray); otherwise, once the repaired strings may be plucked, a pluck that
//                      hits takes the touch
// Deliberately absent: the room's tools themselves (MusicTools.cpp).
#pragma once
#include "game/mediator/RoomHooks.h"

class MusicRouting : public RoomHooks {
public:
    virtual bool musicDoneButtonShown() const = 0;
    virtual bool musicStringPlayable() const = 0;
    // The done button sprite is present.
    virtual bool musicHasAnniuSprite() const = 0;
    // The done button's tap handling.
    virtual void musicSuoxiao(ve::Touch* touch) = 0;
    // The room's own one-argument touch began (the pluck); answers whether it claims.
    virtual bool musicTouchBegan(ve::Touch* touch) = 0;

    Claim claimBeforeTray(ve::Touch* touch) override;
};
