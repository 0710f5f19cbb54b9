// Random touches inside the doctor room under the sanitizers, each run started from one of the room's
// steps (nothing begun, the mouth just opened, its insects to tap, the medicine pouring, the drip running,
// the spray held on the throat), then a fast-handed child's taps, holds, drags, second fingers, back key,
// menu, photo panel and trips to the background. After each run has settled the room must hold together:
// every tool back where it belongs, no stroke or bar left in a state the room cannot leave.
// VELMORA_DOCTOR_SEEDS=FIRST:COUNT (and VELMORA_DOCTOR_GESTURES, 600 unless set) plays more runs.
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/draw/DrawImageManager.h"
#include "game/rooms/doctor/MedicalMediator.h"
#include "support/EnvironmentSeeds.h"
#include "support/RandomTouchTest.h"

namespace doctor {
namespace {

using support::GameSession;

ve::Node* child(ve::Node* node, std::initializer_list<const char*> path) {
    for (const char* name : path) node = node ? node->getChildByName(name) : nullptr;
    return node;
}

class DoctorRandomTest : public support::RandomTouchTest {
protected:
    MedicalMediator* doctor() const { return MedicalMediator::medicalMediatorInstance; }
    ve::Node* tray(const char* page, const char* name) const { return child(MedicalMediator::_node, {page, name}); }

    void slide(ve::Vec2 to, int steps = 8) {
        const ve::Vec2 from = _finger;
        for (int i = 1; i <= steps; ++i) {
            _finger = from + (to - from) * (float(i) / float(steps));
            session->move(_finger);
            session->frames(1);
        }
    }
    void hold(ve::Node* node) {
        _finger = GameSession::centreOf(node);
        session->down(_finger);
        session->seconds(0.6);
    }
    void lift() {
        session->up(_finger);
        session->frames(2);
    }
    // Slides the tray from its first tool until `page` is in front.
    void turnTo(int page) {
        for (int i = 0; i < 4 && doctor()->getCurrentPage() != page; ++i) {
            const char* pages[] = {"page1", "page2", "page3"};
            ve::Node* grip = nullptr;
            for (ve::Node* tool : child(MedicalMediator::_node, {pages[doctor()->getCurrentPage()]})->getChildren())
                if (tool->isVisible() && tool->getName()[0] != '_' && tool->getName().find("pan_") == std::string::npos) {
                    grip = tool;
                    break;
                }
            if (!grip) return;
            _finger = GameSession::centreOf(grip);
            session->down(_finger);
            session->frames(1);
            slide(_finger + ve::Vec2(doctor()->getCurrentPage() < page ? -300.0f : 300.0f, 0), 10);
            lift();
            session->seconds(0.6);
        }
    }
    void openMouth() {
        turnTo(1);
        hold(tray("page2", "yasheban_liliaoshi"));
        ve::Node* mouth = child(doctor()->getPlayerNode(), {"touming", "mouth", "zhangzui_mouth_liliaoshi"});
        slide(GameSession::centreOf(mouth) + ve::Vec2(90, -90));
        lift();
        session->seconds(1.2);
    }
    void tutorialGone() {
        if (ve::Node* bug = doctor()->getPlayerNode()->getChildByName("bug")) {
            session->tap(GameSession::centreOf(bug));
            session->seconds(1.8);
        }
    }

    // The room's steps a run may start from.
    void reachStep(int step) {
        switch (step) {
        case 0: break;
        case 1: openMouth(); break;
        case 2:
            openMouth();
            tutorialGone();
            break;
        case 3:
            turnTo(1);
            session->tap(GameSession::centreOf(tray("page2", "yaoshui_liliaoshi")));
            session->seconds(1.5);
            break;
        case 4:
            turnTo(2);
            hold(tray("page3", "zhentou_liaolishi"));
            slide(GameSession::centreOf(doctor()->getDripNode()->getChildByName("jiaobudonghua2_1_liaolishi")) -
                  ve::Vec2(0, 50));
            lift();
            break;
        default: {
            openMouth();
            tutorialGone();
            hold(tray("page2", "penji_liliaoshi"));
            ve::Node* throat = child(doctor()->getPlayerNode(), {"zhangzui", "hongzhong_zhangzui_liliaoshi"});
            slide(GameSession::centreOf(throat) + ve::Vec2(60, -75));
            session->frames(20);
            // The random player's first gesture begins with this finger still down.
            break;
        }
        }
    }

