/*
 * Decides on a touch before the tray does: while the done button shows, no pluck is tried, even on
 * playable strings.
 */
#include "game/rooms/music/MusicRouting.h"

RoomHooks::Claim MusicRouting::claimBeforeTray(ve::Touch* touch) {
    if (musicDoneButtonShown()) {
        if (musicHasAnniuSprite()) musicSuoxiao(touch);
        return Claim::Pass;
    }
    if (musicStringPlayable() && musicTouchBegan(touch)) return Claim::Take;
    return Claim::Pass;
}
