// 2,000 live particles of one system: the simulation step alone, the step plus building the quads
// (into a renderer that only counts them), and the step plus rasterising them into the 768 × 1024
// offscreen target the headless mode draws into.
#include <benchmark/benchmark.h>

#include "CountingRenderer.h"
#include "engine/director/Director.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"

namespace {

constexpr int PARTICLES = 2000;


// A running scene with one gravity fountain full of long-lived particles.
ve::ParticleSystemQuad* buildFountain() {
    // Drops whatever scene an earlier benchmark left running, so each one starts from the same
    // state.
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    ve::Scene* scene = ve::Scene::create();
    director->runWithScene(scene);

    ve::Image image;
    image.initWithColor(16, 16, 255, 255, 255, 255);
    auto* texture = new ve::Texture2D();
    texture->initWithImage(&image);

    ve::ParticleSystemQuad* system = ve::ParticleSystemQuad::createWithTotalParticles(PARTICLES);
    system->setTexture(texture);
    // Gives up the reference that `new` made; this has to follow setTexture, since from here on
    // the system is what keeps the texture in use.
    texture->release();
    system->setLife(1000);
    // At this rate one step of 1/60 calls for about 16,667 particles, far over the 2,000 the
    // system was created for, so a single update is enough to fill it.
    system->setEmissionRate(1e6f);
    system->setSpeed(40);
    system->setSpeedVar(30);
    system->setAngle(90);
    system->setGravity(ve::Vec2(0, -5));
    system->setPosVar(ve::Vec2(200, 50));
    system->setStartSize(12);
    system->setStartSizeVar(4);
    system->setEndSize(4);
    system->setPosition(384, 300);
    scene->addChild(system);
    system->update(1.0f / 60);  // fills the system at once
    director->stepFrame(1.0f / 60);
    return system;
}

void BM_ParticlesUpdate(benchmark::State& state) {
    ve::ParticleSystemQuad* system = buildFountain();
    // Calls the system directly rather than stepping the director, so no scene traversal or
    // drawing enters the time.
    for (auto _ : state) system->update(1.0f / 60);
    // Read before the reset below, which ends the scene holding the system.
    state.counters["particles"] = system->getParticleCount();
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdateAndQuads(benchmark::State& state) {
    ve::ParticleSystemQuad* system = buildFountain();
    CountingRenderer renderer;
    for (auto _ : state) {
        system->update(1.0f / 60);
        ve::Director::getInstance()->drawScene(renderer);
    }
    state.counters["particles"] = system->getParticleCount();
    // The renderer outlives the loop and its count runs over all iterations, hence the division to
    // get one frame's quads.
    state.counters["quads/frame"] = double(renderer.quads) / double(state.iterations());
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_ParticlesUpdateAndQuads)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdateAndOffscreenDraw(benchmark::State& state) {
    ve::ParticleSystemQuad* system = buildFountain();
    // Made once outside the loop, so setting up the target is not timed; begin, with its opaque
    // black, and end are part of every timed frame.
    ve::OffscreenTarget target(768, 1024);
    if (!target.isValid()) {
        state.SkipWithError("no offscreen target");
        return;
    }
    for (auto _ : state) {
        system->update(1.0f / 60);
        target.begin(ve::Color4B(0, 0, 0, 255));
        ve::Director::getInstance()->drawScene(*target.getRenderer());
        target.end(false);
    }
    state.counters["particles"] = system->getParticleCount();
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_ParticlesUpdateAndOffscreenDraw)->Unit(benchmark::kMillisecond);

} // namespace
