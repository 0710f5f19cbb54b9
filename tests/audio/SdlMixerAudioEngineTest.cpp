// The SDL2_mixer back end on the dummy audio driver: real decoding and real mixer channels, no sound card.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// WAV fields are little-endian, so the low byte goes first: 22050, which is 0x5622, is written as
// 22 56.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
// The low half goes first, which keeps all four bytes in little-endian order.
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// A mono 16-bit PCM WAV holding a quiet tone.
std::vector<std::uint8_t> wavBytes(double seconds) {
    // The fraction is dropped: 0.05 seconds gives 1102 samples and 3 seconds gives 66150.
    const unsigned rate = 22050, samples = unsigned(seconds * rate);
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the format
    // chunk, 8 for the data chunk's header, then two bytes a sample. For 1102 samples that is
    // 2240, in a file of 2248 bytes.
    put32(out, 36 + samples * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    // Bytes per second, followed by the bytes in one sample frame and the bits in one sample; the
    // three have to agree with mono 16-bit data.
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, samples * 2);
    // The step of 0.06 radians a sample makes a tone of about 210 Hz, at an amplitude of 2000 out
    // of 32767. The mask keeps the low 16 bits of a negative sample, so -1 is written as ff ff.
    for (unsigned i = 0; i < samples; ++i) put16(out, unsigned(std::int16_t(2000 * std::sin(i * 0.06))) & 0xffff);
    return out;
}

// Gives each test an opened engine and a temporary folder as the only search path, holding a long
// sound, a short one and one that does not decode. Every log line is gathered in _lines, which the
// tests read to see what was reported and how often.
class SdlMixerAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument of 0 keeps a driver already named in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // mkdtemp writes the real name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/velmora-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _folder = pattern;
        // The search paths belong to a shared FileUtils instance, so they are saved here and put
        // back in TearDown.
        _savedPaths = ve::FileUtils::getInstance().getSearchPaths();
        ve::FileUtils::getInstance().setSearchPaths({_folder.string()});
        // Our pack stores WAV data under ".mp3" names.
        write("long.mp3", wavBytes(3.0));
        write("short.mp3", wavBytes(0.05));
        write("bad.mp3", std::vector<std::uint8_t>(600, 0x5a));
        // Attached before init, so a line logged while the device opens would also show up in a
        // test that expects no lines.
        _observer = ve::log::addObserver([this](const std::string&, const std::string& text) { _lines.push_back(text); });
        ASSERT_TRUE(_engine.init()) << "the dummy audio device did not open";
    }
    void TearDown() override {
        // The observer holds this fixture's address and has to go before the fixture does. The
        // engine is a member, so it is destroyed only after this method.
        ve::log::removeObserver(_observer);
        ve::FileUtils::getInstance().setSearchPaths(_savedPaths);
        fs::remove_all(_folder);
    }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(_folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Counts the lines that hold the name, so a line naming the file twice still counts once.
    std::size_t linesMentioning(const std::string& file) const {
        std::size_t n = 0;
        for (const auto& line : _lines) n += line.find(file) != std::string::npos;
        return n;
    }
    // Waits (bounded) for the mixer's device thread to finish an effect.
    bool waitUntilDone(unsigned id) {
        // At most 500 waits of 10 ms, about 5 seconds, after which the test fails instead of
        // hanging.
        for (int i = 0; i < 500 && _engine.channelOf(id) >= 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return _engine.channelOf(id) < 0;
    }

    fs::path _folder;
    std::vector<std::string> _savedPaths;
    std::vector<std::string> _lines;
    int _observer = 0;
    ve::SdlMixerAudioEngine _engine;
};

TEST_F(SdlMixerAudioEngineTest, WavDataUnderMp3NameDecodesAsMusicAndEffect) {
    _engine.playBackgroundMusic("long.mp3", true);
    EXPECT_TRUE(_engine.isBackgroundMusicPlaying());
    EXPECT_EQ(_engine.currentMusic(), "long.mp3");
    unsigned id = _engine.playEffect("long.mp3", false, 1, 0, 1);
    EXPECT_GE(_engine.channelOf(id), 0);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(_lines.empty()) << _lines.front();
}

TEST_F(SdlMixerAudioEngineTest, MusicPausesResumesAndStops) {
    _engine.playBackgroundMusic("long.mp3", true);
    _engine.pauseBackgroundMusic();
    EXPECT_FALSE(_engine.isBackgroundMusicPlaying());
    // Asks the mixer itself, to tell paused music from stopped music: isBackgroundMusicPlaying is
    // false for both.
    EXPECT_TRUE(Mix_PausedMusic());
    _engine.resumeBackgroundMusic();
    EXPECT_TRUE(_engine.isBackgroundMusicPlaying());
    _engine.stopBackgroundMusic();
    EXPECT_FALSE(_engine.isBackgroundMusicPlaying());
    _engine.resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(_engine.isBackgroundMusicPlaying());
    _engine.playBackgroundMusic("long.mp3", false);
    EXPECT_TRUE(_engine.isBackgroundMusicPlaying());
}

TEST_F(SdlMixerAudioEngineTest, EffectIdsAreUniqueAndTheMixerGrowsWhenAllChannelsAreBusy) {
    // An argument of -1 changes nothing and returns the present number of channels.
    const int initialChannels = Mix_AllocateChannels(-1);
    std::vector<unsigned> ids;
    std::set<int> channels;
    // Four more effects than channels: starting from 8, say, 12 would play. The sound lasts 3
    // seconds so that the effects that do not loop are still playing when they are counted below.
    for (int i = 0; i < initialChannels + 4; ++i) {
        unsigned id = _engine.playEffect("long.mp3", i % 2 == 0, 1, 0, 1);
        EXPECT_NE(id, 0u);
        ids.push_back(id);
        channels.insert(_engine.channelOf(id));
    }
    EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), ids.size());
    // channelOf gives -1 for an effect without a channel, so distinct channels and no -1 together
    // show that each effect got one of its own.
    EXPECT_EQ(channels.size(), ids.size());
    EXPECT_FALSE(channels.count(-1));
    EXPECT_GT(Mix_AllocateChannels(-1), initialChannels);
    EXPECT_EQ(Mix_Playing(-1), int(ids.size()));
}

