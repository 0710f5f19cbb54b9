// Random touches inside the instrument room: the shared random player let loose at every stage of the
// repair (each reached by the real gestures first), and wandering in the room from its start, under the
// sanitizers, with the shared checks after every gesture and at the end, and the room's own: the drum
// kit, the guitar and the tray, once still, stand in one of the places the repair puts them, and the
// done button and the menu's back button are never up together.
// A longer hunt: VELMORA_MUSIC_SEEDS=FIRST:COUNT VELMORA_MUSIC_GESTURES=N (gestures per stage).
#include <cmath>
#include <string>
#include <vector>

#include "game/app/MenuLayer.h"
#include "game/mediator/GameOther.h"
#include "game/rooms/music/MusicMediator.h"
#include "room_music/MusicPlay.h"
#include "support/EnvironmentSeeds.h"
#include "support/RandomTouchTest.h"

namespace music_test {
namespace {

struct Place {
    float x, y, scale;
};

bool near(const ve::Node* node, const Place& place) {
    return std::fabs(node->getPositionX() - place.x) < 0.5f && std::fabs(node->getPositionY() - place.y) < 0.5f &&
           std::fabs(node->getScale() - place.scale) < 0.001f;
}

std::string where(const ve::Node* node) {
    return "(" + std::to_string(node->getPositionX()) + ", " + std::to_string(node->getPositionY()) + ") at scale " +
           std::to_string(node->getScale());
}

// The stages a run starts from, in the order the repair reaches them.
const char* const kStages[] = {"the drum skin",         "the hammer waiting",    "the hammer mid-swing",
                               "the drum kit finished", "the strings close up",   "a pluck playing",
                               "half the glue put down", "the glue finishing",     "free play"};
constexpr int kStageCount = int(std::size(kStages));

} // namespace

class MusicRandomTest : public support::RandomTouchTest {
protected:
    // Plays the repair up to the stage by the real gestures.
    void reach(int stage) {
        MusicPlay play(*session);
        ASSERT_NO_FATAL_FAILURE(play.enterRoom());
        if (stage == 0) return;
        ASSERT_NO_FATAL_FAILURE(play.fitDrumSkin());
        ASSERT_NO_FATAL_FAILURE(play.fitPedal());
        ASSERT_NO_FATAL_FAILURE(play.placeHammer());
        if (stage == 1) return;
        if (stage == 2) {
            play.tapHammer();
            play.runFor(0.3);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(play.beatCymbal());
        if (stage == 3) return;
        ASSERT_NO_FATAL_FAILURE(play.parkDrums());
        ASSERT_NO_FATAL_FAILURE(play.fitString());
        if (stage == 4) return;
        if (stage == 5) {
            play.pluck();
            play.runFor(0.3);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(play.pluckTwice());
        if (stage == 6) {
            play.up(play.glueOver(play.takeGlue(), {1, 2, 3}));
            play.runFor(MusicPlay::FRAME);
            return;
        }
        // Let go as the sixth spot counts: the done button comes up while the guitar is still close up.
        ASSERT_NO_FATAL_FAILURE(play.glueSixSpots());
        if (stage == 7) return;
        ASSERT_TRUE(play.runUntil([&] { return play.room()->getChildTouchMode() == 2; }, 4, "the guitar back"));
        ASSERT_NO_FATAL_FAILURE(play.parkGuitar());
    }

    // From the stage, `gestures` random gestures, each followed by the shared checks, then the end checks.
    void playFrom(int stage, int gestures) {
        label(std::string("reaching ") + kStages[stage]);
        ASSERT_NO_FATAL_FAILURE(reach(stage));
        for (int i = 0; i < gestures && !HasFailure(); ++i) {
            // A gesture that led out of the room is mostly followed by the way back in (to a fresh room).
            if (!session->isIn(5) && player->chance(0.6)) {
                label("back into the room before gesture " + std::to_string(i));
                ASSERT_TRUE(player->enterRoom(5)) << session->describe() << "\n" << player->history();
            }
            label(std::string("gesture ") + std::to_string(i) + " from " + kStages[stage]);
            // A third of the time a tap on one of the room's own targets, which the player does not know.
            const std::string done = player->chance(0.33) ? tapRoomTarget() : player->play();
            expectPlayable(done + " (from " + kStages[stage] + ")");
            ++gesturesPlayed;
        }
        // The end checks look at this room, wherever the last gesture led.
        if (!HasFailure() && !session->isIn(5)) {
            label("back into the room for the end checks");
            ASSERT_TRUE(player->enterRoom(5)) << session->describe() << "\n" << player->history();
        }
        if (!HasFailure()) expectSoundEnd();
    }

    // Taps somewhere on the done button, the placed hammer, the pick or a part of an instrument.
    std::string tapRoomTarget() {
        auto* music = dynamic_cast<MusicMediator*>(session->room());
        if (!music || !session->isIn(5)) return player->play();
        std::vector<ve::Node*> targets;
        if (ve::Node* button = music->getChildByTag(MusicMediator::TAG_DONE_BUTTON)) targets.push_back(button);
        if (ve::Node* holder = music->getPlayerNode()->getChildByTag(MusicMediator::TAG_HAMMER_HOLDER))
            for (ve::Node* hammer : holder->getChildren()) targets.push_back(hammer);
        for (const char* name : {"xiaozhudonghua1_yueqi", "quyu_jita", "dagu_quyu", "zuogu_quyu", "shanggu_quyu",
                                 "xiaodiaocha_yueqi", "dadiaocha1_2_yueqi"})
            if (ve::Node* node = session->find(name)) targets.push_back(node);
        if (targets.empty()) return player->play();
        ve::Node* target = targets[std::size_t(player->intIn(0, int(targets.size()) - 1))];
        const ve::Rect box = support::GameSession::worldBox(target);
        const ve::Vec2 at(box.origin.x + player->floatIn(0, box.size.width), box.origin.y + player->floatIn(0, box.size.height));
        // Named now: the tap may end the room and its nodes with it.
        const std::string done = "tap on '" + target->getName() + "' at (" + std::to_string(int(at.x)) + ", " +
                                 std::to_string(int(at.y)) + ")";
        session->press(at);
        session->seconds(player->floatIn(0, 1.5f));
        return done;
    }

    std::string roomProblem(ButtonMediator* room) const override {
        auto* music = dynamic_cast<MusicMediator*>(room);
        if (!music || !music->getPlayerNode()) return {};
        std::string problems;
        ve::Node* player = music->getPlayerNode();
        ve::Node* drums = player->getChildByName("jiazigu");
        // The room's slides are a canvas width or a tray width times the window's width scale.
        const float wx = GameOther::getWindwoWidthScale();
        // Off screen behind the card, in view, parked.
        if (drums && drums->getNumberOfRunningActions() == 0 &&
            !(near(drums, {-768 * wx, 0, 1}) || near(drums, {0, 0, 1}) || near(drums, {-60, -30, 0.9f})))
            problems += "the drum kit rests at " + where(drums) + "; ";
        ve::Node* guitar = player->getChildByName("jita");
        // In view, close up for the strings or the glue, parked.
        if (guitar && guitar->isVisible() && guitar->getNumberOfRunningActions() == 0 &&
            !(near(guitar, {0, 0, 1}) || near(guitar, {-200, -900, 2}) || near(guitar, {-600, 50, 2}) ||
              near(guitar, {230, -20, 0.9f})))
            problems += "the guitar rests at " + where(guitar) + "; ";
        ve::Node* board = music->getUINode() ? music->getUINode()->getChildByName("tuopan_yueqi") : nullptr;
        // In view, or out of it by one tray width or two (the glue taken again as it leaves).
        if (board && board->getNumberOfRunningActions() == 0) {
            const float out = (board->getPositionX() - 600) / (300 * wx);
            if (out < -0.01f || std::fabs(out - std::round(out)) > 0.01f || out > 2.01f)
                problems += "the tray rests at x " + std::to_string(board->getPositionX()) + "; ";
        }
        const bool button = music->getChildByTag(MusicMediator::TAG_DONE_BUTTON) != nullptr;
        if (button != music->musicDoneButtonShown()) problems += "the done button's flag and sprite disagree; ";
        if (button && MenuLayer::leftMenuSprite && MenuLayer::leftMenuSprite->isVisible())
            problems += "the back button is up beside the done button; ";
        return problems;
    }

    int gesturesPlayed = 0;
};

TEST_F(MusicRandomTest, RandomTouchesAtEveryStageOfTheRepair) {
    const auto [first, count] = support::seedsFromEnvironment("VELMORA_MUSIC_SEEDS").value_or(support::SeedRange{1, 2});
    const int gestures = support::numberFromEnvironment("VELMORA_MUSIC_GESTURES").value_or(20);
    int runs = 0;
    for (unsigned long seed = first; seed < first + count && !HasFailure(); ++seed) {
        for (int stage = 0; stage < kStageCount && !HasFailure(); ++stage) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " from " + kStages[stage]);
            resetProcessState();
            start(std::uint32_t(seed * 100 + unsigned(stage)));
            if (HasFatalFailure()) return;
            playFrom(stage, gestures);
            ++runs;
        }
        // And wandering from the room's start, steered back in whenever a gesture led out, in windows of
        // other shapes too.
        static const char* const kSizes[] = {"768x1024", "640x960", "720x1280", "1024x768", "300x500"};
        const char* size = kSizes[seed % std::size(kSizes)];
        SCOPED_TRACE("seed " + std::to_string(seed) + " wandering in " + size);
        resetProcessState();
        start(std::uint32_t(seed * 100 + 99), size);
        if (HasFatalFailure()) return;
        playRun(5, gestures * 5);
        gesturesPlayed += gestures * 5;
        ++runs;
    }
    RecordProperty("runs", runs);
    RecordProperty("gestures", gesturesPlayed);
    std::printf("instrument room random runs: %d runs, %d gestures\n", runs, gesturesPlayed);
}

} // namespace music_test
