#include "QueenRoomFixture.h"

#include <cstring>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScene.h"
#include "game/mediator/GameListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/rooms/queen/WangguanState.h"

namespace queen_test {

void SalonPlay::tapAt(const ve::Vec2& p) {
    _game.press(p);
    _game.frames(1);
}

void SalonPlay::pull(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    _game.down(from);
    _game.frames(1);
    slide(from, to, steps);
}

void SalonPlay::slide(const ve::Vec2& from, const ve::Vec2& to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        _game.move(from + (to - from) * f);
        _game.frames(1);
    }
}

namespace {
// Children by name along "a/b/c"; the first name is looked for among all descendants when `anywhere`.
ve::Node* walk(ve::Node* at, const std::string& path, bool anywhere) {
    std::size_t start = 0;
    while (at) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        at = anywhere ? at->findDescendantByName(part) : at->getChildByName(part);
        anywhere = false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}
} // namespace

ve::Node* SalonPlay::node(const std::string& path) const {
    return walk(_game.runningScene(), path, true);
}

ve::Node* SalonPlay::onStand(const std::string& path) const {
    ve::Node* player = salon() ? salon()->getPlayerNode() : nullptr;
    return walk(player ? player->getChildByName("wangguan") : nullptr, path, false);
}

ve::Vec2 SalonPlay::anchorOf(const ve::Node* node) { return node->convertToWorldSpace(node->getAnchorPointInPoints()); }

std::string SalonPlay::pictureOf(const ve::Node* node) {
    auto* sprite = dynamic_cast<const ve::Sprite*>(node);
    return sprite ? sprite->getPictureName() : std::string();
}

QueenMediator* SalonPlay::salon() const { return QueenMediator::makeupMediatorInstance; }
int SalonPlay::house() const { return GameScene::_houseIndex; }

void SalonPlay::enterSalon() {
    ASSERT_TRUE(_game.launch());
    walkIn();
}

void SalonPlay::walkIn() {
    ASSERT_TRUE(_game.enterRoom(0));
    ASSERT_NE(salon(), nullptr);
    for (const auto& e : _game.events("room"))
        if (e.value("house", -1) == 0) builtAt = e.value("t", 0.0);
    // The tray glides from its last page to its first over 3 s from the build.
    ASSERT_TRUE(_game.waitUntil([] { return QueenMediator::_node && QueenMediator::_node->getNumberOfRunningActions() == 0; },
                          4, "the tray at rest"));
    ASSERT_EQ(QueenMediator::_node->getPositionX(), 0);
}

void SalonPlay::turnTrayTo(int page) {
    ve::Node* tray = QueenMediator::_node;
    ASSERT_NE(tray, nullptr);
    for (int tries = 0; tries < 4 && int(-tray->getPositionX() / 768 + 0.5f) != page; ++tries) {
        const int at = int(-tray->getPositionX() / 768 + 0.5f);
        // A slide over the dressing table's empty middle, away from the tools.
        const float dir = page > at ? -1.f : 1.f;
        pull({384 - dir * 150, 40}, {384 + dir * 150, 40}, 10);
        _game.up({384 + dir * 150, 40});
        _game.runFor(0.4);
    }
    ASSERT_EQ(int(-tray->getPositionX() / 768 + 0.5f), page) << "the tray did not turn";
}

ve::Vec2 SalonPlay::pickUp(ve::Node* tool) {
    if (!tool) {
        ADD_FAILURE() << "no tool to pick up";
        return {};
    }
    const ve::Vec2 at = support::GameSession::centreOf(tool);
    pull(at, at + ve::Vec2(0, 60), 6);
    EXPECT_NE(salon()->getDropIcon(), nullptr) << tool->getName() << " was not picked up";
    return at + ve::Vec2(0, 60);
}

void SalonPlay::combToTheClip() {
    for (int guard = 0; guard < 20; ++guard) {
        auto* hair = dynamic_cast<HairState*>(salon()->getFuncState());
        ASSERT_NE(hair, nullptr) << "no hair care running";
        if (hair->isFaka()) return;
        ASSERT_NO_FATAL_FAILURE(combStroke(strokeFor(hair->getStep(), hair->getIndex())));
    }
}

void SalonPlay::startHairCare() {
    slide(pickUp(node("page1/shuzi2_wanghou_dressup")), {395, 510}, 10);
    ASSERT_EQ(salon()->getHeadType(), 1) << "the brush over the hair did not start hair care; " << _game.describe();
    _game.up({395, 510});
    // The brush falls away, the comb rises to its place and the mirror settles.
    _game.runFor(1.6);
}

void SalonPlay::combStroke(const ve::Vec2& along) {
    FuncState* state = salon()->getFuncState();
    ASSERT_NE(state, nullptr);
    const int step = state->getStep(), index = state->getIndex();
    ve::Node* guide = node("shutoubeimian/" + HairState::frameName(step + 1, index + 2));
    ASSERT_NE(guide, nullptr);
    ve::Node* comb = node("page1/shuzi_wanghou_dressup");
    ASSERT_TRUE(_game.waitUntil([&] { return support::GameSession::isShown(comb) && comb->getNumberOfRunningActions() == 0; }, 2,
                         "the comb back in the tray"));
    pickUp(comb);
    // The comb's teeth count, 50 points left of and above the finger: into the start square in one move.
    const ve::Vec2 start = anchorOf(guide) + ve::Vec2(100, -100);
    _game.move(start);
    _game.frames(1);
    slide(start, start + along, 8);
    _game.frames(2);
    _game.up(start + along);
    // The comb flies home (or away at a clip step) and the next guide fades in.
    _game.runFor(0.6);
}