TEST_F(SdlMixerAudioEngineTest, PauseResumeAndStopReachTheRightChannels) {
    unsigned a = _engine.playEffect("long.mp3", true, 1, 0, 1);
    unsigned b = _engine.playEffect("long.mp3", false, 1, 0, 1);
    unsigned c = _engine.playEffect("long.mp3", false, 1, 0, 1);
    // The channels are noted while all three effects play, because channelOf(b) gives -1 once b is
    // stopped and the mixer could no longer be asked about it.
    int ca = _engine.channelOf(a), cb = _engine.channelOf(b), cc = _engine.channelOf(c);

    _engine.pauseEffect(a);
    EXPECT_TRUE(Mix_Paused(ca));
    EXPECT_FALSE(Mix_Paused(cb));
    _engine.resumeEffect(a);
    EXPECT_FALSE(Mix_Paused(ca));

    _engine.stopEffect(b);
    EXPECT_EQ(_engine.channelOf(b), -1);
    EXPECT_FALSE(Mix_Playing(cb));
    EXPECT_TRUE(Mix_Playing(ca) && Mix_Playing(cc));

    _engine.pauseAllEffects();
    // Two and not three, as b was stopped above and only a and c are left to pause.
    EXPECT_EQ(Mix_Paused(-1), 2);
    EXPECT_GE(_engine.channelOf(a), 0) << "a paused effect keeps its channel";
    _engine.resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);

    _engine.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(_engine.channelOf(a), -1);
    EXPECT_EQ(_engine.channelOf(c), -1);
}

TEST_F(SdlMixerAudioEngineTest, FinishedEffectLetsGoOfItsChannel) {
    unsigned done = _engine.playEffect("short.mp3", false, 1, 0, 1);
    unsigned looping = _engine.playEffect("short.mp3", true, 1, 0, 1);
    // Both effects use the same 0.05 second sound, so by the time the first has ended the looped
    // one has had to start over to keep its channel.
    ASSERT_TRUE(waitUntilDone(done));
    EXPECT_GE(_engine.channelOf(looping), 0) << "a looped effect goes on past its end";

    // The next effect may take the freed channel; the old id must not reach it.
    unsigned next = _engine.playEffect("long.mp3", false, 1, 0, 1);
    _engine.stopEffect(done);
    _engine.pauseEffect(done);
    EXPECT_GE(_engine.channelOf(next), 0);
    EXPECT_FALSE(Mix_Paused(_engine.channelOf(next)));
}

TEST_F(SdlMixerAudioEngineTest, VolumesAreClampedAndApplied) {
    struct Case {
        float set, expected;
    };
    // Values are held to 0 to 1. NaN is listed because it fails every ordered comparison, so a
    // plain clamp could let it through; here it has to become 0.
    const Case cases[] = {{0.25f, 0.25f}, {1.5f, 1.f}, {-0.5f, 0.f}, {NAN, 0.f}, {1.f, 1.f}};
    for (const Case& c : cases) {
        _engine.setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(_engine.getBackgroundMusicVolume(), c.expected) << c.set;
        // An argument of -1 only reads the volume. MIX_MAX_VOLUME is 128, so 0.25 is expected as
        // 32.
        EXPECT_EQ(Mix_VolumeMusic(-1), int(std::lround(c.expected * MIX_MAX_VOLUME))) << c.set;
        _engine.setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(_engine.getEffectsVolume(), c.expected) << c.set;
    }

    // An effect's channel volume is its gain times the effects volume, also for effects already playing.
    _engine.setEffectsVolume(1);
    unsigned half = _engine.playEffect("long.mp3", false, 1, 0.5f, 0.5f);
    int channel = _engine.channelOf(half);
    // The gain of 0.5 at full effects volume gives 64 of 128. Halving the effects volume then
    // gives 32 and setting it to 0 gives silence, all on the channel already playing.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    _engine.setEffectsVolume(0.5f);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
    _engine.setEffectsVolume(0);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
}

