// The recording audio and host back ends: what they record, the state they keep, and the defaults
// installed before any host.
#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/host/RecordingHostBridge.h"

namespace {

using ve::RecordingAudioEngine;
using State = RecordingAudioEngine::EffectState;

// Drives the recording audio engine and host bridge the way a game would, then compares both the
// state they report and the list of calls they kept. Calls are recorded as they were made, even
// when they change nothing or find no method, so state and record can differ on purpose. Two
// further tests cover the built-in defaults: a local back end is installed through setInstance and
// taken out again with null, which brings back the same default object.
TEST(RecordingAudioTest, MusicStateFollowsTheCalls) {
    RecordingAudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Pausing with no music leaves the state untouched, yet the call still appears first in the
    // record below.
    audio.pauseBackgroundMusic();  // nothing to pause
    EXPECT_FALSE(audio.isMusicPaused());
    audio.playBackgroundMusic("bg.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "bg.mp3");
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Stopping forgets the file name, whereas pausing keeps what resume needs.
    EXPECT_EQ(audio.currentMusic(), "");
    // The state is clamped, so 1.5 reads back as 1, while the record keeps the 1.5 that was passed
    // in.
    audio.setBackgroundMusicVolume(1.5f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1);

    // Six entries are expected: the state queries made in between leave no trace in the record.
    std::vector<std::string> ops;
    for (const auto& c : audio.calls()) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseMusic", "playMusic", "pauseMusic", "resumeMusic", "stopMusic",
                                             "musicVolume"}));
    EXPECT_TRUE(audio.calls()[1].loop);
    EXPECT_EQ(audio.calls()[1].file, "bg.mp3");
    EXPECT_EQ(audio.calls()[5].value, 1.5f);  // recorded as asked
}

TEST(RecordingAudioTest, EffectsKeepTheirOwnState) {
    RecordingAudioEngine audio;
    unsigned a = audio.playEffect("a.mp3", true, 1.2f, -0.5f, 0.8f);
    unsigned b = audio.playEffect("b.mp3", false, 1, 0, 1);
    unsigned c = audio.playEffect("c.mp3", false, 1, 0, 1);
    // A started effect gets a non-zero id.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // c is stopped before the pause so that the group calls meet an effect that has already ended.
    // Neither pausing all nor resuming all may bring it back.
    audio.stopEffect(c);
    audio.pauseAllEffects();
    EXPECT_EQ(audio.effectState(a), State::PAUSED);
    EXPECT_EQ(audio.effectState(c), State::STOPPED);  // stopped stays stopped
    // Resuming one effect leaves the others paused, so a is still missing from the playing list
    // until all are resumed.
    audio.resumeEffect(b);
    EXPECT_EQ(audio.playingEffects(), std::vector<unsigned>{b});
    audio.resumeAllEffects();
    EXPECT_EQ(audio.playingEffects(), (std::vector<unsigned>{a, b}));
    audio.stopAllEffects();
    EXPECT_TRUE(audio.playingEffects().empty());
    // An id that was never handed out reads as stopped rather than as an error.
    EXPECT_EQ(audio.effectState(999), State::STOPPED);

    const auto& first = audio.calls()[0];
    EXPECT_EQ(first.op, "playEffect");
    EXPECT_EQ(first.id, a);
    EXPECT_TRUE(first.loop);
    EXPECT_EQ(first.pitch, 1.2f);
    EXPECT_EQ(first.pan, -0.5f);
    EXPECT_EQ(first.value, 0.8f);
}

TEST(RecordingAudioTest, TheSilentEngineStandsInUntilOneIsInstalled) {
    ve::AudioEngine* silent = ve::AudioEngine::getInstance();
    ASSERT_NE(silent, nullptr);
    // The default engine accepts the call but starts nothing, so callers need no null check before
    // a real engine is installed.
    silent->playBackgroundMusic("x.mp3", true);
    EXPECT_FALSE(silent->isBackgroundMusicPlaying());
    RecordingAudioEngine audio;
    ve::AudioEngine::setInstance(&audio);
    EXPECT_EQ(ve::AudioEngine::getInstance(), &audio);
    // The engine is a local object and only its address was installed, so it must be taken out
    // before the test returns or getInstance would point at a dead object.
    ve::AudioEngine::setInstance(nullptr);
    EXPECT_EQ(ve::AudioEngine::getInstance(), silent);
}

TEST(RecordingHostTest, AMethodIsFoundOnlyWithItsSignature) {
    ve::RecordingHostBridge host;
    // Signatures use the JNI notation: "()V" takes nothing and returns nothing, and "(I)V" takes
    // one int.
    host.addMethod("showBanner", "()V");
    host.addMethod("account", "()Ljava/lang/String;", "abc");
    EXPECT_TRUE(host.callStaticVoidMethod("showBanner", "()V"));
    // The name exists but the signature differs, which counts as not found, just as with a wrong
    // name.
    EXPECT_FALSE(host.callStaticVoidMethod("showBanner", "(I)V"));
    EXPECT_FALSE(host.callStaticVoidMethod("hideBanner", "()V"));
    EXPECT_EQ(host.callStaticStringMethod("account", "()Ljava/lang/String;"), std::optional<std::string>("abc"));
    // After removal the same call gives an empty optional, which keeps "no such method" apart from
    // a method that returns an empty string.
    host.removeMethod("account");
    EXPECT_EQ(host.callStaticStringMethod("account", "()Ljava/lang/String;"), std::nullopt);

    // Three void calls and two string calls, with the failed ones included.
    ASSERT_EQ(host.calls().size(), 5u);
    EXPECT_EQ(host.calls()[1].signature, "(I)V");
    EXPECT_FALSE(host.calls()[1].found);
    // Counting goes by name alone: one showBanner call matched and the other had the wrong
    // signature, and both count.
    EXPECT_EQ(host.count("showBanner"), 2u);
    EXPECT_EQ(host.count("account"), 2u);
}

TEST(RecordingHostTest, TheDefaultBridgeHasNoMethods) {
    ve::HostBridge* none = ve::HostBridge::getInstance();
    EXPECT_FALSE(none->callStaticVoidMethod("showBanner", "()V"));
    EXPECT_EQ(none->callStaticStringMethod("account", "()Ljava/lang/String;"), std::nullopt);
    ve::RecordingHostBridge host;
    ve::HostBridge::setInstance(&host);
    EXPECT_EQ(ve::HostBridge::getInstance(), &host);
    // Null brings the default back before the local bridge goes out of scope.
    ve::HostBridge::setInstance(nullptr);
    EXPECT_EQ(ve::HostBridge::getInstance(), none);
}

} // namespace
