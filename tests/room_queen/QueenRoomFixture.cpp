#include "QueenRoomFixture.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/app/StartScene.h"
#include "game/mediator/GameListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/mediator/SildeFunc.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/rooms/queen/WangguanState.h"

namespace queen_test {

void QueenRoomTest::SetUp() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    _dir = std::filesystem::temp_directory_path() / ("velmora_queen_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    ve::log::setStderrEnabled(false);
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

void QueenRoomTest::TearDown() {
    _renderer.reset();
    _session.reset();
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(_dir);
}

void QueenRoomTest::launch() {
    Options options;
    std::string error;
    std::vector<std::string> args = {"--headless", "--size", "768x1024", "--seed", "7", "--trace",
                                     (_dir / "trace").string()};
    // Extra program options on demand, such as "--screenshot 20:/tmp/salon.png" to look at a moment.
    if (const char* extra = std::getenv("VELMORA_QUEEN_ARGS")) {
        std::istringstream words(extra);
        for (std::string word; words >> word;) args.push_back(word);
    }
    ASSERT_TRUE(parseOptions(args, options, error)) << error;
    _session = std::make_unique<HostSession>(options);
    _session->setAudioEngine(&audio);
    _session->setHostBridge(&host);
    _renderer = installHeadlessRenderer(*_session);
    ASSERT_TRUE(_session->launch()) << _session->error();
}

bool QueenRoomTest::screenshot(const std::string& path) { return _renderer && _renderer->writeScreenshot(path); }

void QueenRoomTest::runFor(double seconds) {
    const double end = now() + seconds;
    while (now() < end - 1e-6) {
        _session->advance(FRAME);
        noteSounds();
    }
}

void QueenRoomTest::noteSounds() {
    const auto& calls = audio.calls();
    for (std::size_t i = _heard.size(); i < calls.size(); ++i) _heard.push_back({now(), calls[i].op, calls[i].file});
}

void QueenRoomTest::down(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::BEGAN, p); }
void QueenRoomTest::move(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::MOVED, p); }
void QueenRoomTest::up(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::ENDED, p); }

void QueenRoomTest::tap(const ve::Vec2& p) {
    down(p);
    runFor(FRAME);
    up(p);
    runFor(FRAME);
}

void QueenRoomTest::press(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    down(from);
    runFor(FRAME);
    slide(from, to, steps);
}

void QueenRoomTest::slide(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        move(from + (to - from) * f);
        runFor(FRAME);
    }
}