TEST_F(SdlMixerAudioEngineTest, MissingOrUndecodableFilesLogOnceAndStillGiveIds) {
    for (const char* file : {"missing.mp3", "bad.mp3"}) {
        // A sound that cannot be played still gets its own nonzero id, and using that id
        // afterwards does no harm. The second try of the same file adds no line.
        unsigned first = _engine.playEffect(file, false, 1, 0, 1);
        unsigned second = _engine.playEffect(file, true, 1, 0, 1);
        EXPECT_NE(first, 0u);
        EXPECT_NE(second, 0u);
        EXPECT_NE(first, second);
        EXPECT_EQ(_engine.channelOf(first), -1);
        _engine.stopEffect(first);
        EXPECT_EQ(linesMentioning(file), 1u) << file;
    }

    _engine.playBackgroundMusic("long.mp3", true);
    for (const char* file : {"missing-music.mp3", "bad.mp3"}) {
        // Cleared because bad.mp3 was already reported as an effect above. It is expected once
        // more here, so a failure as music is reported apart from a failure as an effect.
        _lines.clear();
        _engine.playBackgroundMusic(file, true);
        _engine.playBackgroundMusic(file, true);
        EXPECT_FALSE(_engine.isBackgroundMusicPlaying()) << "the old music was replaced";
        EXPECT_EQ(linesMentioning(file), 1u) << file;
    }
}

// Without init there is no device, yet ids stay nonzero and distinct, the calls return, and the
// effects volume is remembered.
TEST(SdlMixerAudioEngineWithoutDevice, AnswersEveryCall) {
    ve::SdlMixerAudioEngine engine;  // never opened
    unsigned a = engine.playEffect("long.mp3", true, 1, 0, 1);
    unsigned b = engine.playEffect("long.mp3", false, 1, 0, 1);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    engine.playBackgroundMusic("long.mp3", true);
    engine.pauseAllEffects();
    engine.stopEffect(a);
    engine.stopAllEffects();
    engine.setEffectsVolume(0.5f);
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(engine.getEffectsVolume(), 0.5f);
}

TEST_F(SdlMixerAudioEngineTest, SoundsPastTwoGibibytesAreRefusedNotCut) {
    // A sparse file: 2 GiB and 16 bytes on the disk's books, nothing written. Read whole it would cost
    // the memory; its length as an int is 16 (or negative), and the mixer would play a few bytes of it.
    const fs::path huge = _folder / "huge.mp3";
    { std::ofstream(huge, std::ios::binary); }
    // Growing the file by its length alone gives 2147483664 bytes without writing any of them.
    fs::resize_file(huge, (std::uintmax_t(1) << 31) + 16);
    unsigned id = _engine.playEffect("huge.mp3", false, 1, 0, 1);
    EXPECT_NE(id, 0u);
    EXPECT_LT(_engine.channelOf(id), 0);
    _engine.playBackgroundMusic("huge.mp3", true);
    EXPECT_FALSE(_engine.isBackgroundMusicPlaying());
    ASSERT_GE(linesMentioning("huge.mp3"), 1u);
    EXPECT_NE(_lines.front().find("larger than 32 MiB"), std::string::npos) << _lines.front();

    // Handed bytes of such a length from elsewhere, the stream is refused rather than cut to 16 bytes.
    const std::vector<std::uint8_t> head = wavBytes(0.05);
    // The buffer holds only 2248 bytes, so the refusal has to come from the stated length alone.
    // The first size is one more than the largest 32-bit int, and the second would become 16 if
    // cut to 32 bits.
    for (std::size_t size : {std::size_t(1) << 31, (std::size_t(1) << 32) + 16}) {
        EXPECT_EQ(ve::SdlMixerAudioEngine::memorySource(head.data(), size, "head"), nullptr) << size;
    }
    SDL_RWops* fits = ve::SdlMixerAudioEngine::memorySource(head.data(), head.size(), "head");
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(SDL_RWsize(fits), Sint64(head.size()));
    // The stream belongs to the caller, who has to close it.
    SDL_RWclose(fits);
}

} // namespace
