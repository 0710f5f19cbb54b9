// What the room benchmarks share. A room's busy moment is reached by real touches through the event
// dispatcher from the generated asset pack, so the measured frames are the ones a child's fingers lead
// to, and a frame is the director's update plus the software draw of the whole game scene into a
// 768 × 1024 offscreen picture. The window and the audio device stay out: a fresh director has silent
// back ends, and neither is the room's own cost. Header only, since every bench/*.cpp is a program of
// its own.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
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

namespace room_bench {

inline constexpr int WIDTH = 768, HEIGHT = 1024;
inline constexpr float FRAME = 1.0f / 60;

using Phase = ve::EventDispatcher::TouchPhase;

// Where the last touch went, for gestures that go on from wherever the finger was left.
inline ve::Vec2 finger;

inline void frames(int n) {
    for (int i = 0; i < n; ++i) ve::Director::getInstance()->stepFrame(FRAME);
}
inline void touch(Phase phase, const ve::Vec2& p) {
    finger = p;
    ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p);
}
// `from` is a copy because it is often `finger`, which every step moves.
inline void slide(ve::Vec2 from, const ve::Vec2& to, int steps = 8) {
    for (int i = 1; i <= steps; ++i) {
        touch(Phase::MOVED, from + (to - from) * (float(i) / float(steps)));
        frames(1);
    }
}
inline void tap(const ve::Vec2& p) {
    touch(Phase::BEGAN, p);
    frames(1);
    touch(Phase::ENDED, p);
    frames(1);
}
inline ve::Vec2 centreOf(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}
inline ve::Node* find(const std::string& name) {
    return ve::Director::getInstance()->getRunningScene()->findDescendantByName(name);
}
// Frames until `done`, for at most `seconds`; false when it never came.
template <class F> bool until(F done, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) frames(1);
    return done();
}
// A tray tool only becomes a drag once pulled up out of its place; the finger stays down, 60 points
// higher, where the answer says.
inline ve::Vec2 pullUp(const ve::Node* tool) {
    const ve::Vec2 at = centreOf(tool);
    touch(Phase::BEGAN, at);
    frames(1);
    slide(at, at + ve::Vec2(0, 60), 6);
    return at + ve::Vec2(0, 60);
}

// A fresh director and game state with the room of `sceneIndex` running, past its first 40 frames so
// that its card is up; `viewName` names the view after the benchmark.
inline void openRoom(const char* viewName, int sceneIndex) {
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    GameReset::resetAll();
    director->setView(ve::View::createWithSize(viewName, ve::Size(WIDTH, HEIGHT)));
    director->setAnimationInterval(FRAME);
    director->runWithScene(GameScene::createScene(sceneIndex, false));
    frames(40);
}
// For the rooms that keep no instance of their own to reach them by.
template <class Mediator> Mediator* runningMediator() {
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    ve::Node* game = scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    return game ? dynamic_cast<Mediator*>(game->getChildByTag(GameScene::TAG_MEDIATOR)) : nullptr;
}

inline int particlesAlive(ve::Node* node) {
    int n = 0;
    if (auto* system = dynamic_cast<ve::ParticleSystemQuad*>(node)) n += system->getParticleCount();
    for (ve::Node* child : node->getChildren()) n += particlesAlive(child);
    return n;
}

// A busy moment passes, so it is played again, untimed, for every window of frames measured.
// Every member starts empty, so that a room names only those it needs.
struct Windows {
    // Plays to the moment; false when it did not come.
    std::function<bool()> start = {};
    // Asked only once `start` has failed, so that a room can name the step it stopped at.
    std::function<std::string()> failure = {};
    // 0: the moment lasts for as long as the measurement, and `start` plays once.
    int frames = 0;
    // The finger's part in frame `i` of the window, before its update, for a moment a held tool keeps up.
    std::function<void(int i)> input = {};
    // After each drawn frame, for counters of the room's own.
    std::function<void()> afterFrame = {};
};

// Reports frames per second and the particles alive, on average over the frames.
inline void measureFrames(benchmark::State& state, const Windows& windows) {
    ve::log::setStderrEnabled(false);
    ve::OffscreenTarget target(WIDTH, HEIGHT);
    ve::Director* director = ve::Director::getInstance();
    bool started = false;
    int inWindow = 0;
    double particles = 0;
    std::string failure;
    for (auto _ : state) {
        if (!started || (windows.frames > 0 && inWindow == windows.frames)) {
            state.PauseTiming();
            if (!windows.start()) {
                failure = windows.failure();
                state.SkipWithError(failure.c_str());
                break;
            }
            started = true;
            inWindow = 0;
            state.ResumeTiming();
        }
        if (windows.input) windows.input(inWindow);
        director->stepFrame(FRAME);
        target.begin(ve::Color4B(0, 0, 0, 255));
        director->drawScene(*target.getRenderer());
        target.end(false);
        ++inWindow;
        particles += particlesAlive(director->getRunningScene());
        if (windows.afterFrame) windows.afterFrame();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["particles"] = particles / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    director->reset();
    GameReset::resetAll();
}

} // namespace room_bench
