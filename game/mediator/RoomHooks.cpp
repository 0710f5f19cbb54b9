// Defaults of the room seam: a room with no special state that claims nothing.
#include "game/mediator/RoomHooks.h"

#include <cmath>

namespace {
constexpr float kPullPoints = 40;
}

RoomHooks::~RoomHooks() = default;

void RoomHooks::onTouchSeen(ve::Touch*) {}
bool RoomHooks::takesChildTouches() const { return true; }
RoomHooks::Claim RoomHooks::claimBeforeTray(ve::Touch*) { return Claim::Pass; }
RoomHooks::Claim RoomHooks::claimBehindTray(ve::Touch*) { return Claim::Pass; }
bool RoomHooks::mayScrollTray(const ve::Vec2&, const ve::Vec2&) const { return true; }
bool RoomHooks::mayPull(const std::string&, const ve::Vec2& begin, const ve::Vec2& now) const {
    return pulledAnyWay(begin, now);
}

// Either test is enough, and both are strict: from (100, 100) a finger at (141, 100) pulls, one at
// (140, 100) does not. Downward travel alone gives false, because y is compared with its sign.
bool RoomHooks::pulledAnyWay(const ve::Vec2& begin, const ve::Vec2& now) {
    return std::fabs(now.x - begin.x) > kPullPoints || now.y > begin.y + kPullPoints;
}

bool RoomHooks::pulledUpOnly(const ve::Vec2& begin, const ve::Vec2& now) {
    return std::fabs(now.x - begin.x) < kPullPoints && now.y > begin.y + kPullPoints;
}

// One shared object made on the first call; callers must not delete it.
RoomHooks* RoomHooks::defaults() {
    static RoomHooks hooks;
    return &hooks;
}
