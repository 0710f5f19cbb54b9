// One frame of the fox room at its busiest: right after the fifth strike, with the campfire burning at
// full rate, the sparks of the strikes still flying, the fire stones sinking, the bar leaving and the fox
// turning its snow into water. A frame is the director's update plus the software draw of the whole game
// scene into a 768 × 1024 offscreen picture. The room is reached by real touches through the event
// dispatcher from the generated asset pack (set up untimed), and played again from the start whenever
// the measured window of 2 s after the fifth strike has passed. Reports frames per second and the
// particles alive.
// Deliberately absent: the window and the audio device (the silent back ends of a fresh director).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/rooms/fox/FoxMediator.h"

namespace {

constexpr int WIDTH = 768, HEIGHT = 1024;
constexpr float FRAME = 1.0f / 60;
constexpr int WINDOW_FRAMES = 120;

using Phase = ve::EventDispatcher::TouchPhase;

void frames(int n) {
    for (int i = 0; i < n; ++i) ve::Director::getInstance()->stepFrame(FRAME);
}
void touch(Phase phase, const ve::Vec2& p) { ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p); }
void slide(const ve::Vec2& from, const ve::Vec2& to) {
    for (int i = 1; i <= 8; ++i) {
        touch(Phase::MOVED, from + (to - from) * (float(i) / 8));
        frames(1);
    }
}
ve::Vec2 centreOf(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}
ve::Node* find(const std::string& name) {
    return ve::Director::getInstance()->getRunningScene()->findDescendantByName(name);
}
FoxMediator* room() {
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    ve::Node* game = scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    return game ? dynamic_cast<FoxMediator*>(game->getChildByTag(GameScene::TAG_MEDIATOR)) : nullptr;
}
// Frames until `done`, for at most `seconds`; false when it never came.
template <class F> bool until(F done, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) frames(1);
    return done();
}
// Holds a tool until the hold picks it up and answers where the finger is.
ve::Vec2 pickUp(const std::string& tool) {
    const ve::Vec2 at = centreOf(find(tool));
    touch(Phase::BEGAN, at);
    frames(21);
    return at;
}

// Plays the room from the selection's choice to the fifth strike; false when a stage did not come.
bool playToTheFire() {
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    GameReset::resetAll();
    director->setView(ve::View::createWithSize("fox_room_bench", ve::Size(WIDTH, HEIGHT)));
    director->setAnimationInterval(FRAME);
    director->runWithScene(GameScene::createScene(6, false));
    frames(40);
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

int particlesAlive(ve::Node* node) {
    int n = 0;
    if (auto* system = dynamic_cast<ve::ParticleSystemQuad*>(node)) n += system->getParticleCount();
    for (ve::Node* child : node->getChildren()) n += particlesAlive(child);
    return n;
}

void BM_FoxRoomBusiestFrame(benchmark::State& state) {
    ve::log::setStderrEnabled(false);
    ve::OffscreenTarget target(WIDTH, HEIGHT);
    ve::Director* director = ve::Director::getInstance();
    int inWindow = WINDOW_FRAMES;
    double particles = 0;
    for (auto _ : state) {
        if (inWindow == WINDOW_FRAMES) {
            state.PauseTiming();
            if (!playToTheFire()) {
                state.SkipWithError("the fox room did not reach its fire");
                break;
            }
            inWindow = 0;
            state.ResumeTiming();
        }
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
BENCHMARK(BM_FoxRoomBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
