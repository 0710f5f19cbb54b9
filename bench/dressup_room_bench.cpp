// One frame of the dress-up room at its busiest: a dress just put on (its star burst flying over the
// girl, the worn dress and the icon whitening), the dress list built again at once (the list shown at its
// far end and scrolling back to its start, the pressed button flying in again) and the girl blinking.
// A frame is the director's update plus the software draw of the whole game scene into a 768 × 1024
// offscreen picture. The room is reached by real touches through the event dispatcher from the generated
// asset pack (set up untimed, once), and the busy moment is started again, untimed, for every measured
// window of 1 s. Reports frames per second and the particles alive. The room has no skeletons.
// Deliberately absent: the window and the audio device (the silent back ends of a fresh director).
#include "RoomFrameBench.h"
#include "game/mediator/ListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/rooms/dressup/DressUpMediator.h"

namespace {

using namespace room_bench;

DressUpMediator* room() { return DressUpMediator::dressupMediatorInstance; }
ve::Node* dressButton() {
    ve::Node* bar = room() && room()->getUINode() ? room()->getUINode()->getChildByName("weidianji") : nullptr;
    return bar ? bar->getChildByName("button2_dressup") : nullptr;
}

bool enterRoom() {
    openRoom("dressup_room_bench", 1);
    if (!room() || !find("chahao_chahua_velmora")) return false;
    tap(centreOf(find("chahao_chahua_velmora")));
    // The card rises away and the buttons finish flying in.
    frames(200);
    return !find("chahao_chahua_velmora") && dressButton();
}

// Opens the dress list, puts on dress 2 and builds the list again at once; false when a step did not come.
bool startBusyMoment() {
    tap(centreOf(dressButton()));
    frames(40);
    ListMediator* list = room()->getList();
    ListIconMediator* icon = list ? list->itemAt(1) : nullptr;
    if (!icon || !icon->getPicture()) return false;
    tap(centreOf(icon->getPicture()));
    tap(centreOf(dressButton()));
    return room()->judgeListMove();
}

void BM_DressUpRoomBusiestFrame(benchmark::State& state) {
    // The room is entered once; the busy moment is started again for every window of 1 s.
    bool entered = false;
    const char* stoppedAt = "";
    const auto start = [&] {
        stoppedAt = "the room was not reached";
        if (!entered && !(entered = enterRoom())) return false;
        stoppedAt = "the dress list did not answer";
        return startBusyMoment();
    };
    measureFrames(state, {.start = start, .failure = [&] { return stoppedAt; }, .frames = 60});
}
BENCHMARK(BM_DressUpRoomBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
