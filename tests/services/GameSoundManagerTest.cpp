/*
 * Drives the shared sound manager against an engine that records the calls it gets. Each table row
 * is a short script: run() turns a step into one manager call, describe() turns the recording into
 * text, and the parameterised test compares that text and the loops still tracked with the row.
 * The manager is a singleton that outlives each test, so its paused flag and loop list carry over
 * unless cleared. Each recording engine is installed before the manager is asked for sounds and
 * taken out before it is destroyed.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "VirtualSlot.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "game/services/GameSoundManager.h"

namespace {

// One step of a case: "loop A", "stop A", "effect A", "bg A", "stopAll", "pause", "resume",
// "background", "foreground".
void run(GameSoundManager* sound, const std::string& step) {
    std::istringstream in(step);
    // Splitting at spaces leaves name empty for verbs such as "pause", and means a file name in a
    // step cannot contain a space.
    std::string verb, name;
    in >> verb >> name;
    // FAIL() returns from run() alone, so an unknown verb marks the test as failed while the
    // remaining steps still run.
    if (verb == "loop") sound->playLoopEffect(name);
    else if (verb == "stop") sound->stopLoopEffect(name);
    else if (verb == "effect") sound->playEffect(name);
    else if (verb == "bg") sound->playBgSound(name);
    else if (verb == "stopAll") sound->stopAllEffect();
    else if (verb == "pause") sound->pauseSound();
    else if (verb == "resume") sound->resumeSound();
    else if (verb == "background") sound->DidEnterBackground();
    else if (verb == "foreground") sound->WillEnterForeground();
    else FAIL() << "bad step " << step;
}

// The engine's calls as short texts; effect ids are shown as the file they were started with.
std::vector<std::string> describe(const ve::RecordingAudioEngine& audio) {
    // Filled while walking the calls in order, so a stop can be named only after its start has
    // been seen.
    std::map<unsigned, std::string> fileOfId;
    std::vector<std::string> out;
    for (const auto& call : audio.calls()) {
        std::string text = call.op;
        if (call.op == "playEffect") {
            fileOfId[call.id] = call.file;
            text += " " + call.file + (call.loop ? " loop" : "");
        } else if (call.op == "playMusic") {
            text += " " + call.file + (call.loop ? " loop" : "");
        } else if (call.op == "stopEffect") {
            // An id with no recorded start gives an empty name, and the text "stopEffect " then
            // matches no expected row.
            text += " " + fileOfId[call.id];
        }
        out.push_back(text);
    }
    return out;
}

struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::vector<std::string> loops;  // tracked loop names afterwards, in order
    std::vector<std::string> calls;  // what reached the audio engine
};

class GameSoundManagerTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The order matters: the recorder goes in first so that the clean-up below reaches it, and
        // clearCalls() comes last so that the clean-up's own calls do not show up in the row's
        // expected list.
        ve::AudioEngine::setInstance(&audio);
        sound->setIsPauseSound(false);
        sound->stopAllEffect();
        audio.clearCalls();
    }
    // Several rows end with the paused flag set or a loop tracked. Both are cleared here because
    // the plain tests below share the manager but have no SetUp of their own.
    void TearDown() override {
        sound->setIsPauseSound(false);
        sound->stopAllEffect();
        ve::AudioEngine::setInstance(nullptr);
    }
    ve::RecordingAudioEngine audio;
    GameSoundManager* sound = GameSoundManager::getInstance();
};

TEST_P(GameSoundManagerTest, KeepsLoopsAndGatesRequests) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    for (const auto& step : c.steps) run(sound, step);
    EXPECT_EQ(sound->getLoopEffectNames(), c.loops);
    // Compares the whole list in order, so an extra call fails the row just as a missing one does.
    EXPECT_EQ(describe(audio), c.calls);

    // Each tracked name still sits beside the id its own loop was started with.
    ASSERT_EQ(sound->getLoopEffectIds().size(), sound->getLoopEffectNames().size());
    // Guards against the two lists drifting apart: after b.mp3 is stopped among a, b and c, entry
    // 1 must pair c.mp3 with c's id and not with b's.
    for (std::size_t k = 0; k < sound->getLoopEffectIds().size(); ++k) {
        const unsigned id = sound->getLoopEffectIds()[k];
        bool startedHere = false;
        for (const auto& call : audio.calls())
            startedHere = startedHere || (call.op == "playEffect" && call.id == id &&
                                          call.file == sound->getLoopEffectNames()[k] && call.loop);
        EXPECT_TRUE(startedHere) << "entry " << k;
    }
}

// In the last row the fifth step adds no call: a.mp3 is still tracked, so asking for it again
// starts nothing although the engine has it paused. Tests are named by index because the sentences
// in `what` contain spaces, which test names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameSoundManagerTest,
    testing::Values(
        Case{"a second start of a running loop starts nothing", {"loop a.mp3", "loop a.mp3"}, {"a.mp3"},
             {"playEffect a.mp3 loop"}},
        Case{"one stop ends a loop started twice", {"loop a.mp3", "loop a.mp3", "stop a.mp3"}, {},
             {"playEffect a.mp3 loop", "stopEffect a.mp3"}},
        Case{"stopping the middle loop keeps the others in order",
             {"loop a.mp3", "loop b.mp3", "loop c.mp3", "stop b.mp3"}, {"a.mp3", "c.mp3"},
             {"playEffect a.mp3 loop", "playEffect b.mp3 loop", "playEffect c.mp3 loop", "stopEffect b.mp3"}},
        Case{"names are whole and case-sensitive", {"loop a.mp3", "loop A.mp3", "stop a", "stop A.MP3"},
             {"a.mp3", "A.mp3"}, {"playEffect a.mp3 loop", "playEffect A.mp3 loop"}},
        Case{"stopping an unknown name does nothing", {"stop a.mp3"}, {}, {}},
        Case{"one-shot effects are not tracked and cannot be stopped by name", {"effect a.mp3", "stop a.mp3"}, {},
             {"playEffect a.mp3"}},
        Case{"stopping all forgets the loops, so the same loop starts again",
             {"loop a.mp3", "effect b.mp3", "stopAll", "loop a.mp3"}, {"a.mp3"},
             {"playEffect a.mp3 loop", "playEffect b.mp3", "stopAllEffects", "playEffect a.mp3 loop"}},
        Case{"the paused flag blocks new sounds while earlier loops go on",
             {"loop a.mp3", "pause", "effect b.mp3", "loop c.mp3", "bg m.mp3"}, {"a.mp3"},
             {"playEffect a.mp3 loop", "pauseMusic"}},
        Case{"clearing the paused flag lets sounds through again", {"pause", "resume", "bg m.mp3"}, {},
             {"pauseMusic", "resumeMusic", "playMusic m.mp3 loop"}},
        Case{"background and foreground with the flag set leave the music paused",
             {"bg m.mp3", "pause", "background", "foreground"}, {},
             {"playMusic m.mp3 loop", "pauseMusic", "pauseMusic", "pauseAllEffects"}},
        Case{"foreground resumes the music but no effect, and the paused loop stays tracked",
             {"bg m.mp3", "loop a.mp3", "background", "foreground", "loop a.mp3"}, {"a.mp3"},
             {"playMusic m.mp3 loop", "playEffect a.mp3 loop", "pauseMusic", "pauseAllEffects", "resumeMusic"}}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST(GameSoundManager, PlaysAtUnitPitchCentrePanFullGain) {
    ve::RecordingAudioEngine audio;
    ve::AudioEngine::setInstance(&audio);
    GameSoundManager::getInstance()->playEffect("a.mp3");
    GameSoundManager::getInstance()->playLoopEffect("b.mp3");
    for (const auto& call : audio.calls()) {
        EXPECT_EQ(call.pitch, 1.0f);
        EXPECT_EQ(call.pan, 0.0f);
        EXPECT_EQ(call.value, 1.0f);
    }
    // Without this count the loop above would pass on an empty recording, for instance if the
    // paused flag had been left set.
    EXPECT_EQ(audio.calls().size(), 2u);
    // Forgets b.mp3, which would otherwise stay tracked and make a later start of the same loop do
    // nothing.
    GameSoundManager::getInstance()->stopAllEffect();
    ve::AudioEngine::setInstance(nullptr);
}

// Pins the order of the virtual functions: one declared ahead of these two would shift both. With
// 8-byte pointers the second slot is stored as 9, and (9 - 1) / 8 gives 1.
TEST(GameSoundManager, PausedFlagAccessorsHoldTheFirstVirtualSlots) {
    if (!slots::layoutKnown()) GTEST_SKIP() << "virtual table layout not known here";
    EXPECT_EQ(slots::virtualSlot(&GameSoundManager::getIsPauseSound), 0);
    EXPECT_EQ(slots::virtualSlot(&GameSoundManager::setIsPauseSound), 1);
}

// Looks at what the engine is left playing, where the table looks at the calls made, and covers a
// loop and a one-shot effect together.
TEST(GameSoundManager, ForegroundLeavesEveryEffectPaused) {
    ve::RecordingAudioEngine audio;
    ve::AudioEngine::setInstance(&audio);
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->playLoopEffect("fire.mp3");
    sound->playEffect("tap.mp3");
    sound->DidEnterBackground();
    sound->WillEnterForeground();
    EXPECT_TRUE(audio.playingEffects().empty());
    sound->stopAllEffect();
    ve::AudioEngine::setInstance(nullptr);
}

} // namespace
