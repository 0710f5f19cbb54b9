// The seam between the touch routing and the three rooms it has special rules for.
//
// The routing of ButtonMediator asks a few questions of the queen's salon (room 0), the doctor room
// (room 2) and the instrument room (room 5), and hands some touches to them. It does so only through
// this interface and only for the room whose number the shell reports (FrameworkHooks::houseIndex), so
// it never casts to a room class. A room implements the operations of its own room (typically by
// deriving from RoomHooks beside ButtonMediator) and registers itself with
// ButtonMediator::setRoomHooks(this) before it is placed on stage. A room that registers nothing, or
// leaves an operation alone, gets the defaults below: no special state, nothing claimed.
//
// Queen's salon:
//   queenDecodeJingziMove(touch)  the room's decodeJingziMove, called at every touch began
//   queenHasHairState()           the room's running step state exists: the hair state during hair care
//                                 and also the crown state during the gem game (head type 2), whose
//                                 touches reach queenTouchBegan only while it is answered true
//   queenHairStep(), queenHairIndex()  that state's step and index
//   queenHeadType()               the room's head type (0 none, 1 hair care, 2 crown gem game)
//   queenCombingFinished()        the combing-finished flag
//   queenTouchBegan(touch)        the room's own one-argument touch began; answers whether it claims
// Doctor room:
//   doctorStateType()             the room's state type (0 normal, 1 mouth open, 2 drip stand)
//   doctorTouchBegan(touch)       the room's own one-argument touch began (the insect tap)
// Instrument room:
//   musicDoneButtonShown()        the done button is up
//   musicStringPlayable()         the repaired strings may be plucked
//   musicHasAnniuSprite()         the done button sprite is present
//   musicSuoxiao(touch)           the done button's tap handling
//   musicTouchBegan(touch)        the room's own one-argument touch began (the pluck)
//
// Deliberately absent: the rooms' drag hooks and tool handling, which are ordinary virtual operations of
// DropMediator and ButtonMediator, and anything the other rooms need (they use the plain routing).
#pragma once

namespace ve {
class Touch;
}

class RoomHooks {
public:
    virtual ~RoomHooks();

    virtual void queenDecodeJingziMove(ve::Touch* touch);
    virtual bool queenHasHairState() const;
    virtual int queenHairStep() const;
    virtual int queenHairIndex() const;
    virtual int queenHeadType() const;
    virtual bool queenCombingFinished() const;
    virtual bool queenTouchBegan(ve::Touch* touch);

    virtual int doctorStateType() const;
    virtual bool doctorTouchBegan(ve::Touch* touch);

    virtual bool musicDoneButtonShown() const;
    virtual bool musicStringPlayable() const;
    virtual bool musicHasAnniuSprite() const;
    virtual void musicSuoxiao(ve::Touch* touch);
    virtual bool musicTouchBegan(ve::Touch* touch);

    // The answers of a room that registered no hooks.
    static RoomHooks* defaults();
};
