// One frame of the fox room at its busiest: right after the fifth strike, with the campfire burning at
// full rate, the sparks of the strikes still flying, the fire stones sinking, the bar leaving and the fox
// turning its snow into water. A frame is the director's update plus the software draw of the whole game
// scene into a 768 × 1024 offscreen picture. The room is reached by real touches through the event
// dispatcher from the generated asset pack (set up untimed), and played again from the start whenever
// the measured window of 2 s after the fifth strike has passed. Reports frames per second and the
// particles alive.
// Deliberately absent: the window and the audio device (the silent back ends of a fresh director).
#include "RoomFrameBench.h"
#include "game/rooms/fox/FoxMediator.h"

namespace {

using namespace room_bench;

FoxMediator* room() { return runningMediator<FoxMediator>(); }

// Holds a tool until the hold picks it up and answers where the finger is.
ve::Vec2 pickUp(const std::string& tool) {
    const ve::Vec2 at = centreOf(find(tool));
    touch(Phase::BEGAN, at);
    frames(21);
    return at;
}

// Plays the room from the selection's choice to the fifth strike; false when a stage did not come.
bool playToTheFire() {
    openRoom("fox_room_bench", 6);
    if (!room() || !find("chahao_chahua_velmora")) return false;
    const ve::Vec2 close = centreOf(find("chahao_chahua_velmora"));
    touch(Phase::BEGAN, close);
    touch(Phase::ENDED, close);
    if (!until([] { return room()->getStage() == 1 && find("saojixue")->getNumberOfRunningActions() == 0; }, 8)) return false;

    // The snow: the broom sweeps 110 points below the finger.
    ve::Vec2 at = pickUp("tiaozhou_dongwu");
    for (ve::Vec2 patch : {ve::Vec2(440, 455), ve::Vec2(100, 200), ve::Vec2(300, 150), ve::Vec2(600, 200),
                           ve::Vec2(100, 380), ve::Vec2(600, 380)}) {
        slide(at, patch + ve::Vec2(0, 110));
        at = patch + ve::Vec2(0, 110);
    }
    if (!until([] { return room()->getStage() == 2; }, 8)) return false;
    touch(Phase::ENDED, at);
    frames(70);

    // The ropes.
    at = pickUp("jiandao_dongwu");
    slide(at, ve::Vec2(200, 200));
    frames(30);
    slide(ve::Vec2(200, 200), ve::Vec2(201, 201));
    if (!until([] { return room()->getStage() == 3; }, 8)) return false;
    touch(Phase::ENDED, ve::Vec2(201, 201));
    if (!until([] { return room()->getChildTouchMode() == 0; }, 4)) return false;

    // Nine logs.
    for (ve::Node* slot : find("shimu")->getChildren()) {
        const ve::Vec2 to = centreOf(slot);
        at = pickUp("muchai_dongwu");
        slide(at, to);
        touch(Phase::ENDED, to);
        frames(64);
    }
    if (room()->getLogCount() != 9) return false;

    // Five strikes, the last one ending the measured set-up.
    at = centreOf(find("dahuoshi2_dongwu"));
    touch(Phase::BEGAN, at);
    frames(1);
    for (int i = 0; i < 5; ++i) {
        slide(at, ve::Vec2(470, 50));
        frames(15);
        slide(ve::Vec2(470, 50), ve::Vec2(300, 50));
        at = ve::Vec2(300, 50);
    }
    touch(Phase::ENDED, at);
    return room()->getStrikeCount() == 5;
}

void BM_FoxRoomBusiestFrame(benchmark::State& state) {
    // 2 s after the fifth strike.
    measureFrames(state, {.start = playToTheFire,
                          .failure = [] { return "the fox room did not reach its fire"; },
                          .frames = 120});
}
BENCHMARK(BM_FoxRoomBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
