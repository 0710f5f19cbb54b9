// Random touches inside the dress-up room under the sanitizers, each run started from one of the room's
// moments (nothing open, the rack sliding in, a list's hint running, a list at rest, the rack sliding out,
// locked items on show), then a fast-handed child: the shared player's taps, holds, drags, second fingers,
// back key, menu, photo panel and trips to the background, mixed with touches aimed at this room's own
// buttons, list and rack (which the shared player, looking for trays, would seldom find). Once a run has
// settled the room must hold together: the rack either in with its list or away without one, the
// buttons home, the girl wearing what the game data says.
// VELMORA_DRESSUP_SEEDS=FIRST:COUNT (and VELMORA_DRESSUP_GESTURES, 600 unless set) plays more runs.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "game/mediator/ListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/rooms/dressup/DressUpMediator.h"
#include "game/services/GameData.h"
#include "host/desktop/HostSettings.h"
#include "support/EnvironmentSeeds.h"
#include "support/RandomTouchTest.h"

namespace dressup {
namespace {

using support::GameSession;

// Gives an empty string for a null node, a node that is no sprite, or a sprite without a texture,
// so callers can compare or index the result without checking first.
std::string pictureOf(const ve::Node* node) {
    auto* sprite = dynamic_cast<const ve::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getFileName() : std::string();
}

// Index 0 in the game data means nothing chosen, and the part then shows touming.png. With index 3
// and the pattern hair%d_dressup.png the picture is hair3_dressup.png.
std::string worn(const char* pattern, int n) { return n == 0 ? "touming.png" : DressUpMediator::formatPicture(pattern, n); }

// Each gesture is followed by a playability check, and the first failure ends the run. The room is
// reached through its static instance pointer, which is null while the room is off the stage, so
// every helper here has to cope with a missing room.
class DressUpRandomTest : public support::RandomTouchTest {
protected:
    DressUpMediator* dressUp() const { return DressUpMediator::dressupMediatorInstance; }

    // Categories count from 0 but the node names from 1, so category 0 is button1_dressup. The
    // answer is null when the room, its UI node or the bar is absent.
    ve::Node* button(int category) const {
        DressUpMediator* r = dressUp();
        ve::Node* bar = r && r->getUINode() ? r->getUINode()->getChildByName("weidianji") : nullptr;
        return bar ? bar->getChildByName("button" + std::to_string(category + 1) + "_dressup") : nullptr;
    }

    // One touch aimed at the room's own nodes; answers what it did.
    std::string aimedTouch() {
        // Away from the room there is nothing to aim at, so the shared player makes the gesture
        // instead and the turn still counts.
        DressUpMediator* r = dressUp();
        if (!r || !session->isIn(1)) return player->play();
        // One roll shares out the targets: 0 to 34 a button, 35 to 69 the list, 70 to 84 the rack,
        // the rest anywhere. With no list open, rolls 35 to 69 fall through to the rack branch,
        // which then takes half of all rolls.
        const int roll = player->intIn(0, 99);
        if (roll < 35) {
            const int c = player->intIn(0, 3);
            session->tapNode(button(c));
            return "tap button " + std::to_string(c);
        }
        ListMediator* list = r->getList();
        if (roll < 70 && list) {
            // A shown item, tapped or dragged along the strip.
            std::vector<int> shown;
            // itemAt answers null past the last item, which ends the loop. An item without a
            // grandparent is off the strip, so it has no place on the screen to touch.
            for (int k = 0; ListIconMediator* icon = list->itemAt(k); ++k)
                if (icon->getParent() && icon->getParent()->getParent() && icon->getPicture()) shown.push_back(k);
            if (shown.empty()) return "no item shown";
            // The upper bound is inclusive, hence the minus one. The index found is the item's
            // number in the list, not its place among the shown ones.
            const int k = shown[std::size_t(player->intIn(0, int(shown.size()) - 1))];
            ListIconMediator* icon = list->itemAt(k);
            const ve::Vec2 at = GameSession::centreOf(icon->getPicture());
            if (player->chance(0.7)) {
                session->tap(at);
                return "tap item " + std::to_string(k);
            }
            // The finger travels up to 400 along the strip but only 30 across it. Few steps make a
            // fast fling: 400 in 2 steps is 200 a frame, in 15 steps about 27. The last step lands
            // exactly on the end point, so the lift adds no extra jump.
            const ve::Vec2 to = at + ve::Vec2(player->floatIn(-30, 30), player->floatIn(-400, 400));
            const int steps = player->intIn(2, 15);
            session->down(at);
            for (int i = 1; i <= steps; ++i) {
                session->frames(1);
                session->move(at + (to - at) * (float(i) / float(steps)));
            }
            session->up(to);
            return "drag the list";
        }
        if (roll < 85 && r->getRackNode()) {
            session->tap(GameSession::centreOf(r->getRackNode()->getChildByName("jiazi_dressup")));
            return "tap the rack";
        }
        const ve::Size w = session->window();
        session->tap(ve::Vec2(player->floatIn(0, w.width), player->floatIn(0, w.height)));
        return "tap anywhere";
    }

