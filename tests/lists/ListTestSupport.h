// Shared fixture of the item-strip tests: a running scene in the default 768 x 1024 window, pictures
// made in memory, a room that records the list hooks it receives, strips of items built as the rooms
// build them, and real touches through the engine's dispatcher with the frame clock in 1/60 s steps.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GameListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/services/GameData.h"
#include "game/app/GameReset.h"

namespace lists_test {

// A room that writes down every list hook it receives.
class RecordingRoom : public ButtonMediator {
public:
    VE_CREATE_FUNC(RecordingRoom)

    struct Call {
        std::string hook;
        ve::Sprite* sprite;
        int index;
    };
    std::vector<Call> calls;
    // Run after each hook is written down, with the hook's name.
    std::function<void(const std::string&)> afterHook;

    void onTouchListBegan(ve::Sprite* s, ve::Touch*, int k) override { record("began", s, k); }
    void onBeginTouch(ve::Sprite* s, ve::Touch*, int k) override { record("pull", s, k); }
    void onMoveTouch(ve::Touch*, ve::Sprite* s, int k) override { record("move", s, k); }
    void onEndTouch(ve::Touch*, ve::Sprite* s, int k) override { record("end", s, k); }
    void onListClick(ve::Sprite* s, int k) override { record("click", s, k); }

    // The hooks in order, moves after the first of a run left out: "began pull move end click".
    std::string story() const {
        std::string text;
        std::string last;
        for (const Call& c : calls) {
            if (c.hook == "move" && last == "move") continue;
            if (!text.empty()) text += ' ';
            text += c.hook + (c.index >= 0 ? std::to_string(c.index) : "");
            last = c.hook;
        }
        return text;
    }

private:
    void record(const std::string& hook, ve::Sprite* s, int k) {
        calls.push_back({hook, s, k});
        if (afterHook) afterHook(hook);
    }
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ve::log::setStderrEnabled(false);
        ve::Director::getInstance()->reset();
        GameReset::resetAll();
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
        step(1);
        room = RecordingRoom::create();
    }

    void TearDown() override {
        GameData::getInstance()->listIconVector.clear();
        GameData::getInstance()->listLockVector.clear();
        room = nullptr;
        ve::Director::getInstance()->reset();
        GameReset::resetAll();
        ve::log::setStderrEnabled(true);
    }

    // A sprite showing a w x h picture made in memory, named `name`.
    static ve::Sprite* picture(const std::string& name, int w, int h) {
        ve::Image image;
        image.initWithColor(w, h, 120, 160, 200, 255);
        auto* texture = new ve::Texture2D();
        texture->initWithImage(&image);
        ve::Sprite* sprite = ve::Sprite::createWithTexture(texture);
        texture->release();
        sprite->setName(name);
        return sprite;
    }

    // Makes `file` loadable by name as a w x h picture.
    static void pictureFile(const std::string& file, int w = 40, int h = 40) {
        ve::Image image;
        image.initWithColor(w, h, 250, 250, 250, 255);
        ve::TextureCache::getInstance().addImage(&image, file);
    }

    // Items 0..count-1 as the rooms make them, with a w x h picture each; one row of overlays by item.
    std::vector<ListIconMediator*> makeItems(int count, int w, int h, const std::vector<std::string>& overlays = {}) {
        std::vector<ListIconMediator*> items;
        for (int k = 0; k < count; ++k) {
            const std::string overlay = k < int(overlays.size()) ? overlays[std::size_t(k)] : "";
            if (!overlay.empty()) pictureFile(overlay);
            GameListIconMediator* item =
                GameListIconMediator::initSprite(k, picture("item" + std::to_string(k), w, h), overlay, "", "");
            item->setparentNode(room.get());
            GameData::getInstance()->listIconVector.pushBack(item);
            items.push_back(item);
        }
        return items;
    }

    // A strip at `origin` on stage.
    ListMediator* makeStrip(const std::vector<ListIconMediator*>& items, bool vertical, const ve::Size& size,
                            bool pullOut, const ve::Vec2& origin = kOrigin) {
        ListMediator* strip = ListMediator::create();
        strip->setListView(items, vertical, size, pullOut);
        strip->setPosition(origin);
        scene->addChild(strip);
        step(1);
        return strip;
    }

    // A horizontal strip 400 x 150 at kOrigin of `count` items 80 x 60: cells 100 wide.
    ListMediator* horizontalStrip(bool pullOut, int count = 8, const std::vector<std::string>& overlays = {}) {
        return makeStrip(makeItems(count, 80, 60, overlays), false, ve::Size(400, 150), pullOut);
    }

    // The window point at the centre of horizontal cell k (before any scroll).
    static ve::Vec2 cellCentre(int k) { return kOrigin + ve::Vec2(100.0f * float(k) + 50, 75); }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) ve::Director::getInstance()->stepFrame(1.0f / 60);
    }
    static ve::EventDispatcher* dispatcher() { return ve::Director::getInstance()->getEventDispatcher(); }
    static void down(const ve::Vec2& p, int id = 1) {
        dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::BEGAN, id, p);
    }
    static void move(const ve::Vec2& p, int id = 1) {
        dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::MOVED, id, p);
    }
    static void up(const ve::Vec2& p, int id = 1) {
        dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::ENDED, id, p);
    }

    static inline const ve::Vec2 kOrigin{100, 200};

    ve::Scene* scene = nullptr;
    ve::RefPtr<RecordingRoom> room;
};

inline GameListIconMediator* itemOf(ListMediator* strip, long k) {
    return dynamic_cast<GameListIconMediator*>(strip->itemAt(k));
}

} // namespace lists_test
