// Frames of the doctor room at its busiest moments, each the director's update plus the software draw of
// the whole game scene into a 768 × 1024 offscreen picture:
//   - spraying: the open mouth with its four insect skeletons walking, the throat wobbling, the spray's
//     mist following the nozzle and the bar filling (the clock and curtain skeletons behind);
//   - scraping: the scraper moving over the coating every frame, the painter's copy stroke and texture
//     refresh, with the insects still walking;
//   - fireworks: the celebration's five bursts and the spray's stars.
// The room is reached by real touches through the event dispatcher from the generated asset pack (set up
// untimed) and played again from the start when a measured window has passed. Reports frames per second
// and the particles alive.
// Deliberately absent: the window and the audio device (the silent back ends of a fresh director).
#include "RoomFrameBench.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/rooms/doctor/MedicalMediator.h"

namespace {

using namespace room_bench;

// The insects and the mouth's parts are skeletons, whose content size says nothing of where they are drawn.
ve::Vec2 middleOf(const ve::Node* node) {
    if (auto* skeleton = dynamic_cast<const ve::SkeletonAnimation*>(node)) {
        const ve::Size size = skeleton->getSkeletonBounds().size;
        return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
    }
    return centreOf(node);
}
MedicalMediator* room() { return MedicalMediator::medicalMediatorInstance; }
ve::Node* scene(const char* group, const char* name) {
    ve::Node* parent = room()->getPlayerNode()->getChildByName(group);
    return parent ? parent->getChildByName(name) : nullptr;
}
ve::Node* tray(const char* page, const char* name) {
    ve::Node* onePage = MedicalMediator::_node ? MedicalMediator::_node->getChildByName(page) : nullptr;
    return onePage ? onePage->getChildByName(name) : nullptr;
}
void pickUp(ve::Node* tool) {
    touch(Phase::BEGAN, middleOf(tool));
    frames(36);
}

// From a fresh game scene into the doctor room, the tray turned to its second page, the mouth opened and
// the tutorial insect tapped away; false when a step did not come.
bool openTheMouth() {
    openRoom("doctor_room_bench", 2);
    ve::Node* close = find("chahao_chahua_velmora");
    if (!room() || !close) return false;
    tap(middleOf(close));
    frames(200);
    // A slide along the tray from the thermometer turns it to the second page.
    touch(Phase::BEGAN, middleOf(tray("page1", "tiwenji_liliaoshi")));
    frames(1);
    slide(finger, finger + ve::Vec2(-300, 0), 10);
    touch(Phase::ENDED, finger);
    frames(40);
    if (room()->getCurrentPage() != 1) return false;
    pickUp(tray("page2", "yasheban_liliaoshi"));
    slide(finger, middleOf(scene("touming", "mouth")->getChildByName("zhangzui_mouth_liliaoshi")) + ve::Vec2(90, -90));
    touch(Phase::ENDED, finger);
    frames(72);
    if (room()->getStateType() != 1) return false;
    ve::Node* bug = room()->getPlayerNode()->getChildByName("bug");
    if (!bug) return false;
    tap(middleOf(bug));
    frames(110);
    return room()->getChildTouchMode() == 0;
}

// The spray held on the sore throat, the bar filling.
bool startSpraying() {
    if (!openTheMouth()) return false;
    pickUp(tray("page2", "penji_liliaoshi"));
    frames(30);
    slide(finger, middleOf(scene("zhangzui", "hongzhong_zhangzui_liliaoshi")) + ve::Vec2(60, -75));
    frames(2);
    return room()->isSpraying();
}
void keepSpraying(int frame) { touch(Phase::MOVED, finger + ve::Vec2(frame % 2 ? 1.0f : -1.0f, 0)); }

// The scraper on the coating.
ve::Vec2 coatingCentre;
bool startScraping() {
    if (!openTheMouth()) return false;
    coatingCentre = middleOf(scene("zhangzui", "shetai_zhangzui_liliaoshi")) + ve::Vec2(90, -100);
    pickUp(tray("page2", "guasheban_liliaoshi"));
    slide(finger, coatingCentre);
    return room()->isTongueScraped();
}
void keepScraping(int frame) {
    // Back and forth across the coating, 12 points a frame.
    const int step = frame % 20;
    const float x = float(step < 10 ? step : 20 - step) * 12 - 60;
    touch(Phase::MOVED, coatingCentre + ve::Vec2(x, 0));
}

// Every task done, up to the fireworks.
bool startFireworks() {
    if (!openTheMouth()) return false;
    for (int tag = 1; tag <= 4; ++tag) {
        ve::Node* insect = scene("zhangzui", "mouth_zhangzui_liliaoshi")->getParent()->getChildByTag(tag);
        if (!insect) return false;
        tap(middleOf(insect));
        frames(6);
    }
    pickUp(tray("page2", "penji_liliaoshi"));
    frames(30);
    slide(finger, middleOf(scene("zhangzui", "hongzhong_zhangzui_liliaoshi")) + ve::Vec2(60, -75));
    for (int i = 0; i < 130; ++i) {
        keepSpraying(i);
        frames(1);
    }
    touch(Phase::ENDED, finger);
    frames(40);
    pickUp(tray("page2", "guasheban_liliaoshi"));
    slide(finger, middleOf(scene("zhangzui", "shetai_zhangzui_liliaoshi")) + ve::Vec2(90, -100));
    touch(Phase::ENDED, finger);
    // The bursts start 1.5 s after the scraper goes down.
    frames(92);
    return room()->getMouthTaskCount() == 6;
}

void BM_DoctorRoomSprayingAmongInsects(benchmark::State& state) {
    // 90 frames of contact: the bar is full at 100.
    measureFrames(state, {.start = startSpraying,
                          .failure = [] { return "the doctor room did not reach the spray"; },
                          .frames = 90,
                          .input = keepSpraying});
}
void BM_DoctorRoomScraping(benchmark::State& state) {
    measureFrames(state, {.start = startScraping,
                          .failure = [] { return "the doctor room did not reach the scraper"; },
                          .frames = 120,
                          .input = keepScraping});
}
void BM_DoctorRoomFireworks(benchmark::State& state) {
    // The mouth closes 0.5 s after the bursts start; the bursts go on over the closing face.
    measureFrames(state, {.start = startFireworks,
                          .failure = [] { return "the doctor room did not reach its celebration"; },
                          .frames = 90});
}
BENCHMARK(BM_DoctorRoomSprayingAmongInsects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DoctorRoomScraping)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DoctorRoomFireworks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