    // The waits decide which moment is caught: 4 frames stop inside the rack's slide in, 0.3 s
    // falls after the slide but within the list's hint, 1 s leaves the list at rest, and 5 frames
    // after the outside tap the rack is still on its way out. Changing a slide or hint time means
    // changing these too.
    void reachMoment(int moment) {
        switch (moment) {
        case 0: break;
        case 1: session->tapNode(button(0)); session->frames(4); break;
        case 2: session->tapNode(button(3)); session->seconds(0.3); break;
        case 3: session->tapNode(button(1)); session->seconds(1.0); break;
        case 4:
            session->tapNode(button(2));
            session->seconds(1.0);
            session->tap(ve::Vec2(300, 60));
            session->frames(5);
            break;
        default: {
            std::string error;
            // The reward settings must be in place before the hair list opens. A failed assertion
            // leaves only this function; the caller goes on and stops at its failure check after
            // the first gesture.
            ASSERT_TRUE(applyHostSettingsText(R"({"rewardReady": true, "rewardCount": 1})", error)) << error;
            session->tapNode(button(0));
            session->seconds(0.7);
            break;
        }
        }
    }

    void runFrom(std::uint32_t seed, int moment, int gestures, const std::string& size = "768x1024") {
        start(seed, size);
        // A fatal assertion inside start returns from start alone, so it has to be looked for here
        // before the session and player are used.
        if (HasFatalFailure()) return;
        label("seed " + std::to_string(seed) + " reaching moment " + std::to_string(moment));
        ASSERT_TRUE(player->enterRoom(1)) << session->describe();
        ASSERT_NE(dressUp(), nullptr);
        // The buttons finish flying in.
        session->seconds(1.5);
        reachMoment(moment);
        for (int i = 0; i < gestures; ++i) {
            // Gestures can lead out of the room. Three times in five the run walks back in first;
            // otherwise the next gesture is played wherever the child has ended up.
            if (!session->isIn(1) && player->chance(0.6)) {
                label("back into the room before gesture " + std::to_string(i));
                ASSERT_TRUE(player->enterRoom(1)) << session->describe() << "\n" << player->history();
            }
            label("gesture " + std::to_string(i) + " in " + support::placeName(session->place()));
            // Two gestures in five are aimed at this room, about 100 of a run of 250.
            const std::string done = player->chance(0.4) ? aimedTouch() : player->play();
            label("after gesture " + std::to_string(i) + ": " + done);
            expectPlayable(done);
            if (HasFailure()) return;
        }
        expectSoundEnd();
        // Only runs that reach their end are counted; one that fails returns earlier and adds
        // neither itself nor its gestures.
        ++runs;
        played += gestures;
    }

