// 20 skeletons of 30 bones, each bone with its own region and every bone turning in a looped
// animation: one frame of posing all of them, posing plus building their quads (into a renderer that
// only counts), and posing plus rasterising them into the 768 × 1024 offscreen target.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CountingRenderer.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonAnimation.h"

namespace {

// Each scene poses 20 × 30 = 600 bones, the figure the "bones" counter reports.
constexpr int SKELETONS = 20, BONES = 30;

// Appended rather than "b" + text: GCC 12's optimiser warns (-Wrestrict) on the prepend form in a release build.
std::string boneName(int i) {
    std::string name = "b";
    name += std::to_string(i);
    return name;
}

// A chain of bones (a tail), one 16 × 8 region per bone, and "wave" turning every bone.
void writeSkeletonFiles(const std::filesystem::path& dir) {
    nlohmann::json bones = nlohmann::json::array(), slots = nlohmann::json::array(), skin, wave;
    std::string atlas = "\nchain.png\nsize: 256,256\n";
    for (int i = 0; i < BONES; ++i) {
        const std::string name = boneName(i);
        nlohmann::json bone = {{"name", name}, {"length", 12}};
        // Bone 0 is the root and names no parent. Every later bone sits 12 along its parent, the
        // same as the bone length, so the chain joins end to end.
        if (i > 0) {
            bone["parent"] = boneName(i - 1);
            bone["x"] = 12;
        }
        bones.push_back(bone);
        slots.push_back({{"name", name}, {"bone", name}, {"attachment", name}});
        // The skin is keyed by slot and then by attachment, and both carry the bone's name. An x
        // of 6 is half the bone length, which puts the region at the middle of its bone.
        skin[name][name] = {{"x", 6}, {"width", 16}, {"height", 8}};
        // The first and last keys hold the same angle, so the loop wraps without a jump.
        wave[name]["rotate"] = {
            {{"time", 0}, {"angle", -10}}, {{"time", 0.5}, {"angle", 10}}, {{"time", 1}, {"angle", -10}}};
        // Regions are packed 16 to a row, which fills the 256 wide page: bone 15 is at 240, 0 and
        // bone 17 starts the second row's next cell at 16, 8.
        atlas += name + "\n  xy: " + std::to_string((i % 16) * 16) + ", " + std::to_string((i / 16) * 8) +
                 "\n  size: 16, 8\n";
    }
    nlohmann::json skeleton = {{"skeleton", {{"width", 100}, {"height", 100}}}, {"bones", bones}, {"slots", slots},
                               {"skins", {{"default", skin}}}, {"animations", {{"wave", {{"bones", wave}}}}}};
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before a skeleton loads it.
    std::ofstream(dir / "chain.json") << skeleton.dump();
    std::ofstream(dir / "chain.atlas") << atlas;
    ve::Image page;
    page.initWithColor(256, 256, 255, 255, 255, 255);
    page.saveToFile((dir / "chain.png").string());
}

// Owns the scene and its files for one benchmark run. The constructor writes the files before it
// sets the search path and loads them, and the destructor resets the director before it deletes
// the folder.
class Skeletons {
public:
    Skeletons() {
        // The process id keeps two runs of the program at the same time out of each other's
        // folder.
        _dir = std::filesystem::temp_directory_path() / ("velmora-skeleton-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
        writeSkeletonFiles(_dir);
        ve::Director* director = ve::Director::getInstance();
        director->reset();
        ve::FileUtils::getInstance().setSearchPaths({_dir.string()});
        ve::Scene* scene = ve::Scene::create();
        director->runWithScene(scene);
        for (int i = 0; i < SKELETONS; ++i) {
            auto* s = ve::SkeletonAnimation::createWithJsonFile("chain.json", "chain.atlas", 1);
            // Five columns 150 apart and four rows 220 apart: skeleton 7 stands at 340, 320 and
            // the last one at 640, 760.
            s->setPosition(float(40 + (i % 5) * 150), float(100 + (i / 5) * 220));
            s->setAnimation(0, "wave", true);
            // The offsets run from 0 to 0.95 s and so spread the poses over the one-second loop.
            s->update(float(i) * 0.05f);  // out of step with each other
            scene->addChild(s);
            skeletons.push_back(s);
        }
        director->stepFrame(1.0f / 60);
    }
    ~Skeletons() {
        ve::Director::getInstance()->reset();
        std::filesystem::remove_all(_dir);
    }
    // A fixed step keeps the work of a frame independent of how fast the benchmark runs.
    void update() {
        for (ve::SkeletonAnimation* s : skeletons) s->update(1.0f / 60);
    }
    // Borrowed pointers: this list takes no reference, so it must not be used after the director
    // is reset.
    std::vector<ve::SkeletonAnimation*> skeletons;

private:
    std::filesystem::path _dir;
};

void BM_SkeletonsUpdate(benchmark::State& state) {
    Skeletons scene;
    for (auto _ : state) scene.update();
    state.counters["bones"] = SKELETONS * BONES;
}
BENCHMARK(BM_SkeletonsUpdate)->Unit(benchmark::kMicrosecond);

void BM_SkeletonsUpdateAndQuads(benchmark::State& state) {
    Skeletons scene;
    CountingRenderer renderer;
    for (auto _ : state) {
        scene.update();
        ve::Director::getInstance()->drawScene(renderer);
    }
    // The renderer's count runs on over the whole loop, so dividing by the iterations gives the
    // quads of one frame.
    state.counters["quads/frame"] = double(renderer.quads) / double(state.iterations());
}
BENCHMARK(BM_SkeletonsUpdateAndQuads)->Unit(benchmark::kMicrosecond);

void BM_SkeletonsUpdateAndOffscreenDraw(benchmark::State& state) {
    Skeletons scene;
    ve::OffscreenTarget target(768, 1024);
    // Leaving before the loop reports the run as skipped, and the scene's destructor still cleans
    // up.
    if (!target.isValid()) {
        state.SkipWithError("no offscreen target");
        return;
    }
    for (auto _ : state) {
        scene.update();
        target.begin(ve::Color4B(0, 0, 0, 255));
        ve::Director::getInstance()->drawScene(*target.getRenderer());
        target.end(false);
    }
}
BENCHMARK(BM_SkeletonsUpdateAndOffscreenDraw)->Unit(benchmark::kMillisecond);

} // namespace
