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
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/rooms/doctor/MedicalMediator.h"

namespace {

constexpr int WIDTH = 768, HEIGHT = 1024;
constexpr float FRAME = 1.0f / 60;

using Phase = ve::EventDispatcher::TouchPhase;

ve::Vec2 finger;

void frames(int n) {
    for (int i = 0; i < n; ++i) ve::Director::getInstance()->stepFrame(FRAME);
}
void touch(Phase phase, const ve::Vec2& p) {
    finger = p;
    ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p);
}
void slide(const ve::Vec2& to, int steps = 8) {
    const ve::Vec2 from = finger;
    for (int i = 1; i <= steps; ++i) {
        touch(Phase::MOVED, from + (to - from) * (float(i) / float(steps)));
        frames(1);
    }
}
void tap(const ve::Vec2& p) {
    touch(Phase::BEGAN, p);
    frames(1);
    touch(Phase::ENDED, p);
    frames(1);
}
ve::Vec2 centreOf(const ve::Node* node) {
    if (auto* skeleton = dynamic_cast<const ve::SkeletonAnimation*>(node)) {
        const ve::Size size = skeleton->getSkeletonBounds().size;
        return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
    }
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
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
    touch(Phase::BEGAN, centreOf(tool));
    frames(36);
}

// From a fresh game scene into the doctor room, the tray turned to its second page, the mouth opened and
// the tutorial insect tapped away; false when a step did not come.
bool openTheMouth() {
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    GameReset::resetAll();
    director->setView(ve::View::createWithSize("doctor_room_bench", ve::Size(WIDTH, HEIGHT)));
    director->setAnimationInterval(FRAME);
    director->runWithScene(GameScene::createScene(2, false));
    frames(40);
    ve::Node* close = director->getRunningScene()->findDescendantByName("chahao_chahua_velmora");
    if (!room() || !close) return false;
    tap(centreOf(close));
    frames(200);
    // A slide along the tray from the thermometer turns it to the second page.
    touch(Phase::BEGAN, centreOf(tray("page1", "tiwenji_liliaoshi")));
    frames(1);
    slide(finger + ve::Vec2(-300, 0), 10);
    touch(Phase::ENDED, finger);
    frames(40);
    if (room()->getCurrentPage() != 1) return false;
    pickUp(tray("page2", "yasheban_liliaoshi"));
    slide(centreOf(scene("touming", "mouth")->getChildByName("zhangzui_mouth_liliaoshi")) + ve::Vec2(90, -90));
    touch(Phase::ENDED, finger);
    frames(72);
    if (room()->getStateType() != 1) return false;
    ve::Node* bug = room()->getPlayerNode()->getChildByName("bug");
    if (!bug) return false;
    tap(centreOf(bug));
    frames(110);
    return room()->getChildTouchMode() == 0;
}

// The spray held on the sore throat, the bar filling.
bool startSpraying() {
    if (!openTheMouth()) return false;
    pickUp(tray("page2", "penji_liliaoshi"));
    frames(30);
    slide(centreOf(scene("zhangzui", "hongzhong_zhangzui_liliaoshi")) + ve::Vec2(60, -75));
    frames(2);
    return room()->isSpraying();
}
void keepSpraying(int frame) { touch(Phase::MOVED, finger + ve::Vec2(frame % 2 ? 1.0f : -1.0f, 0)); }

// The scraper on the coating.
ve::Vec2 coatingCentre;
bool startScraping() {
    if (!openTheMouth()) return false;
    coatingCentre = centreOf(scene("zhangzui", "shetai_zhangzui_liliaoshi")) + ve::Vec2(90, -100);
    pickUp(tray("page2", "guasheban_liliaoshi"));
    slide(coatingCentre);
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
        tap(centreOf(insect));
        frames(6);
    }
    pickUp(tray("page2", "penji_liliaoshi"));
    frames(30);
    slide(centreOf(scene("zhangzui", "hongzhong_zhangzui_liliaoshi")) + ve::Vec2(60, -75));
    for (int i = 0; i < 130; ++i) {
        keepSpraying(i);
        frames(1);
    }
    touch(Phase::ENDED, finger);
    frames(40);
    pickUp(tray("page2", "guasheban_liliaoshi"));
    slide(centreOf(scene("zhangzui", "shetai_zhangzui_liliaoshi")) + ve::Vec2(90, -100));
    touch(Phase::ENDED, finger);
    // The bursts start 1.5 s after the scraper goes down.
    frames(92);
    return room()->getMouthTaskCount() == 6;
}

int particlesAlive(ve::Node* node) {
    int n = 0;
    if (auto* system = dynamic_cast<ve::ParticleSystemQuad*>(node)) n += system->getParticleCount();
    for (ve::Node* child : node->getChildren()) n += particlesAlive(child);
    return n;
}

void measure(benchmark::State& state, const std::function<bool()>& start, const std::function<void(int)>& input,
             int window, const char* failure) {
    ve::log::setStderrEnabled(false);
    ve::OffscreenTarget target(WIDTH, HEIGHT);
    ve::Director* director = ve::Director::getInstance();
    int inWindow = window;
    double particles = 0;
    for (auto _ : state) {
        if (inWindow == window) {
            state.PauseTiming();
            if (!start()) {
                state.SkipWithError(failure);
                break;
            }
            inWindow = 0;
            state.ResumeTiming();
        }
        if (input) input(inWindow);
        director->stepFrame(FRAME);
        target.begin(ve::Color4B(0, 0, 0, 255));
        director->drawScene(*target.getRenderer());
        target.end(false);
        ++inWindow;
        particles += particlesAlive(director->getRunningScene());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["particles"] = particles / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    director->reset();
    GameReset::resetAll();
}

void BM_DoctorRoomSprayingAmongInsects(benchmark::State& state) {
    // 90 frames of contact: the bar is full at 100.
    measure(state, startSpraying, keepSpraying, 90, "the doctor room did not reach the spray");
}
void BM_DoctorRoomScraping(benchmark::State& state) {
    measure(state, startScraping, keepScraping, 120, "the doctor room did not reach the scraper");
}
void BM_DoctorRoomFireworks(benchmark::State& state) {
    // The mouth closes 0.5 s after the bursts start; the bursts go on over the closing face.
    measure(state, startFireworks, nullptr, 90, "the doctor room did not reach its celebration");
}
BENCHMARK(BM_DoctorRoomSprayingAmongInsects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DoctorRoomScraping)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DoctorRoomFireworks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