ve::Node* QueenRoomTest::find(const std::string& path) const {
    ve::Node* node = ve::Director::getInstance()->getRunningScene();
    std::size_t start = 0;
    bool first = true;
    while (node) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        node = first ? node->findDescendantByName(part) : node->getChildByName(part);
        first = false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

ve::Node* QueenRoomTest::onStand(const std::string& path) const {
    ve::Node* node = room() && room()->getPlayerNode() ? room()->getPlayerNode()->getChildByName("wangguan") : nullptr;
    std::size_t start = 0;
    while (node && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        node = node->getChildByName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

bool QueenRoomTest::shown(const ve::Node* node) {
    if (!node) return false;
    for (const ve::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

ve::Vec2 QueenRoomTest::centreOf(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}

ve::Vec2 QueenRoomTest::anchorOf(const ve::Node* node) { return node->convertToWorldSpace(node->getAnchorPointInPoints()); }

std::string QueenRoomTest::pictureOf(const ve::Node* node) {
    auto* sprite = dynamic_cast<const ve::Sprite*>(node);
    return sprite ? sprite->getPictureName() : std::string();
}

QueenMediator* QueenRoomTest::room() const { return QueenMediator::makeupMediatorInstance; }
int QueenRoomTest::house() const { return GameScene::_houseIndex; }

void QueenRoomTest::enterRoom() {
    launch();
    runFor(4.2);
    auto* scene = ve::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* title = scene->getChildren().empty() ? nullptr : dynamic_cast<StartScene*>(scene->getChildren().front());
    ASSERT_NE(title, nullptr) << "the title is not showing";
    tap(centreOf(title->getStartButton()));
    runFor(1.5);
    ASSERT_EQ(house(), 4);
    ve::Node* area = find("quyu_wanghou");
    ASSERT_NE(area, nullptr);
    tap(centreOf(area));
    ASSERT_TRUE(runUntil([this] { return room() != nullptr; }, 2, "the salon"));
    builtAt = now();
    ASSERT_NE(find("chahao_chahua_velmora"), nullptr) << "no card over the salon";
    // The card drops into place before its button rests where it is drawn.
    runFor(0.5);
    tap(centreOf(find("chahao_chahua_velmora")));
    runFor(1.0);
    ASSERT_EQ(find("chahao_chahua_velmora"), nullptr) << "the card is still up";
    // The tray glides from its last page to its first over 3 s from the build.
    ASSERT_TRUE(runUntil([this] { return QueenMediator::_node && QueenMediator::_node->getNumberOfRunningActions() == 0; },
                         4, "the tray at rest"));
    ASSERT_EQ(QueenMediator::_node->getPositionX(), 0);
}

void QueenRoomTest::turnTrayTo(int page) {
    ve::Node* tray = QueenMediator::_node;
    ASSERT_NE(tray, nullptr);
    for (int tries = 0; tries < 4 && int(-tray->getPositionX() / 768 + 0.5f) != page; ++tries) {
        const int at = int(-tray->getPositionX() / 768 + 0.5f);
        // A slide over the dressing table's empty middle, away from the tools.
        const float dir = page > at ? -1.f : 1.f;
        press({384 - dir * 150, 40}, {384 + dir * 150, 40}, 10);
        up({384 + dir * 150, 40});
        runFor(0.4);
    }
    ASSERT_EQ(int(-tray->getPositionX() / 768 + 0.5f), page) << "the tray did not turn";
}

void QueenRoomTest::pickUp(ve::Node* tool) {
    ASSERT_NE(tool, nullptr);
    const ve::Vec2 at = centreOf(tool);
    press(at, at + ve::Vec2(0, 60), 6);
    ASSERT_NE(room()->getDropIcon(), nullptr) << tool->getName() << " was not picked up";
}

void QueenRoomTest::startHairCare() {
    pickUp(find("page1/shuzi2_wanghou_dressup"));
    const ve::Vec2 from = centreOf(find("page1/shuzi2_wanghou_dressup")) + ve::Vec2(0, 60);
    slide(from, {395, 510}, 10);
    ASSERT_EQ(room()->getHeadType(), 1) << "the brush over the hair did not start hair care";
    up({395, 510});
    // The brush falls away, the comb rises to its place and the mirror settles.
    runFor(1.6);
}

void QueenRoomTest::combStroke(const ve::Vec2& along) {
    FuncState* state = room()->getFuncState();
    ASSERT_NE(state, nullptr);
    const int step = state->getStep(), index = state->getIndex();
    ve::Node* guide = find("shutoubeimian/" + HairState::frameName(step + 1, index + 2));
    ASSERT_NE(guide, nullptr);
    ve::Node* comb = find("page1/shuzi_wanghou_dressup");
    ASSERT_TRUE(runUntil([&] { return shown(comb) && comb->getNumberOfRunningActions() == 0; }, 2,
                         "the comb back in the tray"));
    pickUp(comb);
    // The comb's teeth count, 50 points left of and above the finger: into the start square in one move.
    const ve::Vec2 start = anchorOf(guide) + ve::Vec2(100, -100);
    move(start);
    runFor(FRAME);
    slide(start, start + along, 8);
    runFor(2 * FRAME);
    up(start + along);
    // The comb flies home (or away at a clip step) and the next guide fades in.
    runFor(0.6);
}

ve::Vec2 QueenRoomTest::strokeFor(int step, int index) {
    // Each stroke's direction, written out as a child is shown it: D down, U up, R right, L left, C clip.
    static const char* const kStrokes[13] = {"D", "UUU", "D", "LD", "D", "LD", "DD", "CU", "D", "RL", "D", "R", "C"};
    const char way = step >= 0 && step < 13 && index < int(std::strlen(kStrokes[step])) ? kStrokes[step][index] : 'C';
    switch (way) {
    case 'D': return {0, -160};
    case 'U': return {0, 160};
    case 'R': return {160, 0};
    case 'L': return {-160, 0};
    default: ADD_FAILURE() << "no stroke at step " << step << " index " << index; return {};
    }
}

void QueenRoomTest::fastenClip() {
    FuncState* state = room()->getFuncState();
    ASSERT_NE(state, nullptr);
    ve::Node* clip = find("shutoubeimian/faka_wanghou_dressup");
    // The comb's flight out of the hand ends its drag; one gesture at a time.
    ASSERT_TRUE(runUntil([&] { return shown(clip) && clip->getNumberOfRunningActions() == 0 && !room()->getDropTargetNode(); },
                         2, "the clip tray in and the comb away"));
    ve::Node* target = find("shutoubeimian/" + HairState::frameName(state->getStep() + 1, state->getIndex() + 2));
    ASSERT_NE(target, nullptr);
    const ve::Vec2 at = centreOf(clip);
    press(at, at + ve::Vec2(0, 60), 6);
    ASSERT_NE(room()->getDropIcon(), nullptr) << "the clip was not picked up";
    const ve::Vec2 grab = room()->getGrabOffset();
    slide(at + ve::Vec2(0, 60), anchorOf(target) + grab, 10);
    runFor(0.3);
    up(anchorOf(target) + grab);
    // The frame fades in over 1 s before the next stroke's guide comes.
    runFor(1.2);
}

void QueenRoomTest::finishHairCare() {
    startHairCare();
    for (int guard = 0; guard < 40 && room()->getFuncState(); ++guard) {
        auto* hair = dynamic_cast<HairState*>(room()->getFuncState());
        ASSERT_NE(hair, nullptr);
        if (hair->isFaka()) {
            fastenClip();
            if (hair->getStep() == 12) runFor(2.5);
            else runFor(1.0);
        } else {
            combStroke(strokeFor(hair->getStep(), hair->getIndex()));
        }
    }
    ASSERT_EQ(room()->getFuncState(), nullptr) << "hair care did not finish";
}

void QueenRoomTest::openList(const char* box) {
    turnTrayTo(2);
    ve::Node* node = find(std::string("page3/") + box);
    ASSERT_NE(node, nullptr);
    tap(centreOf(node));
    // The rack slides in and the list's hint runs to its start.
    runFor(1.0);
    ASSERT_TRUE(room()->isRackShown());
}

ve::Sprite* QueenRoomTest::listPicture(int k) const {
    ve::Node* area = find("quyu_zhuomian2_wanghou_dressup");
    auto* list = area ? dynamic_cast<ListMediator*>(area->getChildByTag(QueenMediator::TAG_LIST)) : nullptr;
    ListIconMediator* item = list ? list->itemAt(k) : nullptr;
    return item ? item->getPicture() : nullptr;
}

ve::Vec2 QueenRoomTest::listItemPoint(int k) {
    ve::Sprite* picture = listPicture(k);
    EXPECT_NE(picture, nullptr);
    if (!picture) return {};
    ve::Node* area = find("quyu_zhuomian2_wanghou_dressup");
    const ve::Rect box(anchorOf(area), area->getContentSize());
    // Scroll with a finger in the list until the item's centre is well inside the list area. An item
    // scrolled out of view has no cell (it is off stage): scroll towards it from the items in view.
    for (int tries = 0; tries < 8; ++tries) {
        float dy = 0;
        if (picture->isRunning()) {
            const ve::Vec2 c = centreOf(picture);
            if (c.y > box.getMinY() + 60 && c.y < box.getMaxY() - 60) return c;
            dy = c.y < box.getMinY() + 60 ? 200.f : -200.f;
        } else {
            int firstInView = -1;
            for (int i = 0; i < 7 && firstInView < 0; ++i)
                if (listPicture(i) && listPicture(i)->isRunning()) firstInView = i;
            // The first item is at the top: a finger moving down brings earlier items in.
            dy = k < firstInView ? -200.f : 200.f;
        }
        const ve::Vec2 from(box.getMidX(), box.getMidY() - dy / 2);
        press(from, from + ve::Vec2(0, dy), 10);
        up(from + ve::Vec2(0, dy));
        runFor(1.0);
    }
    ADD_FAILURE() << "list item " << k << " never came into view";
    return centreOf(picture);
}

void QueenRoomTest::chooseCrownByTap(int crown) {
    openList("wangguanbox_wanghou_dressup");
    tap(listItemPoint(crown));
    // Flight 0.9 s, reveal, 1 s, then the stand, the crown rising and the gems hopping out.
    ASSERT_TRUE(runUntil([this] { return room()->getHeadType() == 2; }, 3, "the gem game"));
    runFor(4.5);
}

void QueenRoomTest::setGem(int crown, int gem) {
    const std::string name = WangguanState::gemName(crown, gem);
    ve::Node* stone = onStand(std::to_string(crown) + "/" + name);
    ve::Node* setting = onStand(std::to_string(crown) + "/wangguan" + std::to_string(crown) + "/" + name);
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(setting, nullptr);
    const ve::Vec2 at = centreOf(stone);
    press(at, at + ve::Vec2(0, 60), 6);
    ASSERT_NE(room()->getDropIcon(), nullptr) << "gem " << gem << " was not picked up";
    const ve::Vec2 grab = room()->getGrabOffset();
    slide(at + ve::Vec2(0, 60), anchorOf(setting) + grab, 10);
    runFor(0.3);
    up(anchorOf(setting) + grab);
    runFor(0.8);
}

std::vector<Heard> QueenRoomTest::heard() {
    noteSounds();
    return _heard;
}

std::vector<double> QueenRoomTest::effectTimes(const std::string& file) {
    std::vector<double> times;
    for (const Heard& h : heard())
        if (h.op == "playEffect" && h.file == file) times.push_back(h.t);
    return times;
}

} // namespace queen_test
