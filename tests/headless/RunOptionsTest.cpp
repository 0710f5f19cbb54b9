// Settings, preview, dumps and screenshots of a run.
#include "HeadlessFixture.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/services/GameData.h"
#include "host/desktop/HostSession.h"

namespace {

// GameData is a single instance that outlives a run, so the texts loaded by the good file are
// still there when the bad files are tried. The second half relies on this: "banner-1" must
// survive each refused launch.
TEST_F(HeadlessTest, SettingsFileFillsTheAccountTexts) {
    GameData* data = GameData::getInstance();
    writeFile("settings.json", R"({"appUrl":"https://example.org/app","bannerId":"banner-1","admobId":"unit-2",
        "chartboostId":"cb","chartboostSignature":"sig","mobileCoreId":"MC","uaCode":"UA-1"})");
    ASSERT_TRUE(run(options({"--settings", path("settings.json"), "--seconds", "0"})));
    EXPECT_EQ(data->getappurl(), "https://example.org/app");
    EXPECT_EQ(data->getbannerid(), "banner-1");
    EXPECT_EQ(data->getamobid(), "unit-2");
    EXPECT_EQ(data->getcbid(), "cb");
    EXPECT_EQ(data->getcbsig(), "sig");
    EXPECT_EQ(data->getmobilecoreid(), "MC");
    EXPECT_EQ(data->getUACode(), "UA-1");

    // A bad file stops the launch and changes nothing, not even its valid keys.
    const struct {
        const char* text;
        // Only a part of the full message, looked up with find, so the launch may put other words
        // around it.
        const char* error;
    } bad[] = {
        {R"({"bannerId":"new","bannerID":"typo"})", "unknown key 'bannerID'"},
        {R"({"bannerId":"new","uaCode":7})", "'uaCode' must be a text"},
        {R"(["bannerId"])", "not a JSON object"},
        {R"({"bannerId":)", "not a JSON object"},
    };
    // The first two texts pair a valid bannerId of "new" with a faulty key. If keys were stored
    // while the file was still being checked, the getter would return "new" here instead of
    // "banner-1".
    for (const auto& c : bad) {
        writeFile("bad.json", c.text);
        std::string error;
        EXPECT_FALSE(run(options({"--settings", path("bad.json"), "--seconds", "0"}), &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(data->getbannerid(), "banner-1");
    }
    // Empties the shared instance again so that later tests in this process do not see these
    // texts. The braced list compiles only while all the setters have the same signature.
    for (auto setter : {&GameData::setappurl, &GameData::setbannerid, &GameData::setamobid, &GameData::setcbid,
                        &GameData::setcbsig, &GameData::setmobilecoreid, &GameData::setUACode})
        (data->*setter)("");
}

// The smaller of the two ratios sets the scale: 640/768 is about 0.833 and 1280/1024 is 1.25, so
// both axes take 0.833. The 1024 high panel becomes about 853 high and is centred on y = 640,
// leaving about 213 free above and below.
TEST_F(HeadlessTest, PreviewShowsOneSceneFileCentredAndFitted) {
    writeFile("assets/panel.csb", R"({"version":1,"root":{"name":"panel","w":768,"h":1024,
        "children":[{"name":"inner","x":10,"y":10}]}})");
    HostSession session(options({"--size", "640x1280", "--preview", "panel.csb", "--trace", path("t")}));
    ASSERT_TRUE(session.launch());
    session.advance(float(FRAME));
    ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    ve::Node* root = scene->getChildren()[0];
    EXPECT_EQ(root->getName(), "panel");
    EXPECT_NEAR(root->getScaleX(), 640.0f / 768, 1e-5);
    EXPECT_NEAR(root->getScaleY(), 640.0f / 768, 1e-5);
    const ve::Rect box = root->getBoundingBox();
    EXPECT_NEAR(box.getMidX(), 320, 1e-3);
    EXPECT_NEAR(box.getMidY(), 640, 1e-3);
    // Width is the limiting side: 768 scaled by 640/768 is exactly 640, so the box starts at the
    // window's left edge.
    EXPECT_NEAR(box.getMinX(), 0, 1e-3);
    // A preview shows the scene file without starting the game's application object.
    EXPECT_EQ(session.application(), nullptr);
}

TEST_F(HeadlessTest, PreviewOfAMissingFileFailsTheLaunch) {
    std::string error;
    EXPECT_FALSE(run(options({"--preview", "nothing.csb"}), &error));
    EXPECT_NE(error.find("nothing.csb"), std::string::npos) << error;
}

// One run of 1 s covers four cases: a dump due at once, a screenshot that succeeds at 0.5, one
// that fails at 0.75, and a dump at 5 that never comes due.
TEST_F(HeadlessTest, OutputsAreWrittenOnceWhenTheirTimeComes) {
    HostSession session(options({"--seconds", "1", "--dump", "0:" + path("d0"), "--screenshot",
                                 "0.5:" + path("shot.png"), "--screenshot", "0.75:" + path("fails.png"),
                                 "--dump", "5:" + path("late")}));
    std::vector<std::pair<std::string, double>> shots;
    // Stands in for a renderer: it notes the file and the simulated time, and returns false to
    // report a failed write. It holds references to shots and session, so both must outlive the
    // run.
    session.screenshotWriter = [&](const std::string& file) {
        shots.emplace_back(file, session.time());
        return file != path("fails.png");
    };
    ASSERT_TRUE(session.launch());
    // The run still reports success although one screenshot fails on the way; the failure shows
    // only in failures() and error().
    ASSERT_TRUE(runToEnd(session));
    // Exactly two calls: the successful shot is not repeated on later frames, and the failed one
    // is not tried again in the quarter second that is left.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].first, path("shot.png"));
    EXPECT_NEAR(shots[0].second, 0.5, FRAME);
    EXPECT_EQ(session.failures(), 1);
    EXPECT_NE(session.error().find("fails.png"), std::string::npos);
    // The dump due at 5 stays pending, since the end of the run does not force it out early.
    EXPECT_EQ(session.pendingOutputs(), 1u);
    // A dump at 0 is taken after the first frame: the logo is on screen already.
    const auto first = readJson(path("d0"));
    EXPECT_EQ(first["root"]["children"][0]["class"], "LogoMediator");
    EXPECT_FALSE(std::filesystem::exists(path("late")));
}

// No screenshotWriter is set here. The request comes due at 0 but counts as no failure, so a
// script asking for pictures can also run headless.
TEST_F(HeadlessTest, ScreenshotsWithoutARendererAreSkippedNotFailed) {
    HostSession session(options({"--seconds", "0.1", "--screenshot", "0:" + path("s.png")}));
    ASSERT_TRUE(session.launch());
    ASSERT_TRUE(runToEnd(session));
    EXPECT_EQ(session.failures(), 0);
    EXPECT_FALSE(std::filesystem::exists(path("s.png")));
}

// The parent folders do not exist and opening the trace does not create them, so launch fails
// before any frame is run.
TEST_F(HeadlessTest, UnwritableTraceFailsTheLaunch) {
    std::string error;
    EXPECT_FALSE(run(options({"--trace", path("no/such/dir/t")}), &error));
    EXPECT_NE(error.find("trace"), std::string::npos) << error;
}

} // namespace
