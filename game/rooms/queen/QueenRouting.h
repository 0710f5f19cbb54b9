// The salon's rules for touches, as the framework's routing asks for them (RoomHooks), answered from
// the questions below, which the salon (and a test stand-in) answers from its state.
//   every touch        a touch away from the open rack folds it away (queenDecodeJingziMove)
//   child-touch mode   touches are refused rather than handed to the child path
//   before the tray    during the two clip steps of hair care (step 7 or 12, first index) and during the
//                      gem game (head type 2) the room's own touch began decides
//   the tray           never scrolls while a step state runs, nor back to the first page once combing
//                      has finished; a tool comes out upward only (the tray scrolls sideways), except
//                      the comb, which also comes out sideways
// Deliberately absent: the salon's tools themselves (QueenTools.cpp).
#pragma once
#include "game/mediator/RoomHooks.h"

class QueenRouting : public RoomHooks {
public:
    virtual void queenDecodeJingziMove(ve::Touch* touch) = 0;
    // The room's running step state exists: the hair state during hair care and also the crown state
    // during the gem game, whose touches reach queenTouchBegan only while this is true.
    virtual bool queenHasHairState() const = 0;
    virtual int queenHairStep() const = 0;
    virtual int queenHairIndex() const = 0;
    // What the head is being worked on for.
    enum HeadType : int { HEAD_NONE = 0, HEAD_HAIR_CARE = 1, HEAD_GEM_GAME = 2 };
    // One of HeadType.
    virtual int queenHeadType() const = 0;
    virtual bool queenCombingFinished() const = 0;
    // The room's own one-argument touch began; answers whether it claims.
    virtual bool queenTouchBegan(ve::Touch* touch) = 0;
    // The tray page in front, 0 for the first.
    virtual int queenTrayPage() const = 0;

    void onTouchSeen(ve::Touch* touch) override;
    bool takesChildTouches() const override;
    Claim claimBeforeTray(ve::Touch* touch) override;
    bool mayScrollTray(const ve::Vec2& begin, const ve::Vec2& now) const override;
    bool mayPull(const std::string& tool, const ve::Vec2& begin, const ve::Vec2& now) const override;
};