    // Collects every broken rule into one text, so a single report shows all that is wrong
    // together; an empty text means the room is whole or not on the stage. Although const, it
    // moves the session on by 2 s.
    std::string roomProblem(ButtonMediator*) const override {
        DressUpMediator* room = dressUp();
        if (!room) return {};
        // Longer than the rack's slide and the list's hint together, so whatever still moves or
        // waits after it is stuck.
        session->seconds(2);
        std::ostringstream out;
        ve::Node* rack = room->getRackNode();
        if (room->isListHintPending()) out << "a list hint still pending; ";
        if (room->judgeListMove()) out << "the rack or list still moving; ";
        if (room->isRackShown()) {
            if (!rack->isVisible()) out << "the rack is in but hidden; ";
            if (std::abs(rack->getPositionX()) > 0.5f) out << "the rack in at x " << rack->getPositionX() << "; ";
            if (!room->getList()) out << "the rack in without a list; ";
        } else {
            if (room->getList()) out << "a list left on the rack gone away; ";
            // A rack that is away may stay visible only from half the window's width onwards. In a
            // window 768 wide, x 384 passes and x 200 is reported.
            if (rack->isVisible() && rack->getPositionX() < session->window().width * 0.5f - 0.5f)
                out << "the rack shown at x " << rack->getPositionX() << " while away; ";
        }
        // The current category is a static that outlives any one list, so comparing lengths
        // catches a list and a category that have drifted apart.
        if (ListMediator* list = room->getList())
            if (list->numberOfCellsInTableView(nullptr) != DressUpMediator::itemCount(DropMediator::_curListType))
                out << "the list's length is not its category's; ";
        int pressed = 0;
        for (int c = 0; c < 4; ++c) {
            ve::Node* b = button(c);
            // A button at home has its x at half its own width: one 100 wide must stand at 50,
            // give or take half a unit.
            if (!b || !b->isVisible()) out << "button " << c << " hidden; ";
            else if (std::abs(b->getPositionX() - b->getContentSize().width * 0.5f) > 0.5f)
                out << "button " << c << " at x " << b->getPositionX() << "; ";
            // A pressed button shows a picture whose name begins with an underscore. Indexing an
            // empty name is defined and gives the null character, so a button without a picture
            // counts as not pressed.
            if (b && pictureOf(b)[0] == '_') ++pressed;
        }
        // One pressed button is allowed only while the rack is in; none at all is accepted in
        // either state.
        if (pressed > 1 || (pressed == 1 && !room->isRackShown())) out << pressed << " buttons pressed; ";
        GameData* data = GameData::getInstance();
        ve::Node* girl = room->getGirl();
        auto part = [girl](const char* name) { return girl->getChildByName(name); };
        // Hair is drawn in two layers from one index, so index 3 needs both hair3_dressup.png and
        // hair3_dressup2.png. Necklace and earring have separate indexes and are checked apart.
        const std::pair<const char*, std::string> expected[] = {
            {"hair_dressup", worn("hair%d_dressup.png", data->getHairIndex())},
            {"_hair_dressup", worn("hair%d_dressup2.png", data->getHairIndex())},
            {"dress_dressup", worn("dress%d_dressup.png", data->getDressIndex())},
            {"necklace_dressup", worn("necklace%d_dressup.png", data->getNecklaceIndex())},
            {"earring_dressup", worn("earring%d_dressup.png", data->getEarringIndex())},
            {"zhuangshi_dressup", worn("zhuangshi%d_dressup.png", data->getZhuangshiIndex())},
        };
        for (const auto& [name, picture] : expected)
            if (pictureOf(part(name)) != picture) out << name << " shows " << pictureOf(part(name)) << ", not " << picture << "; ";
        if (part("chushihair_dressup")->isVisible() != (data->getHairIndex() == 0)) out << "the starting hair; ";
        if (part("chushidress_dressup")->isVisible() != (data->getDressIndex() == 0)) out << "the starting dress; ";
        return out.str();
    }

    int runs = 0;
    int played = 0;
};

TEST_F(DressUpRandomTest, RandomGesturesFromEveryMomentLeaveTheRoomWhole) {
    const char* sizes[] = {"768x1024", "640x960", "1080x1440"};
    // Twelve runs give each moment two different seeds. Because 6 is a multiple of 3, a moment
    // keeps its window size: moments 0 and 3 play at 768x1024, 1 and 4 at 640x960, 2 and 5 at
    // 1080x1440.
    for (int run = 0; run < 12 && !HasFailure(); ++run) {
        const int moment = run % 6;
        SCOPED_TRACE("moment " + std::to_string(moment));
        runFrom(std::uint32_t(1301 + run), moment, 250, sizes[run % 3]);
        stop();
        // The instance pointer, the current category and the game data are all process-wide, so
        // the reset follows each stopped session before the next run starts.
        resetProcessState();
    }
    RecordProperty("runs", runs);
    RecordProperty("gestures", played);
    std::printf("dress-up room: %d runs, %d gestures\n", runs, played);
}

TEST_F(DressUpRandomTest, ExtraSeedsFromTheEnvironment) {
    const auto seeds = support::seedsFromEnvironment("VELMORA_DRESSUP_SEEDS");
    if (!seeds) GTEST_SKIP() << "set VELMORA_DRESSUP_SEEDS=FIRST:COUNT to run";
    const auto [first, count] = *seeds;
    const int gestures = support::numberFromEnvironment("VELMORA_DRESSUP_GESTURES").value_or(600);
    // The seed alone fixes the moment and the size, so a failing run can be repeated with a count
    // of 1. A setting of 5:3 plays seeds 5, 6 and 7, and seed 7 starts from moment 1 at 768x1024.
    for (unsigned long seed = first; seed < first + count && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runFrom(std::uint32_t(seed), int(seed % 6), gestures, seed % 2 ? "768x1024" : "640x960");
        stop();
        resetProcessState();
    }
    std::printf("dress-up room: %d runs, %d gestures\n", runs, played);
}

} // namespace
} // namespace dressup
