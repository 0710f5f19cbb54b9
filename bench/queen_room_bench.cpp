// One frame of the queen's salon at its busiest: the finished hairdo being sprayed, with the spray's mist
// following the nozzle, the sparkle's stars twinkling on the hair, the candle's skeleton burning on the
// backdrop, the blink and the face timer running. A frame is the director's update (with one move of
// the finger) plus the software draw of the whole game scene into a 768 × 1024 offscreen picture. The
// moment is reached by real touches through the event dispatcher from the generated asset pack (set up
// untimed): the card closed, hair care played through its thirteen steps and two clips, the spray taken
// from the tray and held over the hair until it sparkles. Reports frames per second, particles alive and
// stars.
// Deliberately absent: the window and the audio device (the silent back ends of a fresh director).
#include "RoomFrameBench.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/SildeFunc.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"

namespace {

using namespace room_bench;

ve::Vec2 anchorOf(const ve::Node* node) { return node->convertToWorldSpace(node->getAnchorPointInPoints()); }
QueenMediator* salon() { return QueenMediator::makeupMediatorInstance; }
ve::Node* tray(const char* page, const char* name) {
    ve::Node* holder = QueenMediator::_node ? QueenMediator::_node->getChildByName(page) : nullptr;
    return holder ? holder->getChildByName(name) : nullptr;
}
ve::Node* back(const std::string& name) {
    ve::Node* view = salon()->getPlayerNode()->getChildByName("shutoubeimian");
    return view ? view->getChildByName(name) : nullptr;
}

bool playHairCare() {
    ve::Vec2 at = pullUp(tray("page1", "shuzi2_wanghou_dressup"));
    slide(at, {395, 510}, 10);
    touch(Phase::ENDED, {395, 510});
    if (salon()->getHeadType() != 1) return false;
    frames(100);
    for (int guard = 0; guard < 40 && salon()->getFuncState(); ++guard) {
        auto* hair = dynamic_cast<HairState*>(salon()->getFuncState());
        if (!hair) return false;
        const int step = hair->getStep(), index = hair->getIndex();
        ve::Node* target = back(HairState::frameName(step + 1, index + 2));
        if (!target) return false;
        if (hair->isFaka()) {
            ve::Node* clip = back("faka_wanghou_dressup");
            if (!until([&] { return clip->isVisible() && !clip->getNumberOfRunningActions() && !salon()->getDropTargetNode(); }, 3))
                return false;
            at = pullUp(clip);
            const ve::Vec2 to = anchorOf(target) + salon()->getGrabOffset();
            slide(at, to, 10);
            frames(18);
            touch(Phase::ENDED, to);
            frames(step == 12 ? 200 : 90);
            continue;
        }
        ve::Node* comb = tray("page1", "shuzi_wanghou_dressup");
        if (!until([&] { return comb->isVisible() && !comb->getNumberOfRunningActions() && !salon()->getDropTargetNode(); }, 3))
            return false;
        pullUp(comb);
        const ve::Vec2 start = anchorOf(target) + ve::Vec2(100, -100);
        touch(Phase::MOVED, start);
        frames(1);
        ve::Vec2 along;
        switch (HairState::strokeDirection(step, index)) {
        case DIRECTION_DOWN: along = {0, -160}; break;
        case DIRECTION_UP: along = {0, 160}; break;
        case DIRECTION_RIGHT: along = {160, 0}; break;
        default: along = {-160, 0}; break;
        }
        slide(start, start + along);
        frames(2);
        touch(Phase::ENDED, start + along);
        frames(40);
    }
    return salon()->isHairCareDone();
}

// The spray goes to and fro over the hair.
void sprayOver(int frame) { touch(Phase::MOVED, {380.f + float(frame % 40) * 4, 640}); }

// From the selection's choice to the spray sparkling over the finished hairdo, the finger still down
// over the hair; false when a stage did not come.
bool playToTheSparkle() {
    openRoom("queen_room_bench", 0);
    ve::Node* close = find("chahao_chahua_velmora");
    if (!salon() || !close) return false;
    const ve::Vec2 button = centreOf(close);
    touch(Phase::BEGAN, button);
    touch(Phase::ENDED, button);
    if (!until([] { return QueenMediator::_node && !QueenMediator::_node->getNumberOfRunningActions(); }, 5)) return false;
    if (!playHairCare()) return false;
    // Hair care leaves the tray on the curler and the spray.
    if (!until([] { return !QueenMediator::_node->getNumberOfRunningActions(); }, 2)) return false;
    const ve::Vec2 at = pullUp(tray("page2", "dingxing_wanghou_dressup"));
    slide(at, {420, 640}, 10);
    for (int i = 0; i < 150; ++i) {
        sprayOver(i);
        frames(1);
    }
    return salon()->isSprayDone() && !GameOther::starVector.empty();
}

void BM_QueenRoomBusiestFrame(benchmark::State& state) {
    double stars = 0;
    // The spray stays held over the hair for as long as the measurement lasts, so one play reaches it.
    measureFrames(state, {.start = playToTheSparkle,
                          .failure = [] { return "the salon did not reach the spray's sparkle"; },
                          .input = sprayOver,
                          .afterFrame = [&] { stars += double(GameOther::starVector.size()); }});
    state.counters["stars"] = stars / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_QueenRoomBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