    void runFrom(std::uint32_t seed, int step, int gestures, const std::string& size = "768x1024") {
        start(seed, size);
        if (HasFatalFailure()) return;
        label("seed " + std::to_string(seed) + " reaching step " + std::to_string(step));
        ASSERT_TRUE(player->enterRoom(2)) << session->describe();
        ASSERT_NE(doctor(), nullptr);
        reachStep(step);
        if (step == 5) lift();
        playRun(2, gestures);
        ++runs;
        played += gestures;
    }

    std::string roomProblem(ButtonMediator*) const override {
        MedicalMediator* room = doctor();
        // The run may have ended in the selection or on the title.
        if (!room) return {};
        // Every chain the room starts (the drip's foot, the feeding, the thermometer) has ended by now.
        session->seconds(8);
        std::ostringstream out;
        if (room->getStateType() < 0 || room->getStateType() > 2) out << "state type " << room->getStateType() << "; ";
        if (room->getMouthTaskCount() < 0 || room->getMouthTaskCount() > 6) out << "mouth tasks " << room->getMouthTaskCount() << "; ";
        if (room->getDropIcon()) out << "a drop icon left over; ";
        for (auto [page, name] : {std::pair{"page1", "tiwenji_liliaoshi"}, std::pair{"page1", "bingdai_liliaoshi"},
                                  std::pair{"page2", "yaoshui_liliaoshi"}, std::pair{"page2", "yasheban_liliaoshi"},
                                  std::pair{"page3", "zhentou_liaolishi"}}) {
            ve::Node* tool = tray(page, name);
            if (!tool || !tool->isVisible() || tool->getScale() != 1) out << name << " lost from the tray; ";
        }
        // The depressor rests on its page, or a page's width to the left while the mouth is open.
        if (ve::Node* depressor = tray("page2", "yasheban_liliaoshi")) {
            const float x = depressor->getPositionX(), home = room->getStateType() == 1 ? 530 - 768 : 530;
            if (std::abs(x - float(home)) > 0.5f) out << "the depressor at x " << x << " instead of " << home << "; ";
        }
        if (ve::Node* bar = room->getChildByTag(MedicalMediator::TAG_PROGRESS)) {
            auto* display = dynamic_cast<ve::ProgressTimer*>(bar->getChildByTag(MedicalMediator::TAG_PROGRESS_BAR));
            if (display && display->getPercentage() > 100) out << "the bar at " << display->getPercentage() << "; ";
            if (room->getStateType() != 1) out << "a progress bar with the mouth closed; ";
        }
        if (DrawImageManager* paint = DrawImageManager::instance())
            if (paint->getSprite() && paint->getSprite() != child(room->getPlayerNode(), {"zhangzui", "shetai_zhangzui_liliaoshi"}))
                out << "the painter holds a sprite not of this room; ";
        if (room->getStateType() != 1 && room->getGuideSprite()) out << "the tutorial picture with the mouth closed; ";
        return out.str();
    }

    int runs = 0;
    int played = 0;

private:
    ve::Vec2 _finger;
};

TEST_F(DoctorRandomTest, RandomGesturesFromEveryStepLeaveTheRoomWhole) {
    const char* sizes[] = {"768x1024", "640x960", "1024x768"};
    // Two seeds from each step.
    for (int run = 0; run < 12 && !HasFailure(); ++run) {
        const int step = run % 6;
        SCOPED_TRACE("step " + std::to_string(step));
        runFrom(std::uint32_t(2001 + run), step, 300, sizes[run % 3]);
        stop();
        resetProcessState();
    }
    RecordProperty("runs", runs);
    RecordProperty("gestures", played);
}

TEST_F(DoctorRandomTest, ExtraSeedsFromTheEnvironment) {
    const auto seeds = support::seedsFromEnvironment("VELMORA_DOCTOR_SEEDS");
    if (!seeds) GTEST_SKIP() << "set VELMORA_DOCTOR_SEEDS=FIRST:COUNT to run";
    const auto [first, count] = *seeds;
    const int gestures = support::numberFromEnvironment("VELMORA_DOCTOR_GESTURES").value_or(600);
    for (unsigned long seed = first; seed < first + count && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runFrom(std::uint32_t(seed), int(seed % 6), gestures, seed % 2 ? "768x1024" : "640x960");
        stop();
        resetProcessState();
    }
    std::printf("doctor room: %d runs, %d gestures\n", runs, played);
}

} // namespace
} // namespace doctor