ve::Vec2 SalonPlay::strokeFor(int step, int index) {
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

void SalonPlay::fastenClip() {
    FuncState* state = salon()->getFuncState();
    ASSERT_NE(state, nullptr);
    ve::Node* clip = node("shutoubeimian/faka_wanghou_dressup");
    // The comb's flight out of the hand ends its drag; one gesture at a time.
    ASSERT_TRUE(_game.waitUntil([&] { return support::GameSession::isShown(clip) && clip->getNumberOfRunningActions() == 0 && !salon()->getDropTargetNode(); },
                         2, "the clip tray in and the comb away"));
    ve::Node* target = node("shutoubeimian/" + HairState::frameName(state->getStep() + 1, state->getIndex() + 2));
    ASSERT_NE(target, nullptr);
    const ve::Vec2 at = support::GameSession::centreOf(clip);
    pull(at, at + ve::Vec2(0, 60), 6);
    ASSERT_NE(salon()->getDropIcon(), nullptr) << "the clip was not picked up";
    const ve::Vec2 grab = salon()->getGrabOffset();
    slide(at + ve::Vec2(0, 60), anchorOf(target) + grab, 10);
    _game.runFor(0.3);
    _game.up(anchorOf(target) + grab);
    // The frame fades in over 1 s before the next stroke's guide comes.
    _game.runFor(1.2);
}

void SalonPlay::finishHairCare() {
    startHairCare();
    for (int guard = 0; guard < 40 && salon()->getFuncState(); ++guard) {
        auto* hair = dynamic_cast<HairState*>(salon()->getFuncState());
        ASSERT_NE(hair, nullptr);
        if (hair->isFaka()) {
            fastenClip();
            if (hair->getStep() == 12) _game.runFor(2.5);
            else _game.runFor(1.0);
        } else {
            combStroke(strokeFor(hair->getStep(), hair->getIndex()));
        }
    }
    ASSERT_EQ(salon()->getFuncState(), nullptr) << "hair care did not finish";
}

void SalonPlay::openList(const char* box) {
    turnTrayTo(2);
    ve::Node* opener = node(std::string("page3/") + box);
    ASSERT_NE(opener, nullptr);
    tapAt(support::GameSession::centreOf(opener));
    // The rack slides in and the list's hint runs to its start.
    _game.runFor(1.0);
    ASSERT_TRUE(salon()->isRackShown());
}

ve::Sprite* SalonPlay::listPicture(int k) const {
    ve::Node* area = node("quyu_zhuomian2_wanghou_dressup");
    auto* list = area ? dynamic_cast<ListMediator*>(area->getChildByTag(QueenMediator::TAG_LIST)) : nullptr;
    ListIconMediator* item = list ? list->itemAt(k) : nullptr;
    return item ? item->getPicture() : nullptr;
}

ve::Vec2 SalonPlay::listItemPoint(int k) {
    ve::Sprite* picture = listPicture(k);
    EXPECT_NE(picture, nullptr);
    if (!picture) return {};
    ve::Node* area = node("quyu_zhuomian2_wanghou_dressup");
    const ve::Rect box(anchorOf(area), area->getContentSize());
    // Scroll with a finger in the list until the item's centre is well inside the list area. An item
    // scrolled out of view has no cell (it is off stage): scroll towards it from the items in view.
    for (int tries = 0; tries < 8; ++tries) {
        float dy = 0;
        if (picture->isRunning()) {
            const ve::Vec2 c = support::GameSession::centreOf(picture);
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
        pull(from, from + ve::Vec2(0, dy), 10);
        _game.up(from + ve::Vec2(0, dy));
        _game.runFor(1.0);
    }
    ADD_FAILURE() << "list item " << k << " never came into view";
    return support::GameSession::centreOf(picture);
}

void SalonPlay::chooseCrownByTap(int crown) {
    openList("wangguanbox_wanghou_dressup");
    tapAt(listItemPoint(crown));
    // Flight 0.9 s, reveal, 1 s, then the stand, the crown rising and the gems hopping out.
    ASSERT_TRUE(_game.waitUntil([this] { return salon()->getHeadType() == 2; }, 3, "the gem game"));
    _game.runFor(4.5);
}

void SalonPlay::setGem(int crown, int gem) {
    const std::string name = WangguanState::gemName(crown, gem);
    ve::Node* stone = onStand(std::to_string(crown) + "/" + name);
    ve::Node* setting = onStand(std::to_string(crown) + "/wangguan" + std::to_string(crown) + "/" + name);
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(setting, nullptr);
    const ve::Vec2 at = support::GameSession::centreOf(stone);
    pull(at, at + ve::Vec2(0, 60), 6);
    ASSERT_NE(salon()->getDropIcon(), nullptr) << "gem " << gem << " was not picked up";
    const ve::Vec2 grab = salon()->getGrabOffset();
    slide(at + ve::Vec2(0, 60), anchorOf(setting) + grab, 10);
    _game.runFor(0.3);
    _game.up(anchorOf(setting) + grab);
    _game.runFor(0.8);
}

std::vector<double> SalonPlay::effectTimes(const std::string& file) const {
    std::vector<double> times;
    for (const auto& e : _game.events("audio", "op", "playEffect"))
        if (e.value("file", "") == file) times.push_back(e.value("t", 0.0));
    return times;
}

} // namespace queen_test
