// Hair care played through by real touches: the brush over the hair, the 13 combing steps with their
// frames and guides, the two clips, the finish; and the strokes that must not count.
#include "QueenRoomFixture.h"

#include "engine/scene/Node.h"
#include "game/app/MenuLayer.h"
#include "game/mediator/SildeFunc.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"

namespace queen_test {
namespace {

using QueenHairCare = QueenRoomTest;

TEST_F(QueenHairCare, PlaysThroughAllThirteenSteps) {
    enterRoom();
    finishHairCare();
    EXPECT_TRUE(shown(find("zhengmian/shuqi_wanghou_dressup")));
    EXPECT_FALSE(shown(find("zhengmian/chushihair")));
    printf("t=%f\n", now());
    for (auto& h : heard()) printf("%.3f %s %s\n", h.t, h.op.c_str(), h.file.c_str());
}

} // namespace
} // namespace queen_test
