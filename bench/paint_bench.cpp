// One painting tick: a full batch of brush dabs (100, or 50 in cover mode) of radius 30 on a 512 × 512
// picture, texture refresh and the frame's end (the release pool drained, as the director does) included,
// beside a memcpy of the same rows of the same pictures that tick paints (spanCopyOfTick, the floor each
// mode is held to) and of the bytes it writes as one block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "game/draw/DrawImageManager.h"
#include "game/draw/DrawWalk.h"

namespace {

constexpr int SIZE = 512, RADIUS = 30;

const std::filesystem::path& pictureFolder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "velmora-paint-bench";
        std::filesystem::create_directories(d);
        std::vector<std::uint8_t> bytes(std::size_t(SIZE) * SIZE * 4);
        std::mt19937 rng(7);
        for (auto& b : bytes) b = std::uint8_t(rng());
        ve::Image image;
        image.initWithRawData(bytes.data(), SIZE, SIZE);
        image.saveToFile((d / "init.png").string());
        image.saveToFile((d / "draw.png").string());
        return d;
    }();
    return dir;
}

// Points strictly inside the brush circle: the pixels one dab writes.
std::size_t pixelsPerDab() {
    std::size_t inside = 0;
    for (int dx = -RADIUS; dx <= RADIUS; ++dx)
        for (int dy = -RADIUS; dy <= RADIUS; ++dy) inside += dx * dx + dy * dy < RADIUS * RADIUS;
    return inside;
}

// A painter on the bench's pictures, with its sprite; the caller releases both.
struct Painter {
    DrawImageManager* manager;
    ve::Sprite* sprite;
};
Painter makePainter(DRAWTYPE type, bool isAuto) {
    ve::log::setStderrEnabled(false);
    ve::FileUtils::getInstance().setSearchPaths({pictureFolder().string()});
    auto* manager = new DrawImageManager();
    manager->init();
    ve::Sprite* sprite = ve::Sprite::create();
    sprite->retain();
    manager->addDrawImage(sprite, "init.png", "draw.png", "", type, RADIUS, isAuto);
    return {manager, sprite};
}

void paintTick(benchmark::State& state) {
    const auto type = DRAWTYPE(state.range(0));
    const std::size_t batch = type == DRAWTYPE_COVER ? 50 : 100;
    auto [manager, sprite] = makePainter(type, false);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(RADIUS, SIZE - RADIUS);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < batch; ++i) manager->decodePointVector(ve::Vec2(coord(rng), coord(rng)));
        state.ResumeTiming();
        manager->update(DrawImageManager::TICK_SECONDS);
        ve::ReleasePool::getInstance().clear();
        benchmark::DoNotOptimize(manager->getInitImage()->getData());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * batch * pixelsPerDab() * 4));
    state.counters["bytes_per_tick"] = double(batch * pixelsPerDab() * 4);
    sprite->release();
    manager->release();
}
BENCHMARK(paintTick)->Arg(DRAWTYPE_COPY)->Arg(DRAWTYPE_COVER)->Arg(DRAWTYPE_CLEAR)->Unit(benchmark::kMicrosecond);

// One tick of what the game paints: a stroke with gap filling on, so a batch is a few dabs and the strips
// between samples 6 px apart, the same pixels covered again and again. The finger wanders over the
// picture, turning a little at every sample.
void paintStroke(benchmark::State& state) {
    const auto type = DRAWTYPE(state.range(0));
    const std::size_t batch = type == DRAWTYPE_COVER ? 50 : 100;
    auto [manager, sprite] = makePainter(type, true);
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
    ve::Vec2 finger(SIZE / 2.0f, SIZE / 2.0f);
    float heading = 0.0f;
    manager->onBeganTouch(finger);
    for (auto _ : state) {
        state.PauseTiming();
        while (manager->getPendingRects().size() < batch) {
            heading += turn(rng);
            ve::Vec2 next(finger.x + 6.0f * std::cos(heading), finger.y + 6.0f * std::sin(heading));
            // Turned back at the edges, so the brush stays on the picture.
            if (next.x < RADIUS || next.x > SIZE - RADIUS || next.y < RADIUS || next.y > SIZE - RADIUS) {
                heading += 3.14159265f;
                continue;
            }
            finger = next;
            manager->onMovedTouch(finger, true);
        }
        state.ResumeTiming();
        manager->update(DrawImageManager::TICK_SECONDS);
        ve::ReleasePool::getInstance().clear();
        benchmark::DoNotOptimize(manager->getInitImage()->getData());
    }
    sprite->release();
    manager->release();
}
BENCHMARK(paintStroke)->Arg(DRAWTYPE_COPY)->Arg(DRAWTYPE_COVER)->Arg(DRAWTYPE_CLEAR)->Unit(benchmark::kMicrosecond);

// The floor of each tick: a memcpy of the rows the tick paints, the same rows of the same two pictures
// (the draw picture's into the init picture's), walked as the tick walks them (the same look-ahead), for
// the same dabs: what moving those bytes costs, with nothing worked out on them. Each mode's tick over
// this is its distance from the memory's speed.
void spanCopyOfTick(benchmark::State& state) {
    const auto type = DRAWTYPE(state.range(0));
    const std::size_t batch = type == DRAWTYPE_COVER ? 50 : 100;
    auto [manager, sprite] = makePainter(type, false);
    ve::Image* init = manager->getInitImage();
    const ve::Image* draw = manager->getDrawImage();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(RADIUS, SIZE - RADIUS);
    std::vector<DrawRect> rects;
    for (auto _ : state) {
        state.PauseTiming();
        rects.clear();
        for (std::size_t i = 0; i < batch; ++i) rects.push_back(DrawImageManager::dabAround(ve::Vec2(coord(rng), coord(rng)), RADIUS));
        state.ResumeTiming();
        std::uint8_t* to = init->getData();
        const std::uint8_t* from = draw->getData();
        const auto length = std::int64_t(draw->getDataLen());
        drawwalk::forEachRowAhead(rects, init->getWidth(), init->getHeight(), RADIUS, to, from, length,
                                  [&](const DrawRect&, const drawwalk::Span& span) {
                                      const std::int64_t n = drawwalk::pixelsWithin(span, length);
                                      if (n > 0) std::memcpy(to + span.index, from + span.index, std::size_t(4 * n));
                                  });
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    sprite->release();
    manager->release();
}
BENCHMARK(spanCopyOfTick)->Arg(DRAWTYPE_COPY)->Arg(DRAWTYPE_COVER)->Arg(DRAWTYPE_CLEAR)->Unit(benchmark::kMicrosecond);

// The bytes one tick writes copied as one block (100 dabs, the copy and clear batch): the floor as it
// was first measured, hotter in the cache than any tick is.
void memcpyOfTickBytes(benchmark::State& state) {
    const std::size_t bytes = std::size_t(state.range(0)) * pixelsPerDab() * 4;
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(memcpyOfTickBytes)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
