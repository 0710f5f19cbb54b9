// Random touches inside the queen's salon under the sanitizers: the shared random player let loose from
// each of the salon's moments (each reached by the real gestures first), with the shared checks after
// every gesture and at the end, and the salon's own once everything has settled: no tool left in the
// hand, the step state, head type, menu lock and tray agreeing with one another, every tray tool where a
// child can take it.
// A longer hunt: VELMORA_QUEEN_SEEDS=FIRST:COUNT VELMORA_QUEEN_GESTURES=N (gestures per run).
#include <sstream>
#include <string>

#include "engine/scene/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"
#include "room_queen/QueenRoomFixture.h"
#include "support/EnvironmentSeeds.h"
#include "support/RandomTouchTest.h"

namespace queen_test {
namespace {

const char* const kMoments[] = {"nothing begun",          "hair care begun",  "the first clip step",
                                "hair care done",          "the spray in hand", "a curl on its way",
                                "the gem game",            "the crown list open", "an earring pulled out"};
constexpr int kMomentCount = int(std::size(kMoments));

class QueenRandomTest : public support::RandomTouchTest {
protected:
    void reach(int moment) {
        SalonPlay play(*session);
        ASSERT_NO_FATAL_FAILURE(play.walkIn());
        switch (moment) {
        case 0: break;
        case 1: play.startHairCare(); break;
        case 2:
            play.startHairCare();
            play.combToTheClip();
            break;
        case 3: play.finishHairCare(); break;
        case 4: {
            play.turnTrayTo(1);
            play.slide(play.pickUp(play.node("page2/dingxing_wanghou_dressup")), {420, 640}, 10);
            session->seconds(1.0);
            // The random player's first gesture begins with this finger still down.
            break;
        }
        case 5: {
            play.turnTrayTo(1);
            play.slide(play.pickUp(play.node("page2/juanfaqi_wanghou_dressup")), {492, 570}, 10);
            session->up({492, 570});
            session->seconds(1.0);
            break;
        }
        case 6:
            play.chooseCrownByTap(4);
            play.setGem(4, 3);
            break;
        case 7: play.openList("wangguanbox_wanghou_dressup"); break;
        default: {
            play.openList("earringbox_wanghou_dressup");
            const ve::Vec2 at = play.listItemPoint(3);
            play.pull(at, at + ve::Vec2(-80, 0), 8);
            break;
        }
        }
    }

    void runFrom(std::uint32_t seed, int moment, int gestures, const std::string& size = "768x1024") {
        if (size != "768x1024") moment = 0;
        start(seed, size);
        if (HasFatalFailure()) return;
        label("seed " + std::to_string(seed) + " reaching " + kMoments[moment]);
        ASSERT_NO_FATAL_FAILURE(reach(moment));
        if (moment == 4 || moment == 8) session->up({420, 640});
        playRun(0, gestures);
        ++runs;
        played += gestures;
    }

    std::string roomProblem(ButtonMediator* room) const override {
        // A run may end where a gesture led it, out of the salon.
        auto* salon = dynamic_cast<QueenMediator*>(room);
        if (!salon) return {};
        if (QueenMediator::makeupMediatorInstance != salon) return "the running-instance pointer does not name the salon on screen";
        // Every chain the salon starts (a curl, a crown's flight, a finish) has ended by now.
        session->seconds(8);
        std::ostringstream out;
        if (salon->getDropIcon()) out << "a drop icon left over; ";
        if (salon->getDropTargetNode())
            out << salon->getDropTargetNode()->getName() << " still counted as dragged (head type " << salon->getHeadType()
                << ", drag " << (salon->isDropEnabled() ? "enabled" : "disabled") << "); ";
        if (salon->getChildTouchMode() != 0) out << "child-touch mode " << salon->getChildTouchMode() << "; ";
        const int head = salon->getHeadType();
        if (head < 0 || head > 2) out << "head type " << head << "; ";
        if ((head == 0) != (salon->getFuncState() == nullptr)) out << "head type " << head << " with the step state "
                                                                   << (salon->getFuncState() ? "set" : "none") << "; ";
        if (head == 1 && !dynamic_cast<HairState*>(salon->getFuncState())) out << "hair care without a hair state; ";
        if (auto* menu = GameScene::gameScene ? GameScene::gameScene->getMenuLayer() : nullptr)
            if (menu->_isMenuLocked != (head != 0)) out << "the menu " << (menu->_isMenuLocked ? "locked" : "free")
                                                        << " at head type " << head << "; ";
        if (salon->isRackShown() != (salon->getRackNode() && salon->getRackNode()->isVisible()))
            out << "the rack's flag and its picture disagree; ";
        if (head != 2 && !salon->getUINode()->isVisible()) out << "the tray hidden outside the gem game; ";
        // The tools a child takes: in the tray, full size, unless hair care holds the brush back.
        for (auto [page, name] : {std::pair{"page2", "juanfaqi_wanghou_dressup"}, std::pair{"page2", "dingxing_wanghou_dressup"},
                                  std::pair{"page3", "wangguanbox_wanghou_dressup"},
                                  std::pair{"page3", "earringbox_wanghou_dressup"}, std::pair{"page1", "shuzi2_wanghou_dressup"}}) {
            ve::Node* holder = QueenMediator::_node ? QueenMediator::_node->getChildByName(page) : nullptr;
            ve::Node* tool = holder ? holder->getChildByName(name) : nullptr;
            const bool heldBack = head == 1 && std::string(name) == "shuzi2_wanghou_dressup";
            if (!tool || tool->isVisible() == heldBack || tool->getScale() != 1) out << name << " lost from the tray; ";
        }
        if (ve::Node* pages = QueenMediator::_node) {
            const float x = pages->getPositionX();
            if (x != 0 && x != -768 && x != -1536) out << "the tray resting between pages at x " << x << "; ";
        }
        return out.str();
    }

    int runs = 0;
    int played = 0;
};

TEST_F(QueenRandomTest, RandomGesturesFromEveryMomentLeaveTheSalonWhole) {
    // The moments are reached by gestures laid out on the reference window; the other window shapes
    // start from the salon as found.
    for (int run = 0; run < kMomentCount + 2 && !HasFailure(); ++run) {
        const int moment = run < kMomentCount ? run : 0;
        const char* size = run < kMomentCount ? "768x1024" : run == kMomentCount ? "640x960" : "1024x768";
        SCOPED_TRACE(std::string(kMoments[moment]) + " at " + size);
        runFrom(std::uint32_t(3001 + run), moment, 250, size);
        stop();
        resetProcessState();
    }
    RecordProperty("runs", runs);
    RecordProperty("gestures", played);
    std::printf("queen's salon: %d runs, %d gestures\n", runs, played);
}

TEST_F(QueenRandomTest, ExtraSeedsFromTheEnvironment) {
    const auto seeds = support::seedsFromEnvironment("VELMORA_QUEEN_SEEDS");
    if (!seeds) GTEST_SKIP() << "set VELMORA_QUEEN_SEEDS=FIRST:COUNT to run";
    const auto [first, count] = *seeds;
    const int gestures = support::numberFromEnvironment("VELMORA_QUEEN_GESTURES").value_or(600);
    for (unsigned long seed = first; seed < first + count && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runFrom(std::uint32_t(seed), int(seed % kMomentCount), gestures);
        stop();
        resetProcessState();
    }
    std::printf("queen's salon: %d runs, %d gestures\n", runs, played);
}

} // namespace
} // namespace queen_test
