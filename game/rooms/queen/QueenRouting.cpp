/*
 * Holds no state: each answer is worked out afresh from the salon's own.
 */
#include "game/rooms/queen/QueenRouting.h"

#include "game/mediator/ToolNames.h"

void QueenRouting::onTouchSeen(ve::Touch* touch) { queenDecodeJingziMove(touch); }

bool QueenRouting::takesChildTouches() const { return false; }

RoomHooks::Claim QueenRouting::claimBeforeTray(ve::Touch* touch) {
    if (!queenHasHairState()) return Claim::Pass;
    const int headType = queenHeadType();
    const int step = queenHairStep(), index = queenHairIndex();
    const bool clipStep = headType == HEAD_HAIR_CARE && index == 0 && (step == 7 || step == 12);
    if (!clipStep && headType != HEAD_GEM_GAME) return Claim::Pass;
    // On a clip step or in the gem game a no becomes Refuse, not Pass.
    return queenTouchBegan(touch) ? Claim::Take : Claim::Refuse;
}

bool QueenRouting::mayScrollTray(const ve::Vec2& begin, const ve::Vec2& now) const {
    if (queenHasHairState()) return false;
    // From x 100 to 140 on page 1 is refused; leftward is allowed.
    return !(queenCombingFinished() && now.x > begin.x && queenTrayPage() == 1);
}

bool QueenRouting::mayPull(const std::string& tool, const ve::Vec2& begin, const ve::Vec2& now) const {
    // "shuzi2_wanghou_dressup" does not contain this name, so that comb comes out upward only.
    if (tool_names::contains(tool, "shuzi_wanghou_dressup")) return pulledAnyWay(begin, now);
    return pulledUpOnly(begin, now);
}
