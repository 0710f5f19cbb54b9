// The doctor room's rules for touches, as the framework's routing asks for them (RoomHooks), answered
// from the questions below, which the room (and a test stand-in) answers from its state.
//   before the tray    in the normal state the tissue box lying among the room's tools ("gongju" of
//                      the player node) is claimed for pick-up like a tray tool
//   behind the tray    with the mouth open, a touch on no tray tool goes to the room's own touch began
//                      (the insect tap)
//   the tray           scrolls only in the normal state; a tool comes out upward only
// Deliberately absent: the room's tools themselves (DoctorTools.cpp).
#pragma once
#include "game/mediator/RoomHooks.h"

class ButtonMediator;

class DoctorRouting : public RoomHooks {
public:
    // 0 normal, 1 mouth open, 2 drip stand.
    virtual int doctorStateType() const = 0;
    // The room's own one-argument touch began (the insect tap); answers whether it claims.
    virtual bool doctorTouchBegan(ve::Touch* touch) = 0;
    // The routing the tissue box is claimed on.
    virtual ButtonMediator* doctorRoom() = 0;

    Claim claimBeforeTray(ve::Touch* touch) override;
    Claim claimBehindTray(ve::Touch* touch) override;
    bool mayScrollTray(const ve::Vec2& begin, const ve::Vec2& now) const override;
    bool mayPull(const std::string& tool, const ve::Vec2& begin, const ve::Vec2& now) const override;
};
