// The routing of one touch began on a tool tray of 3 pages with 30 tools: a touch on no tool (the
// whole tray is scanned, then the menu is asked to fold), and a touch on the tool scanned last.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/mediator/ButtonMediator.h"

namespace {

constexpr int kPages = 3, kToolsPerPage = 10;

// A room with the tray on stage; each page holds 10 tools (with their shadows) in a row.
ButtonMediator* buildRoom() {
    ve::log::setStderrEnabled(false);
    ve::Director::getInstance()->reset();
    ve::Scene* scene = ve::Scene::create();
    ve::Director::getInstance()->runWithScene(scene);
    ve::Director::getInstance()->stepFrame(1.0f / 60);
    auto* image = new ve::Image();
    image->initWithColor(60, 60, 255, 255, 255, 255);
    ve::TextureCache::getInstance().addImage(image, "tool.png");
    image->release();

    ButtonMediator* room = ButtonMediator::create();
    room->setPageMaxNum(1);  // no opening glide: the tray stays where it is
    ve::Node* ui = ve::Node::create();
    room->addChild(ui);
    room->setReaderUINode(ui);
    ve::Node* tray = ve::Node::create();
    tray->setName("page");
    ui->addChild(tray);
    for (int p = 0; p < kPages; ++p) {
        ve::Node* page = ve::Node::create();
        page->setPosition(768.0f * float(p), 0);
        tray->addChild(page);
        for (int t = 0; t < kToolsPerPage; ++t) {
            const std::string name = "tool" + std::to_string(p * kToolsPerPage + t);
            for (const std::string& n : {"_" + name, name}) {
                ve::Sprite* s = ve::Sprite::create("tool.png");
                s->setName(n);
                s->setPosition(40.0f + 70.0f * float(t), 100);
                page->addChild(s);
            }
        }
    }
    scene->addChild(room);
    return room;
}

void BM_TouchBeganOnNoTool(benchmark::State& state) {
    ButtonMediator* room = buildRoom();
    ve::Touch touch(1, ve::Vec2(400, 600));
    ve::Event event(ve::Event::Type::TOUCH);
    for (auto _ : state) benchmark::DoNotOptimize(room->onTouchBegan(&touch, &event));
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_TouchBeganOnNoTool);

void BM_TouchBeganOnLastScannedTool(benchmark::State& state) {
    ButtonMediator* room = buildRoom();
    // Page 3 in front; its first tool is the last one its page scan reaches.
    ve::Node* tray = room->getReaderUINode()->getChildByName("page");
    tray->setPositionX(-768.0f * (kPages - 1));
    ve::Touch touch(1, ve::Vec2(40, 100));
    ve::Event event(ve::Event::Type::TOUCH);
    for (auto _ : state) {
        benchmark::DoNotOptimize(room->onTouchBegan(&touch, &event));
        // Release the claim so the next touch is routed again.
        room->setClickTargetNode(nullptr);
        room->unschedule("decodeTouchTimer");
    }
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_TouchBeganOnLastScannedTool);

} // namespace
