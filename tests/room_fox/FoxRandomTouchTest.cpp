// Random touches inside the fox room under the sanitizers: the shared random player (taps, holds, drags
// off the edges, second fingers, the back key, the menu, the photo panel, trips to the background, pauses)
// let loose in the middle of each stage, after the stages before it were played by touches, and then the
// rescue finished from wherever the random touches left it: a stage left half done, a group half slid in,
// or the room left and entered anew. Once everything has settled the room holds no hint arrow, no wind
// and no dryer sound without a tool in the hand, and takes touches again.
// Normal runs are short; VELMORA_FOX_SEEDS=N plays N seeds per stage and VELMORA_FOX_GESTURES=G gestures
// per run for a longer hunt.
#include <string>

#include "FoxPlayer.h"
#include "engine/scene/ParticleSystem.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/services/GameEffectLayer.h"
#include "game/services/GameSoundManager.h"
#include "support/EnvironmentSeeds.h"
#include "support/RandomTouchTest.h"

namespace fox_room {
namespace {

class FoxRandomTouchTest : public support::RandomTouchTest, public testing::WithParamInterface<int> {
protected:
    std::string roomProblem(ButtonMediator* room) const override {
        auto* fox = dynamic_cast<FoxMediator*>(room);
        // The last gestures may have led out of the room; the rescue is finished after re-entering it.
        if (!fox) return {};
        if (fox->getChildByTag(FoxMediator::TAG_HINT_ARROW)) return "a hint arrow is left with no tool in the hand";
        if (fox->getChildTouchMode() != 0) return "the room still refuses every tool";
        for (const std::string& loop : GameSoundManager::getInstance()->getLoopEffectNames())
            if (loop == "chuifengji.mp3") return "the dryer is heard with no dryer in the hand";
        for (const EFFECTPARTICLE& effect : GameEffectLayer::getInstance()->getEffects())
            if (effect.particle->isEmitting()) return "the dryer's wind blows with no dryer in the hand";
        return {};
    }

    // Plays the stages before `stage` (1 broom, 2 scissors, 3 fire, 4 dryer, 5 feeding) by touches.
    void playUpTo(FoxPlayer& play, int stage) {
        label("playing up to stage " + std::to_string(stage));
        ASSERT_TRUE(player->enterRoom(6)) << session->describe();
        ASSERT_TRUE(session->waitUntil(
            [&] { return play.foxRoom()->getStage() == 1 && play.ui("saojixue")->getNumberOfRunningActions() == 0; }, 6,
            "the broom in"));
        if (stage > 1) play.sweepSnow();
        if (stage > 2 && !HasFatalFailure()) play.cutRopes();
        if (stage > 3 && !HasFatalFailure()) play.layLogs();
        if (stage > 3 && !HasFatalFailure()) play.strikeStones();
        if (stage > 4 && !HasFatalFailure()) play.dryFox();
    }
};

TEST_P(FoxRandomTouchTest, RandomTouchesInTheMiddleOfAStageLeaveARescueThatCanBeFinished) {
    const int stage = GetParam();
    const int seeds = support::positiveFromEnvironment("VELMORA_FOX_SEEDS", 3);
    const int gestures = support::positiveFromEnvironment("VELMORA_FOX_GESTURES", 60);
    for (int i = 0; i < seeds; ++i) {
        const std::uint32_t seed = std::uint32_t(6000 + stage * 100 + i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        start(seed);
        if (HasFatalFailure()) return;
        FoxPlayer play(*session);
        playUpTo(play, stage);
        if (HasFatalFailure()) return;
        playRun(6, gestures);
        if (HasFailure()) return;
        label("finishing the rescue after seed " + std::to_string(seed));
        play.finishFromHere();
        if (HasFailure()) {
            ADD_FAILURE() << "last gestures:\n" << player->history();
            return;
        }
        expectSoundEnd();
    }
}

std::string stageName(const testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"", "Broom", "Scissors", "Fire", "Dryer", "Feeding"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Stages, FoxRandomTouchTest, testing::Values(1, 2, 3, 4, 5), stageName);

} // namespace
} // namespace fox_room
