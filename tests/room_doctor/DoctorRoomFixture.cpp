#include "DoctorRoomFixture.h"

#include "engine/scene/SkeletonAnimation.h"
#include "game/rooms/doctor/MedicalMediator.h"

namespace doctor {

namespace {
// Splits "a/b/c" into its names.
std::vector<std::string> names(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}
} // namespace

void DoctorRoomTest::SetUp() {
    GameTest::SetUp();
    beforeLaunch();
    ASSERT_TRUE(launch());
    ASSERT_TRUE(enterRoom(2)) << describe();
    ASSERT_NE(room(), nullptr);
    // The tray glides from its last page to its first over 3 s from the room's opening.
    seconds(2.0);
}

void DoctorRoomTest::reenterRoom() {
    if (!isIn(4)) {
        backKey();
        seconds(0.5);
    }
    ASSERT_TRUE(isIn(4)) << describe();
    ASSERT_EQ(room(), nullptr);
    ASSERT_TRUE(enterRoom(2)) << describe();
    ASSERT_NE(room(), nullptr);
    seconds(2.0);
}

void DoctorRoomTest::down(const ve::Vec2& p) {
    _finger = p;
    GameSession::down(p);
}

void DoctorRoomTest::move(const ve::Vec2& p) {
    _finger = p;
    GameSession::move(p);
}

void DoctorRoomTest::up() { GameSession::up(_finger); }

void DoctorRoomTest::slideTo(const ve::Vec2& to, int steps) {
    const ve::Vec2 from = _finger;
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        move(ve::Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        frames(1);
    }
}

void DoctorRoomTest::tap(const ve::Vec2& p) {
    down(p);
    frames(1);
    up();
    frames(1);
}

void DoctorRoomTest::pickUp(ve::Node* tool) {
    ASSERT_NE(tool, nullptr);
    down(centreOf(tool));
    seconds(0.35);
    ASSERT_EQ(room()->getDropTargetNode(), tool) << tool->getName() << " was not picked up";
    // The lift to the finger takes 0.2 s.
    seconds(0.25);
}

void DoctorRoomTest::dragTool(ve::Node* tool, const ve::Vec2& finger, int steps) {
    pickUp(tool);
    slideTo(finger, steps);
}

MedicalMediator* DoctorRoomTest::room() const { return MedicalMediator::medicalMediatorInstance; }

ve::Node* DoctorRoomTest::scene(const std::string& path) const {
    ve::Node* node = room() ? room()->getPlayerNode() : nullptr;
    for (const std::string& name : names(path)) node = node ? node->getChildByName(name) : nullptr;
    return node;
}

ve::Node* DoctorRoomTest::tray(const std::string& page, const std::string& name) const {
    ve::Node* pages = MedicalMediator::_node;
    ve::Node* onePage = pages ? pages->getChildByName(page) : nullptr;
    return onePage ? onePage->getChildByName(name) : nullptr;
}

ve::Node* DoctorRoomTest::drip(const std::string& name) const {
    ve::Node* stand = room() ? room()->getDripNode() : nullptr;
    return stand ? stand->getChildByName(name) : nullptr;
}

ve::SkeletonAnimation* DoctorRoomTest::insect(int tag) const {
    ve::Node* open = scene("zhangzui");
    return open ? dynamic_cast<ve::SkeletonAnimation*>(open->getChildByTag(tag)) : nullptr;
}

ve::Vec2 DoctorRoomTest::centreOf(const ve::Node* node) {
    if (auto* skeleton = dynamic_cast<const ve::SkeletonAnimation*>(node)) {
        // A skeleton is hit over its bounds from its origin.
        const ve::Size size = skeleton->getSkeletonBounds().size;
        return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
    }
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}

ve::Vec2 DoctorRoomTest::anchorOf(const ve::Node* node) { return node->convertToWorldSpace(node->getAnchorPointInPoints()); }

void DoctorRoomTest::showPage(int page) {
    for (int attempt = 0; attempt < 4 && room()->getCurrentPage() != page; ++attempt) {
        // A slide along the tray from a tool scrolls it; lifting the finger snaps it to a page.
        const bool forward = room()->getCurrentPage() < page;
        ve::Node* grip = nullptr;
        const char* pageName[] = {"page1", "page2", "page3"};
        ve::Node* shown = MedicalMediator::_node->getChildByName(pageName[room()->getCurrentPage()]);
        for (ve::Node* tool : shown->getChildren())
            if (tool->isVisible() && tool->getName()[0] != '_' && tool->getName().find("pan_") == std::string::npos) {
                grip = tool;
                break;
            }
        ASSERT_NE(grip, nullptr);
        const ve::Vec2 start = centreOf(grip);
        down(start);
        frames(1);
        slideTo(ve::Vec2(start.x + (forward ? -300.0f : 300.0f), start.y), 10);
        up();
        seconds(0.6);
    }
    ASSERT_EQ(room()->getCurrentPage(), page);
}

void DoctorRoomTest::openMouth() {
    showPage(1);
    ve::Node* mouth = scene("touming/mouth/zhangzui_mouth_liliaoshi");
    ASSERT_NE(mouth, nullptr);
    // The depressor's tip is 90 points left of and above the finger.
    dragTool(tray("page2", "yasheban_liliaoshi"), centreOf(mouth) + ve::Vec2(90, -90));
    ASSERT_EQ(room()->getStateType(), 1);
    up();
    // The open mouth grows for 0.5 s, then its contents fade in.
    seconds(1.2);
}

void DoctorRoomTest::tapTutorialInsect() {
    ve::Node* bug = room()->getPlayerNode()->getChildByName("bug");
    ASSERT_NE(bug, nullptr);
    tap(centreOf(bug));
    // The splat shows for 1.5 s, then the tutorial ends.
    seconds(1.8);
}

void DoctorRoomTest::tapInsects(double pause) {
    for (int tag = 1; tag <= 4; ++tag) {
        ve::SkeletonAnimation* one = insect(tag);
        if (!one) continue;
        tap(centreOf(one));
        seconds(pause);
    }
}

void DoctorRoomTest::sprayThroat(int frameCount) {
    showPage(1);
    ve::Node* throat = scene("zhangzui/hongzhong_zhangzui_liliaoshi");
    ASSERT_NE(throat, nullptr);
    // The nozzle is 60 points left of and 75 above the finger.
    const ve::Vec2 onThroat = centreOf(throat) + ve::Vec2(60, -75);
    pickUp(tray("page2", "penji_liliaoshi"));
    // The bar slides in while the spray is lifted.
    seconds(0.5);
    slideTo(onThroat, 8);
    for (int i = 0; i < frameCount; ++i) {
        move(ve::Vec2(onThroat.x + float(i % 2), onThroat.y));
        frames(1);
    }
}

void DoctorRoomTest::scrapeTongue() {
    showPage(1);
    ve::Node* coating = scene("zhangzui/shetai_zhangzui_liliaoshi");
    ASSERT_NE(coating, nullptr);
    const ve::Vec2 c = centreOf(coating);
    // The scraper's edge is 90 points left of and 100 above the finger.
    pickUp(tray("page2", "guasheban_liliaoshi"));
    slideTo(ve::Vec2(c.x - 100 + 90, c.y - 100), 10);
    slideTo(ve::Vec2(c.x + 100 + 90, c.y - 100), 20);
    up();
    // The painter works through its queue every 0.05 s.
    seconds(0.5);
}

std::vector<double> DoctorRoomTest::playedAt(const std::string& file) const {
    std::vector<double> times;
    for (const auto& event : events("audio", "op", "playEffect"))
        if (event.value("file", "") == file) times.push_back(event["t"].get<double>());
    return times;
}

} // namespace doctor
