// One frame of the dress-up room at its busiest: a dress just put on (its star burst flying over the
// girl, the worn dress and the icon whitening), the dress list built again at once (the list shown at its
// far end and scrolling back to its start, the pressed button flying in again) and the girl blinking.
// A frame is the director's update plus the software draw of the whole game scene into a 768 × 1024
// offscreen picture. The room is reached by real touches through the event dispatcher from the generated
// asset pack (set up untimed, once), and the busy moment is started again, untimed, for every measured
// window of 1 s. Reports frames per second and the particles alive. The room has no skeletons.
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
#include "game/mediator/ListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/rooms/dressup/DressUpMediator.h"

namespace {

constexpr int WIDTH = 768, HEIGHT = 1024;
constexpr float FRAME = 1.0f / 60;
constexpr int WINDOW_FRAMES = 60;

using Phase = ve::EventDispatcher::TouchPhase;

void frames(int n) {
    for (int i = 0; i < n; ++i) ve::Director::getInstance()->stepFrame(FRAME);
}
void touch(Phase phase, const ve::Vec2& p) { ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p); }
void tap(const ve::Vec2& p) {
    touch(Phase::BEGAN, p);
    frames(1);
    touch(Phase::ENDED, p);
    frames(1);
}
ve::Vec2 centreOf(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}
ve::Node* find(const std::string& name) {
    return ve::Director::getInstance()->getRunningScene()->findDescendantByName(name);
}
DressUpMediator* room() { return DressUpMediator::dressupMediatorInstance; }
ve::Node* dressButton() {
    ve::Node* bar = room() && room()->getUINode() ? room()->getUINode()->getChildByName("weidianji") : nullptr;
    return bar ? bar->getChildByName("button2_dressup") : nullptr;
}

bool enterRoom() {
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    GameReset::resetAll();
    director->setView(ve::View::createWithSize("dressup_room_bench", ve::Size(WIDTH, HEIGHT)));
    director->setAnimationInterval(FRAME);
    director->runWithScene(GameScene::createScene(1, false));
    frames(40);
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

int particlesAlive(ve::Node* node) {
    int n = 0;
    if (auto* system = dynamic_cast<ve::ParticleSystemQuad*>(node)) n += system->getParticleCount();
    for (ve::Node* child : node->getChildren()) n += particlesAlive(child);
    return n;
}

void BM_DressUpRoomBusiestFrame(benchmark::State& state) {
    ve::log::setStderrEnabled(false);
    ve::OffscreenTarget target(WIDTH, HEIGHT);
    ve::Director* director = ve::Director::getInstance();
    int inWindow = WINDOW_FRAMES;
    bool entered = false;
    double particles = 0;
    for (auto _ : state) {
        if (inWindow == WINDOW_FRAMES) {
            state.PauseTiming();
            if (!entered && !(entered = enterRoom())) {
                state.SkipWithError("the room was not reached");
                break;
            }
            if (!startBusyMoment()) {
                state.SkipWithError("the dress list did not answer");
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
BENCHMARK(BM_DressUpRoomBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
