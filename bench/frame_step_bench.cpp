// One director frame step over a running scene of 2,000 nodes, each turning for ever: timers, the
// action manager and the release pool; and the same with sprites drawn into a renderer that only counts.
#include <benchmark/benchmark.h>

#include "CountingRenderer.h"
#include "engine/action/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

constexpr int GROUPS = 20, PER_GROUP = 99;  // 20 groups of 1 + 99 nodes


// Builds and runs the scene; leaves are sprites of `texture` when one is given.
void buildScene(ve::Texture2D* texture) {
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    ve::Scene* scene = ve::Scene::create();
    director->runWithScene(scene);
    for (int g = 0; g < GROUPS; ++g) {
        ve::Node* group = ve::Node::create();
        group->setPosition(float(g * 30), 100);
        scene->addChild(group);
        group->runAction(ve::RepeatForever::create(ve::RotateBy::create(2, 360)));
        for (int i = 0; i < PER_GROUP; ++i) {
            ve::Node* leaf = texture ? ve::Sprite::createWithTexture(texture) : ve::Node::create();
            leaf->setPosition(float(i % 10) * 8, float(i / 10) * 8);
            group->addChild(leaf, i % 3);
            leaf->runAction(ve::RepeatForever::create(ve::RotateBy::create(1 + i % 5, 90)));
        }
    }
    director->stepFrame(1.0f / 60);  // starts everything and drains the set-up's pool
}

void BM_FrameStep(benchmark::State& state) {
    buildScene(nullptr);
    ve::Director* director = ve::Director::getInstance();
    for (auto _ : state) director->stepFrame(1.0f / 60);
    state.counters["actions"] = double(director->getActionManager()->getNumberOfRunningActions());
    director->reset();
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

void BM_FrameStepDrawn(benchmark::State& state) {
    ve::Image image;
    image.initWithColor(16, 16, 255, 255, 255, 255);
    auto* texture = new ve::Texture2D();
    texture->initWithImage(&image);
    buildScene(texture);
    CountingRenderer renderer;
    ve::Director* director = ve::Director::getInstance();
    director->setRenderer(&renderer);
    for (auto _ : state) director->stepFrame(1.0f / 60);
    state.counters["quads/frame"] = double(renderer.quads) / double(state.iterations());
    director->reset();
    texture->release();
}
BENCHMARK(BM_FrameStepDrawn)->Unit(benchmark::kMicrosecond);

} // namespace
