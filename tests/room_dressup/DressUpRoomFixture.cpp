#include "room_dressup/DressUpRoomFixture.h"

#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/app/StartScene.h"
#include "game/mediator/ListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/rooms/dressup/DressUpMediator.h"

namespace dressup {

void DressUpRoomTest::SetUp() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    _dir = std::filesystem::temp_directory_path() / ("velmora_dressup_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    ve::log::setStderrEnabled(false);
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

void DressUpRoomTest::TearDown() {
    _session.reset();
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(_dir);
}

void DressUpRoomTest::launch(const std::string& size, const std::string& settings) {
    std::vector<std::string> args = {"--headless", "--size", size, "--seed", "5", "--trace", (_dir / "trace").string()};
    if (!settings.empty()) {
        const std::string file = (_dir / "settings.json").string();
        std::ofstream(file) << settings;
        args.insert(args.end(), {"--settings", file});
    }
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions(args, options, error)) << error;
    _session = std::make_unique<HostSession>(options);
    _session->setAudioEngine(&audio);
    _session->setHostBridge(&host);
    ASSERT_TRUE(_session->launch()) << _session->error();
}

void DressUpRoomTest::enterRoom(const std::string& size, const std::string& settings) {
    launch(size, settings);
    // The title's button has grown to full size 4.1 s after launch.
    runFor(4.2);
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* title = dynamic_cast<StartScene*>(scene->getChildren().front());
    ASSERT_NE(title, nullptr);
    tapNode(title->getStartButton());
    runFor(1.5);
    ASSERT_EQ(GameScene::_houseIndex, 4);
    enterFromSelection();
}

void DressUpRoomTest::enterFromSelection() {
    ASSERT_NE(GameScene::gameScene, nullptr);
    ve::Node* area = GameScene::gameScene->findDescendantByName("quyu_dressup");
    ASSERT_NE(area, nullptr);
    tapNode(area);
    // The loading picture's 0.2 s, then the card drops into place.
    runFor(0.8);
    ASSERT_EQ(GameScene::_houseIndex, 1);
    ASSERT_NE(room(), nullptr);
    ve::Node* close = GameScene::gameScene->findDescendantByName("chahao_chahua_velmora");
    ASSERT_NE(close, nullptr);
    tapNode(close);
    runFor(1.0);
    ASSERT_EQ(GameScene::gameScene->getChildByTag(GameScene::TAG_INTERLUDE), nullptr);
}

void DressUpRoomTest::runFor(double seconds) {
    const double end = now() + seconds;
    while (now() < end - 1e-6) _session->advance(FRAME);
}

void DressUpRoomTest::down(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::BEGAN, p); }
void DressUpRoomTest::move(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::MOVED, p); }
void DressUpRoomTest::up(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::ENDED, p); }

void DressUpRoomTest::tap(const ve::Vec2& p) {
    down(p);
    _session->advance(FRAME);
    up(p);
}

void DressUpRoomTest::tapNode(ve::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(centreOf(node));
}

DressUpMediator* DressUpRoomTest::room() const { return DressUpMediator::dressupMediatorInstance; }

ve::Node* DressUpRoomTest::button(int category) const {
    DressUpMediator* r = room();
    ve::Node* bar = r && r->getUINode() ? r->getUINode()->getChildByName("weidianji") : nullptr;
    return bar ? bar->getChildByName("button" + std::to_string(category + 1) + "_dressup") : nullptr;
}

ve::Node* DressUpRoomTest::girlPart(const std::string& name) const {
    ve::Node* girl = room() ? room()->getGirl() : nullptr;
    return girl ? girl->getChildByName(name) : nullptr;
}

std::string DressUpRoomTest::pictureOf(const ve::Node* node) {
    auto* sprite = dynamic_cast<const ve::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getFileName() : std::string();
}

ListMediator* DressUpRoomTest::list() const { return room() ? room()->getList() : nullptr; }

ListIconMediator* DressUpRoomTest::item(int k) const { return list() ? list()->itemAt(k) : nullptr; }

void DressUpRoomTest::tapItem(int k) {
    ListIconMediator* icon = item(k);
    ASSERT_NE(icon, nullptr) << "no item " << k;
    const ve::Rect area = worldBox(room()->getListArea());
    for (int tries = 0; tries < 20; ++tries) {
        // A cell scrolled out of view keeps its item until it is used again, off the strip. The item
        // layer's own box starts at its position; its picture is what is drawn on the cell.
        const bool inCell = icon->getParent() && icon->getParent()->getParent() && icon->getPicture();
        const ve::Rect box = inCell ? worldBox(icon->getPicture()) : ve::Rect();
        if (inCell && box.getMinY() >= area.getMinY() - 1 && box.getMaxY() <= area.getMaxY() + 1) {
            tap(centreOf(icon->getPicture()));
            return;
        }
        // Lower items come up when the finger pushes the strip up.
        bool below = inCell && box.getMinY() < area.getMinY();
        if (!inCell) {
            for (int i = 0; ListIconMediator* other = item(i); ++i)
                if (other->getParent() && other->getParent()->getParent()) below = i < k;
        }
        const ve::Vec2 from(area.getMidX(), area.getMidY() + (below ? -120.0f : 120.0f));
        const ve::Vec2 to(from.x, from.y + (below ? 240.0f : -240.0f));
        down(from);
        for (int i = 1; i <= 12; ++i) {
            _session->advance(FRAME);
            move(from + (to - from) * (float(i) / 12));
        }
        // Held still before lifting, so the strip stops where the finger left it.
        runFor(0.2);
        up(to);
        runFor(0.5);
    }
    FAIL() << "item " << k << " could not be brought into view";
}

void DressUpRoomTest::openCategory(int category) {
    tapNode(button(category));
    // The rack's 0.2 s slide and the long lists' 0.52 s hint.
    runFor(0.6);
}

void DressUpRoomTest::tapOutside() {
    const ve::Size w = window();
    tap(ve::Vec2(w.width * 0.39f, w.height * 0.06f));
}

ve::Rect DressUpRoomTest::worldBox(const ve::Node* node) {
    const ve::Size s = node->getContentSize();
    const ve::Vec2 a = node->convertToWorldSpace(ve::Vec2(0, 0));
    const ve::Vec2 b = node->convertToWorldSpace(ve::Vec2(s.width, s.height));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

ve::Vec2 DressUpRoomTest::centreOf(const ve::Node* node) {
    const ve::Rect box = worldBox(node);
    return {box.getMidX(), box.getMidY()};
}

bool DressUpRoomTest::isShown(const ve::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

std::vector<Sound> DressUpRoomTest::soundsSince(double since) const {
    std::vector<Sound> sounds;
    std::ifstream in(_dir / "trace");
    std::string line;
    while (std::getline(in, line)) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || event.value("ev", "") != "audio" || event.value("op", "") != "playEffect") continue;
        const double t = event.value("t", 0.0);
        if (t >= since - 1e-6) sounds.push_back({t, event.value("file", "")});
    }
    return sounds;
}

std::vector<std::string> DressUpRoomTest::soundFilesSince(double since) const {
    std::vector<std::string> files;
    for (const Sound& s : soundsSince(since)) files.push_back(s.file);
    return files;
}

int DressUpRoomTest::hostCalls(const std::string& method) const { return int(host.count(method)); }

} // namespace dressup
