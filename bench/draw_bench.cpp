// Headless drawing speed: a 768 × 1024 offscreen frame of 500 sprites of 128 × 128 points from four
// textures, drawn by the software rasteriser. Upright sprites read their texels along rows, turned ones
// across them, so the mix of rotations shows what turning costs; scaled sprites cover more pixels and
// step through texels unevenly. The rasteriser leaves alone what did not change since the last frame, so
// the frames alternate their clear colour to be drawn whole, except in the cases where one sprite moves
// or nothing does, which measure that. Reports frames per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/ReleasePool.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

constexpr int WIDTH = 768, HEIGHT = 1024, SPRITES = 500, SIDE = 128, TEXTURES = 4;

ve::Texture2D* makeTexture(int seed) {
    std::vector<std::uint8_t> rgba(std::size_t(SIDE) * SIDE * 4);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * SIDE + x) * 4];
            int dx = x - SIDE / 2, dy = y - SIDE / 2;
            p[0] = std::uint8_t(x * 2 + seed * 60);
            p[1] = std::uint8_t(y * 2);
            p[2] = std::uint8_t(seed * 50);
            // A round picture with a soft edge, as most of the game's are.
            int d2 = dx * dx + dy * dy, r = SIDE / 2;
            p[3] = d2 < (r - 8) * (r - 8) ? 255 : d2 < r * r ? 128 : 0;
        }
    auto* texture = new ve::Texture2D();
    texture->initWithData(rgba.data(), SIDE, SIDE);
    return texture;
}

enum Changes { ALL, ONE_SPRITE, NOTHING };

// Arguments: out of every 4 sprites, how many are turned by an angle other than 0; the sprites' scale
// in percent; what changes from frame to frame.
void drawFrames(benchmark::State& state) {
    const int turnedOfFour = int(state.range(0));
    const float scale = float(state.range(1)) / 100;
    const auto changes = Changes(state.range(2));
    std::vector<ve::Texture2D*> textures;
    for (int i = 0; i < TEXTURES; ++i) textures.push_back(makeTexture(i));
    ve::Scene* scene = ve::Scene::create();
    scene->retain();
    for (int i = 0; i < SPRITES; ++i) {
        // Runs of 25 sprites share a texture, so batches are neither all nor nothing.
        ve::Sprite* sprite = ve::Sprite::createWithTexture(textures[(i / 25) % TEXTURES]);
        sprite->setPosition(float((i * 97) % WIDTH), float((i * 61) % HEIGHT));
        if (i % 4 < turnedOfFour) sprite->setRotation(float((i * 37) % 360) + 1);
        sprite->setScale(scale);
        scene->addChild(sprite);
    }
    ve::ReleasePool::getInstance().clear();

    ve::OffscreenTarget target(WIDTH, HEIGHT);
    ve::Node* moving = scene->getChildren().front();
    std::uint8_t frame = 0;
    for (auto _ : state) {
        ++frame;
        if (changes == ONE_SPRITE) moving->setPositionX(float(frame % 64));
        target.begin(ve::Color4B(changes == ALL ? frame % 2 : 0, 0, 0, 255));
        scene->visit(*target.getRenderer(), ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
        target.end(false);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["batches_per_frame"] =
        double(target.getRenderer()->geometryCallCount()) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    scene->release();
    for (ve::Texture2D* t : textures) t->release();
}
BENCHMARK(drawFrames)
    ->ArgNames({"turned_of_4", "scale_pct", "changes"})
    ->Args({0, 100, ALL})
    ->Args({2, 100, ALL})
    ->Args({4, 100, ALL})
    ->Args({0, 130, ALL})
    ->Args({4, 130, ALL})
    ->Args({0, 100, ONE_SPRITE})
    ->Args({0, 100, NOTHING})
    ->Unit(benchmark::kMillisecond);

} // namespace
