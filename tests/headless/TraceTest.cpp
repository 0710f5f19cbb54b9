// The trace decorators: every call is written and still reaches the back end that does the work.
#include <fstream>

#include "HeadlessFixture.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/host/RecordingHostBridge.h"
#include "host/desktop/DesktopHostBridge.h"
#include "host/desktop/Trace.h"
#include "host/desktop/TracingAudioEngine.h"
#include "host/desktop/TracingHostBridge.h"

namespace {

// The recorder sits behind the decorator, so the test compares two views of the same calls: the
// lines in the file and the calls that reached the inner engine.
TEST_F(HeadlessTest, AudioCallsAreTracedAndPassedOn) {
    ve::RecordingAudioEngine inner;
    {
        // The inner block destroys the trace before the file is read back, so the checks below do
        // not depend on when lines are flushed.
        Trace trace;
        ASSERT_TRUE(trace.open(path("t")));
        double now = 0.25;
        // The clock holds a reference to now, so assigning to now later moves the time of the
        // events that follow.
        trace.setClock([&] { return now; });
        TracingAudioEngine audio(inner, trace);
        audio.playBackgroundMusic("m.mp3", true);
        const unsigned id = audio.playEffect("e.mp3", true, 1, 0, 1);
        // A third has no finite decimal form, so the expected 0.333333 also pins the rounding to
        // six places.
        now = 1.0 / 3;
        audio.pauseBackgroundMusic();
        audio.resumeBackgroundMusic();
        audio.stopEffect(id);
        audio.pauseAllEffects();
        audio.resumeAllEffects();
        audio.stopAllEffects();
        audio.stopBackgroundMusic();
        audio.setBackgroundMusicVolume(0);
        audio.setEffectsVolume(0.5f);
        // The getter's answer comes back through the decorator, and the read adds neither a trace
        // line nor a recorded call: the counts below cover the eleven calls before it.
        EXPECT_EQ(audio.getEffectsVolume(), 0.5f);
    }
    const auto lines = readTrace(path("t"));
    // These are the lines parsed and dumped again, which puts the keys in alphabetical order; the
    // order in the file itself is checked by the last test.
    const char* expected[] = {
        R"({"ev":"audio","file":"m.mp3","loop":true,"op":"playMusic","t":0.25})",
        R"({"ev":"audio","file":"e.mp3","id":1,"loop":true,"op":"playEffect","t":0.25})",
        R"({"ev":"audio","op":"pauseMusic","t":0.333333})",
        R"({"ev":"audio","op":"resumeMusic","t":0.333333})",
        R"({"ev":"audio","id":1,"op":"stopEffect","t":0.333333})",
        R"({"ev":"audio","op":"pauseAllEffects","t":0.333333})",
        R"({"ev":"audio","op":"resumeAllEffects","t":0.333333})",
        R"({"ev":"audio","op":"stopAllEffects","t":0.333333})",
        R"({"ev":"audio","op":"stopMusic","t":0.333333})",
        R"({"ev":"audio","op":"musicVolume","t":0.333333,"value":0.0})",
        R"({"ev":"audio","op":"effectsVolume","t":0.333333,"value":0.5})",
    };
    // This must stop the test on a mismatch, because the loop indexes expected by the number of
    // lines read and would run past the array.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].dump(), expected[i]);
    ASSERT_EQ(inner.calls().size(), lines.size());
    EXPECT_EQ(inner.calls()[1].id, 1u);
}

TEST_F(HeadlessTest, HostCallsAreTracedWithWhetherTheHostHadThem) {
    ve::RecordingHostBridge inner;
    inner.addMethod("showMessage", "()V");
    inner.addMethod("getSDPictures", "()Ljava/lang/String;", "/tmp/p.png");
    {
        Trace trace;
        ASSERT_TRUE(trace.open(path("t")));
        TracingHostBridge host(inner, trace);
        EXPECT_TRUE(host.callStaticVoidMethod("showMessage", "()V"));
        // The inner bridge was given no such method, so the call reports false, yet it still gets
        // a trace line and still counts among the inner bridge's three calls.
        EXPECT_FALSE(host.callStaticVoidMethod("showBaiduBannerJNI", "()V"));
        EXPECT_EQ(host.callStaticStringMethod("getSDPictures", "()Ljava/lang/String;"), "/tmp/p.png");
    }
    const auto lines = readTrace(path("t"));
    ASSERT_EQ(lines.size(), 3u);
    // No clock was set on this trace, and its events carry time 0.0.
    EXPECT_EQ(lines[0].dump(), R"({"ev":"host","found":true,"method":"showMessage","t":0.0})");
    EXPECT_EQ(lines[1].dump(), R"({"ev":"host","found":false,"method":"showBaiduBannerJNI","t":0.0})");
    EXPECT_EQ(lines[2].dump(), R"({"ev":"host","found":true,"method":"getSDPictures","t":0.0})");
    EXPECT_EQ(inner.calls().size(), 3u);
}

TEST_F(HeadlessTest, AHostMethodThatAnsweredNothingWasStillFound) {
    // The desktop host has the picture-path method; with a file where its folder should be, it has no
    // path to give, and the trace must not say the method is missing.
    std::filesystem::create_directories(path("pictures"));
    writeFile("pictures/Velmora Tales", "a file, not a folder");
    DesktopHostBridge::Options hostOptions;
    hostOptions.picturesRoot = path("pictures");
    DesktopHostBridge inner(hostOptions);
    {
        Trace trace;
        ASSERT_TRUE(trace.open(path("t")));
        TracingHostBridge host(inner, trace);
        EXPECT_EQ(host.callStaticStringMethod("getSDPictures", "()Ljava/lang/String;"), std::nullopt);
        // Same name, wrong signature. Both calls return nullopt, so just the found field tells a
        // method without an answer from a method that does not exist.
        EXPECT_EQ(host.callStaticStringMethod("getSDPictures", "()V"), std::nullopt);
    }
    const auto lines = readTrace(path("t"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].dump(), R"({"ev":"host","found":true,"method":"getSDPictures","t":0.0})");
    EXPECT_EQ(lines[1].dump(), R"({"ev":"host","found":false,"method":"getSDPictures","t":0.0})");
}

TEST_F(HeadlessTest, ATraceLineTheFileDidNotTakeMarksTheTraceFailed) {
    Trace trace;
    // On Linux this device opens normally and refuses writes as if the disk were full, so the
    // failure can first show when an event is written.
    ASSERT_TRUE(trace.open("/dev/full"));
    EXPECT_FALSE(trace.failed());
    trace.event("log", {{"tag", "engine"}, {"text", "one line"}});
    // The trace is still open here, so the failed write has to be noticed during the event call
    // and not at closing.
    EXPECT_TRUE(trace.failed());
}

TEST_F(HeadlessTest, TraceLinesStartWithTimeAndEventAndSurviveOddText) {
    {
        Trace trace;
        ASSERT_TRUE(trace.open(path("t")));
        // The byte 0xff cannot occur in valid UTF-8, and a JSON library may refuse to serialise
        // it. The space after it also ends the hex escape, which would otherwise swallow the b.
        trace.event("log", {{"tag", "engine"}, {"text", std::string("bad \xff byte")}});
    }
    std::ifstream in(path("t"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // The raw line is compared because parsing and dumping would reorder the keys. The prefix
    // stops before the bad byte, which leaves open how that byte is written.
    EXPECT_EQ(line.rfind(R"({"t":0.0,"ev":"log","tag":"engine","text":"bad )", 0), 0u) << line;
}

} // namespace
