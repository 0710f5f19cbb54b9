// The launch as the headless program plays it: logo first, title after 1.5 s, the splash's scale per
// window, background and foreground around the splash, and the seed.
#include <cstdlib>

#include "HeadlessFixture.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScene.h"
#include "host/desktop/HostSession.h"

namespace {

TEST_F(HeadlessTest, LogoFromTheFirstFrameThenTitleAfterTheSplash) {
    // Two seconds leave half a second after the title is due, so a further scene change in that
    // time would break the count of two.
    ASSERT_TRUE(run(options({"--size", "640x960", "--seconds", "2", "--trace", path("t")})));
    const auto trace = readTrace(path("t"));
    const auto scenes = events(trace, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["layer"], "LogoMediator");
    EXPECT_EQ(scenes[0]["t"].get<double>(), 0.0);
    EXPECT_EQ(scenes[1]["layer"], "StartScene");
    // The change can only happen on a frame, so it may come up to one frame off 1.5 s; the small
    // extra covers rounding in the summed time.
    EXPECT_NEAR(scenes[1]["t"].get<double>(), 1.5, FRAME + 1e-6);
    // What the native start-up hook writes comes before anything else the game does.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0]["ev"], "log");
    EXPECT_EQ(trace[0]["tag"], "main");
}

TEST_F(HeadlessTest, LaunchSetsTheSurfaceAndTheFrameRate) {
    HostSession session(options({}));
    ASSERT_TRUE(session.launch());
    const ve::SurfaceAttributes surface = ve::View::getSurfaceAttributes();
    EXPECT_EQ(surface.redBits, 8);
    EXPECT_EQ(surface.greenBits, 8);
    EXPECT_EQ(surface.blueBits, 8);
    EXPECT_EQ(surface.alphaBits, 8);
    EXPECT_EQ(surface.depthBits, 24);
    EXPECT_EQ(surface.stencilBits, 8);
    ve::Director* director = ve::Director::getInstance();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    // The host's view is kept: the game makes its own only where none exists.
    EXPECT_EQ(director->getView()->getTitle(), HostSession::VIEW_TITLE);
    // No --size was given, so this is the window a run gets by default.
    EXPECT_EQ(director->getWinSize(), ve::Size(768, 1024));
}

// One window: the text for --size, the same sides as numbers, and the scale the splash should have
// there.
struct SplashCase {
    const char* size;
    float w, h, scale;
};

TEST_F(HeadlessTest, SplashCoversTheWindowFromItsCentre) {
    // The scale is the larger of w / 640 and h / 960, so that neither axis is left uncovered. For
    // 768x1024 these are 1.2 and about 1.07, and for 720x1280 they are 1.125 and about 1.33.
    const SplashCase cases[] = {
        {"640x960", 640, 960, 1.0f},
        {"768x1024", 768, 1024, 1.2f},
        {"720x1280", 720, 1280, 1280.0f / 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The dump at 1 s falls before the title replaces the splash at 1.5 s, and the run goes on
        // to 1.2 s so that the dump's time is reached. Each round writes over the same file.
        ASSERT_TRUE(run(options({"--size", c.size, "--seconds", "1.2", "--dump", "1:" + path("d")})));
        const auto dump = readJson(path("d"));
        EXPECT_NEAR(dump["t"].get<double>(), 1.0, FRAME);
        EXPECT_EQ(dump["window"]["w"], c.w);
        EXPECT_EQ(dump["window"]["h"], c.h);
        const auto& layer = dump["root"]["children"][0];
        EXPECT_EQ(layer["class"], "LogoMediator");
        ASSERT_EQ(layer["children"].size(), 1u);
        const auto& splash = layer["children"][0];
        EXPECT_EQ(splash["picture"], "Default.png");
        EXPECT_FLOAT_EQ(splash["x"].get<float>(), c.w / 2);
        EXPECT_FLOAT_EQ(splash["y"].get<float>(), c.h / 2);
        EXPECT_NEAR(splash["sx"].get<float>(), c.scale, 1e-4);
        EXPECT_NEAR(splash["sy"].get<float>(), c.scale, 1e-4);
        // Covers the window; the overflow on the longer axis is cut off evenly.
        const auto& world = splash["world"];
        // The box holds the low x, low y, high x and high y edges in window coordinates.
        EXPECT_LE(world[0].get<float>(), 0.01f);
        EXPECT_LE(world[1].get<float>(), 0.01f);
        EXPECT_GE(world[2].get<float>(), c.w - 0.01f);
        EXPECT_GE(world[3].get<float>(), c.h - 0.01f);
        // When the picture is centred, its two edges add up to the window's side. At 768x1024 it
        // is 1152 high and reaches from -64 to 1088, which makes 1024.
        EXPECT_NEAR(world[0].get<float>() + world[2].get<float>(), c.w, 0.01f);
        EXPECT_NEAR(world[1].get<float>() + world[3].get<float>(), c.h, 0.01f);
    }
}

TEST_F(HeadlessTest, BackgroundDuringTheSplashPausesSoundAndDelaysTheTitle) {
    writeFile("s", "# away from 0.5 s to 3 s\n0.5 pause\n3 resume\n");
    // The title is expected at 4 s, so the run must last longer than that.
    ASSERT_TRUE(run(options({"--seconds", "4.5", "--script", path("s"), "--trace", path("t")})));
    const auto trace = readTrace(path("t"));
    auto timeOf = [&](const std::string& op) {
        const auto found = events(trace, "audio", "op", op);
        // Gives -1 unless the operation was traced exactly once, so a missing call and a repeated
        // one both fail the time checks below.
        return found.size() == 1 ? found[0]["t"].get<double>() : -1.0;
    };
    EXPECT_NEAR(timeOf("pauseMusic"), 0.5, FRAME);
    EXPECT_NEAR(timeOf("pauseAllEffects"), 0.5, FRAME);
    EXPECT_NEAR(timeOf("resumeMusic"), 3.0, FRAME);
    // Coming back resumes the music alone; no effect is resumed, although all were paused.
    EXPECT_TRUE(events(trace, "audio", "op", "resumeAllEffects").empty());
    EXPECT_TRUE(events(trace, "audio", "op", "resumeEffect").empty());
    const auto title = events(trace, "scene", "layer", "StartScene");
    ASSERT_EQ(title.size(), 1u);
    // 0.5 s of the splash ran before the pause, the remaining 1 s after the resume.
    EXPECT_NEAR(title[0]["t"].get<double>(), 4.0, FRAME + 1e-6);
}

TEST_F(HeadlessTest, SeedMakesTheRandomEnginesRepeatable) {
    // Launches a new session with the same seed and takes one number from each source. The second
    // call runs in the same process, so its numbers match only if the launch seeds again.
    auto firstDraws = [&] {
        HostSession session(options({"--seed", "42"}));
        EXPECT_TRUE(session.launch());
        return std::make_pair(drand48(), ve::Random::intRange(0, 1 << 30));
    };
    const auto first = firstDraws();
    const auto second = firstDraws();
    EXPECT_EQ(first, second);
    // Seeding by hand gives the same first number, so the option's value reaches srand48 unchanged
    // and the launch uses up no drand48 numbers before the test draws.
    srand48(42);
    EXPECT_EQ(first.first, drand48());
}

TEST_F(HeadlessTest, RoomBuildsAndSceneChangesReachTheTrace) {
    {
        // The session lives only in this block, so it is gone before the trace is read.
        HostSession session(options({"--trace", path("t")}));
        ASSERT_TRUE(session.launch());
        session.advance(float(FRAME));
        // One frame runs before the change and one after it, so the room replaces a scene that is
        // already running.
        ve::Director::getInstance()->replaceScene(GameScene::createScene(4, false));
        session.advance(float(FRAME));
    }
    const auto trace = readTrace(path("t"));
    const auto rooms = events(trace, "room");
    // Exactly one room line is expected for the one scene made, carrying the house number passed
    // to createScene.
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0]["house"], 4);
    EXPECT_EQ(events(trace, "scene", "layer", "GameScene").size(), 1u);
}

} // namespace
