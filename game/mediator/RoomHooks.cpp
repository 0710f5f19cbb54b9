// Defaults of the room seam: a room with no special state that claims nothing.
#include "game/mediator/RoomHooks.h"

// Gives a room that overrides nothing the plain answers: false or zero to each question, and no
// reaction to a touch handed over. The touch-began defaults return false, which leaves the touch
// unclaimed.
RoomHooks::~RoomHooks() = default;

void RoomHooks::queenDecodeJingziMove(ve::Touch*) {}
bool RoomHooks::queenHasHairState() const { return false; }
int RoomHooks::queenHairStep() const { return 0; }
int RoomHooks::queenHairIndex() const { return 0; }
int RoomHooks::queenHeadType() const { return 0; }
bool RoomHooks::queenCombingFinished() const { return false; }
bool RoomHooks::queenTouchBegan(ve::Touch*) { return false; }

int RoomHooks::doctorStateType() const { return 0; }
bool RoomHooks::doctorTouchBegan(ve::Touch*) { return false; }

bool RoomHooks::musicDoneButtonShown() const { return false; }
bool RoomHooks::musicStringPlayable() const { return false; }
bool RoomHooks::musicHasAnniuSprite() const { return false; }
void RoomHooks::musicSuoxiao(ve::Touch*) {}
bool RoomHooks::musicTouchBegan(ve::Touch*) { return false; }

// One shared object, built on the first call and kept until the program ends; callers must not
// delete it.
RoomHooks* RoomHooks::defaults() {
    static RoomHooks hooks;
    return &hooks;
}
