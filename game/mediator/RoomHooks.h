// The seam between the touch routing and a room with rules of its own for touches.
//
// ButtonMediator asks the room these questions at fixed points of a touch; a room answers them
// (typically by deriving from RoomHooks, or from a routing class of its own folder that does) and
// registers the answers with ButtonMediator::setRoomHooks(this) before it is placed on stage. A room
// that registers nothing, or leaves an operation alone, gets the defaults below: nothing seen, nothing
// claimed, the tray scrolls freely and a tool comes out when pulled more than 40 points sideways or up.
//
//   onTouchSeen(touch)          every touch began that the menu did not take, before anything else
//   takesChildTouches()         while the child-touch mode is on: true hands the touch to
//                               onTouchBeganChlid (claimed), false refuses it
//   claimBeforeTray(touch)      before the tray is searched: Take claims the touch, Refuse leaves it to
//                               the layers behind, Pass goes on to the tray
//   claimBehindTray(touch)      when no tray tool was touched, before the menu is asked to fold
//   mayScrollTray(begin, now)   whether a slide from `begin` to `now` may move the tray
//   mayPull(tool, begin, now)   whether the held tool named `tool` comes out of the tray for a finger
//                               that went from `begin` to `now`
//
// Deliberately absent: the rooms' drag hooks and tool handling, which are ordinary virtual operations of
// DropMediator and ButtonMediator, and the tools' own rules (ToolTable.h).
#pragma once
#include <string>

#include "engine/core/Geometry.h"

namespace ve {
class Touch;
}

class RoomHooks {
public:
    enum class Claim { Pass, Take, Refuse };

    virtual ~RoomHooks();

    virtual void onTouchSeen(ve::Touch* touch);
    virtual bool takesChildTouches() const;
    virtual Claim claimBeforeTray(ve::Touch* touch);
    virtual Claim claimBehindTray(ve::Touch* touch);
    virtual bool mayScrollTray(const ve::Vec2& begin, const ve::Vec2& now) const;
    virtual bool mayPull(const std::string& tool, const ve::Vec2& begin, const ve::Vec2& now) const;

    // The plain pull: more than 40 points sideways or upward.
    static bool pulledAnyWay(const ve::Vec2& begin, const ve::Vec2& now);
    // A pull of a tray that scrolls sideways: upward by more than 40 points with less than 40 sideways.
    static bool pulledUpOnly(const ve::Vec2& begin, const ve::Vec2& now);

    // The answers of a room that registered no hooks.
    static RoomHooks* defaults();
};
