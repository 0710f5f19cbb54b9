// One tap (began, moved, ended) through the event dispatcher over a running scene of 2,000 nodes with
// 20 touch listeners; a began walks the whole tree for the drawing order, moved and ended do not.
// Also one back-key press over the same listeners' keyboard twins.
#include <benchmark/benchmark.h>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int GROUPS = 20, PER_GROUP = 99;  // 20 groups of 1 + 99 nodes

void buildScene(int* claims) {
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    ve::Scene* scene = ve::Scene::create();
    director->runWithScene(scene);
    for (int g = 0; g < GROUPS; ++g) {
        ve::Node* group = ve::Node::create();
        scene->addChild(group, g % 3);
        for (int i = 0; i < PER_GROUP; ++i) group->addChild(ve::Node::create(), i % 5 - 2);
        auto* touch = ve::EventListenerTouchOneByOne::create();
        // The front-most listener is reached first and claims without swallowing, so every listener hears.
        touch->onTouchBegan = [claims](ve::Touch*, ve::Event*) { return ++*claims % 2 == 0; };
        touch->onTouchMoved = [claims](ve::Touch*, ve::Event*) { ++*claims; };
        touch->onTouchEnded = [claims](ve::Touch*, ve::Event*) { ++*claims; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, group->getChildren()[50]);
        auto* keys = ve::EventListenerKeyboard::create();
        keys->onKeyPressed = [claims](ve::KeyCode, ve::Event*) { ++*claims; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, group);
    }
    director->stepFrame(1.0f / 60);
}

void BM_Tap(benchmark::State& state) {
    int claims = 0;
    buildScene(&claims);
    ve::EventDispatcher* dispatcher = ve::Director::getInstance()->getEventDispatcher();
    using Phase = ve::EventDispatcher::TouchPhase;
    for (auto _ : state) {
        dispatcher->dispatchTouch(Phase::BEGAN, 1, ve::Vec2(100, 100));
        dispatcher->dispatchTouch(Phase::MOVED, 1, ve::Vec2(110, 100));
        dispatcher->dispatchTouch(Phase::ENDED, 1, ve::Vec2(120, 100));
    }
    benchmark::DoNotOptimize(claims);
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_Tap);

void BM_BackKey(benchmark::State& state) {
    int calls = 0;
    buildScene(&calls);
    ve::EventDispatcher* dispatcher = ve::Director::getInstance()->getEventDispatcher();
    for (auto _ : state) dispatcher->dispatchKey(ve::KeyCode::KEY_BACK, true);
    benchmark::DoNotOptimize(calls);
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_BackKey);

} // namespace
