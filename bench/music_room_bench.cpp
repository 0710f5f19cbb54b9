// One frame of the instrument room at its busiest: both instruments repaired and parked, the guitar just
// strummed (its notes rising, its body rocking), both cymbals rocking and the bass drum's pedal pressed.
// A frame is the director's update plus the software draw of the whole game scene into a 768 × 1024
// offscreen picture. The room is reached by real touches through the event dispatcher from the generated
// asset pack (set up untimed, once), and the instruments are played again, untimed, whenever the measured
// window of 2 s after a strum has passed and the guitar stands still. Reports frames per second and the
// particles alive.
// Deliberately absent: the window and the audio device (the silent back ends of a fresh director).
#include "RoomFrameBench.h"
#include "game/rooms/music/MusicMediator.h"

namespace {

using namespace room_bench;

MusicMediator* room() { return runningMediator<MusicMediator>(); }

bool trayResting() {
    ve::Node* board = find("tuopan_yueqi");
    if (!board || board->getNumberOfRunningActions() > 0) return false;
    for (ve::Node* group : board->getParent()->getChildren())
        if (group->getNumberOfRunningActions() > 0) return false;
    return true;
}
ve::Vec2 pullOut(const std::string& tool) { return pullUp(find(tool)); }
// Carries the tool to `to` and lets go there.
void bring(const std::string& tool, const ve::Vec2& to) {
    const ve::Vec2 at = pullOut(tool);
    slide(at, to, 12);
    touch(Phase::ENDED, to);
    frames(1);
}

// The step the repair was waiting for when it stopped.
std::string stoppedAt;
bool failed(const char* step) {
    stoppedAt = step;
    return false;
}

// Plays the whole repair from the selection's choice to the parked guitar, or only up to the sixth glue
// spot's count; false when a step did not come.
bool repairEverything(bool stopAtGlueFinish = false) {
    openRoom("music_room_bench", 5);
    if (!room() || !find("chahao_chahua_velmora")) return failed("the room");
    tap(centreOf(find("chahao_chahua_velmora")));
    if (!until([] { return !find("chahao_chahua_velmora") && trayResting() && room()->getStep() == 0; }, 5)) return failed("the card");
    // The drum skin and the pedal hang at their grab offsets from the finger.
    bring("gu_yueqi", centreOf(find("gu_posun_yueqi")) + ve::Vec2(75, -45));
    if (!until([] { return room()->getStep() == 1 && trayResting(); }, 3)) return failed("the drum skin");
    bring("jiaota_yueqi", centreOf(find("jiaota_huai_yueqi")) + ve::Vec2(24, -36));
    if (!until([] { return room()->getStep() == 2 && trayResting(); }, 3)) return failed("the pedal");
    bring("chuizi_yueqi", centreOf(find("dadiaocha1_1_yueqi")));
    if (!until([] { return room()->getChildTouchMode() == 1; }, 2)) return failed("the hammer");
    for (int k = 1; k <= 3; ++k) {
        ve::Node* hammer = room()->getPlayerNode()->getChildByTag(MusicMediator::TAG_HAMMER_HOLDER)->getChildByName("chuizi_yueqi");
        tap(centreOf(hammer));
        if (!until([k] { return room()->getHammerStep() == k; }, 4)) return failed("a hammer tap");
    }
    frames(70);
    tap(centreOf(room()->getAnniuSprite()));
    if (!until([] { return room()->getStep() == 4 && find("jita")->getNumberOfRunningActions() == 0 && trayResting(); }, 5))
        return failed("the string's tray");
    bring("xian_yueqi", centreOf(find("duanxian_yueqi")) + ve::Vec2(80, 0));
    if (!until([] { return find("jita")->getNumberOfRunningActions() == 0; }, 2)) return failed("the string");
    for (int k = 1; k <= 2; ++k) {
        tap(centreOf(find("xiaozhudonghua1_yueqi")));
        if (!until([k] { return room()->getPluckCount() == k; }, 3)) return failed("a pluck");
    }
    if (!until([] { return room()->getStep() == 5 && trayResting(); }, 7)) return failed("the glue's tray");
    ve::Vec2 at = pullOut("jiaoshui1_yueqi");
    slide(at, ve::Vec2(700, 900), 12);
    at = ve::Vec2(700, 900);
    frames(40);
    for (ve::Node* spot : find("jiaoshui")->getChildren()) {
        const ve::Vec2 to = centreOf(spot) + ve::Vec2(125, -125);
        slide(at, to, 8);
        at = to;
    }
    if (!until([] { return room()->getGlueCount() == 6; }, 3)) return failed("the sixth glue spot");
    touch(Phase::ENDED, at);
    if (stopAtGlueFinish) return true;
    if (!until([] { return room()->getChildTouchMode() == 2 && find("jita")->getNumberOfRunningActions() == 0; }, 4))
        return failed("the guitar back");
    tap(centreOf(room()->getAnniuSprite()));
    if (!until([] { return !room()->musicDoneButtonShown() && find("jita")->getNumberOfRunningActions() == 0; }, 2))
        return failed("the guitar parked");
    return true;
}

// Strums the standing guitar, hits both cymbals and the bass drum; false when the guitar would not play.
bool playBoth() {
    if (!until([] { return find("jita_touming")->getNumberOfRunningActions() == 0; }, 6)) return false;
    tap(centreOf(find("quyu_jita")));
    tap(centreOf(find("xiaodiaocha_yueqi")));
    tap(centreOf(find("dadiaocha1_2_yueqi")));
    tap(centreOf(find("dagu_quyu")));
    return find("jita_touming")->getNumberOfRunningActions() > 0;
}

// Windows of 2 s, named by the step the repair stopped at when it did not come.
void measureWindows(benchmark::State& state, const std::function<bool()>& start) {
    measureFrames(state, {.start = start,
                          .failure = [] { return "the room stopped waiting for " + stoppedAt; },
                          .frames = 120});
}

void BM_MusicRoomBusiestFrame(benchmark::State& state) {
    bool repaired = false;
    measureWindows(state, [&] {
        if (!repaired && !(repaired = repairEverything())) return false;
        return playBoth() || failed("the parked guitar to play");
    });
}
BENCHMARK(BM_MusicRoomBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The other busy moment: the glue's finish, with the stars bursting, the enlarged guitar leaving its
// close-up, the crack and the spots fading and the done button bouncing in; the repair is played again
// (untimed) for every 2 s window.
void BM_MusicRoomGlueFinishFrame(benchmark::State& state) {
    measureWindows(state, [] { return repairEverything(true); });
}
BENCHMARK(BM_MusicRoomGlueFinishFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
