// The input script: its text form, and when and how its events reach the game.
#include "HeadlessFixture.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "host/desktop/HostSession.h"
#include "host/desktop/Script.h"

namespace {

TEST(Script, ReadsEveryEventKind) {
    std::vector<ScriptEvent> events;
    std::string error;
    // Besides the six kinds, the text mixes in a full-line and a trailing comment, a blank line, a
    // Windows line ending and a time in exponent form.
    ASSERT_TRUE(parseScript("# a comment line\n"
                            "0 down 10 20   # trailing comment\n"
                            "\n"
                            "0.25 move 10.5 -3\r\n"
                            "1e0 up 11 21\n"
                            "2 key back\n"
                            "3 pause\n"
                            "4 resume\n",
                            events, error))
        << error;
    using K = ScriptEvent::Kind;
    // Eight lines give six events, as the comment line and the blank one yield none. The assertion
    // also keeps the loop below within the six expected entries.
    ASSERT_EQ(events.size(), 6u);
    const std::pair<double, K> expected[] = {{0, K::DOWN},    {0.25, K::MOVE}, {1, K::UP},
                                             {2, K::KEY_BACK}, {3, K::PAUSE},   {4, K::RESUME}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].time, expected[i].first) << i;
        EXPECT_EQ(events[i].kind, expected[i].second) << i;
    }
    EXPECT_EQ(events[1].point, ve::Vec2(10.5f, -3));
    // Lines count from 1 and include those without an event: comment 1, down 2, blank 3, move 4.
    // Messages can therefore point at the line an editor shows.
    EXPECT_EQ(events[1].line, 4);
}

TEST(Script, TouchesNameTheirFingerOrAreTheFirst) {
    std::vector<ScriptEvent> events;
    std::string error;
    // The first line leaves the finger out and must give 0, the same as the explicit 0 on the last
    // line; 9 is the highest finger allowed.
    ASSERT_TRUE(parseScript("0 down 10 20\n0 down 30 40 1\n1 move 31 41 1\n1 up -1000000 1000000 9\n2 up 10 20 0\n",
                            events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    const int fingers[] = {0, 1, 1, 9, 0};
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].finger, fingers[i]) << i;
    // Exactly on the coordinate limit and still accepted; 1000001 is refused in the next test. A
    // float holds a million exactly, so equality is fair.
    EXPECT_EQ(events[3].point, ve::Vec2(-1000000, 1000000));
}

TEST(Script, RefusesMalformedLinesWithTheirNumber) {
    const struct {
        const char* text;
        // The start of the message only; the check below ignores whatever follows it.
        const char* error;
    } cases[] = {
        {"down 1 2", "line 1: expected a time"},
        {"-1 pause", "line 1: expected a time"},
        {"nan pause", "line 1: expected a time"},
        {"1", "line 1: missing event"},
        {"\n1 tap 3 4", "line 2: unknown event 'tap'"},
        {"1 down 3", "line 1: 'down' needs X and Y"},
        {"1 up 3 y", "line 1: 'up' needs X and Y"},
        {"1 key home", "line 1: the only key is 'back'"},
        {"1 pause now", "line 1: unexpected 'now'"},
        {"1 move 1 2 3 4", "line 1: unexpected '4'"},
        // The finger: a whole number from 0 to 9.
        {"1 down 1 2 -1", "line 1: the finger '-1' must be a whole number from 0 to 9"},
        {"1 down 1 2 10", "line 1: the finger '10' must be a whole number from 0 to 9"},
        {"1 up 1 2 1.5", "line 1: the finger '1.5' must be a whole number from 0 to 9"},
        {"1 move 1 2 thumb", "line 1: the finger 'thumb' must be a whole number from 0 to 9"},
        // Finite as a double, infinite once the game holds it as a float, or past any window.
        {"1 down 3.5e38 100", "line 1: X and Y must lie within 1000000 points of the origin"},
        {"1 move 100 -3.5e38", "line 1: X and Y must lie within 1000000 points of the origin"},
        {"1 up 1000001 0", "line 1: X and Y must lie within 1000000 points of the origin"},
        {"1 up inf 0", "line 1: 'up' needs X and Y"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, events, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

// Records what the game would receive, and at which simulated time.
struct Received {
    std::string what;
    double time;
    ve::Vec2 point;
    // Stays -1 for key entries, which name no finger; touches overwrite it with their id, 0 or
    // more.
    int finger = -1;
};

// Plays a script through a real session and records what listeners on the game's dispatcher
// receive, so the tests see delivery from the game's side instead of the parsed events.
class ScriptDeliveryTest : public HeadlessTest {
protected:
    // Returns the entries in order of arrival, each stamped with the session's time during the
    // callback. The listeners are added after the launch but before runToEnd drives the frames, so
    // they are in place when the scripted events come.
    std::vector<Received> play(const std::string& script, double seconds) {
        writeFile("s", script);
        std::vector<Received> got;
        // std::to_string writes six decimals, so 0.5 is passed as "0.500000"; this end time must
        // lie past the last event of the script.
        HostSession session(options({"--script", path("s"), "--seconds", std::to_string(seconds)}));
        EXPECT_TRUE(session.launch());
        auto* touches = ve::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [&](ve::Touch* t, ve::Event*) {
            got.push_back({"began", session.time(), t->getLocation(), t->getId()});
            // Claims the touch, as the tests count on the moved, ended and cancelled calls that
            // follow for it.
            return true;
        };
        touches->onTouchMoved = [&](ve::Touch* t, ve::Event*) { got.push_back({"moved", session.time(), t->getLocation(), t->getId()}); };
        touches->onTouchEnded = [&](ve::Touch* t, ve::Event*) { got.push_back({"ended", session.time(), t->getLocation(), t->getId()}); };
        touches->onTouchCancelled = [&](ve::Touch* t, ve::Event*) {
            got.push_back({"cancelled", session.time(), t->getLocation(), t->getId()});
        };
        auto* keys = ve::EventListenerKeyboard::create();
        keys->onKeyPressed = [&](ve::KeyCode k, ve::Event*) {
            // Other keys are dropped, so they cannot disturb the entry counts. The empty braces
            // give a zero point, which the first delivery test compares with {0, 0}.
            if (k == ve::KeyCode::KEY_BACK) got.push_back({"back pressed", session.time(), {}});
        };
        keys->onKeyReleased = [&](ve::KeyCode k, ve::Event*) {
            if (k == ve::KeyCode::KEY_BACK) got.push_back({"back released", session.time(), {}});
        };
        ve::EventDispatcher* dispatcher = ve::Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithFixedPriority(touches, 1);
        dispatcher->addEventListenerWithFixedPriority(keys, 1);
        // The result can be ignored because a run that does not end records a test failure itself.
        runToEnd(session);
        // The callbacks hold references to got and session, both local to this function, while the
        // dispatcher is reached through the Director. They must be taken off before returning, or
        // a later event could reach dead objects.
        dispatcher->removeEventListener(touches);
        dispatcher->removeEventListener(keys);
        return got;
    }
};

TEST_F(ScriptDeliveryTest, EventsArriveAtTheFirstFrameOfTheirTime) {
    // Two events share the time 0.1 and must keep their file order. The single key line yields two
    // entries, a press and a release.
    const auto got = play("0.1 down 10 20\n0.1 move 30 40\n0.2 up 31 41\n0.3 key back\n", 0.5);
    const struct {
        const char* what;
        double time;
        ve::Vec2 point;
    } expected[] = {{"began", 0.1, {10, 20}},      {"moved", 0.1, {30, 40}},      {"ended", 0.2, {31, 41}},
                    {"back pressed", 0.3, {0, 0}}, {"back released", 0.3, {0, 0}}};
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(got[i].what, expected[i].what);
        // Delivered before the frame that starts at or after the event's time, never earlier.
        EXPECT_GE(got[i].time, expected[i].time - 1e-6);
        // A frame lasts about 0.0167 s, so the events of 0.1 must arrive before about 0.1167.
        EXPECT_LT(got[i].time, expected[i].time + FRAME);
        EXPECT_EQ(got[i].point, expected[i].point);
    }
}

TEST_F(ScriptDeliveryTest, TwoFingersReachTheGameWithTheirOwnIds) {
    // At 0.2 and 0.3 finger 1 is written before finger 0, so the expected order proves that events
    // of one time follow the file and not the finger number.
    const auto got = play("0.1 down 10 20\n0.1 down 300 400 1\n0.2 move 310 410 1\n0.2 move 11 21\n"
                          "0.3 up 310 410 1\n0.3 up 11 21\n",
                          0.5);
    const struct {
        const char* what;
        int finger;
        ve::Vec2 point;
    } expected[] = {{"began", 0, {10, 20}},   {"began", 1, {300, 400}}, {"moved", 1, {310, 410}},
                    {"moved", 0, {11, 21}},   {"ended", 1, {310, 410}}, {"ended", 0, {11, 21}}};
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].what, expected[i].what) << i;
        EXPECT_EQ(got[i].finger, expected[i].finger) << i;
        EXPECT_EQ(got[i].point, expected[i].point) << i;
    }
}

TEST_F(ScriptDeliveryTest, FileOrderHoldsBackAnEarlierTimeBelowALaterOne) {
    // The up at 0.1 waits behind the down at 0.3, and both arrive around 0.3. Sorting by time
    // would put the up first, before any finger is down.
    const auto got = play("0.3 down 1 1\n0.1 up 1 1\n", 0.5);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].what, "began");
    EXPECT_EQ(got[1].what, "ended");
    // Within one frame on either side, since delivery falls on a frame and not on the exact time.
    EXPECT_NEAR(got[1].time, 0.3, FRAME);
}

TEST_F(ScriptDeliveryTest, GoingToTheBackgroundCancelsAFingerOnTheScreen) {
    // The script never lifts the finger, so the second entry can come only from the pause. The
    // count of two also shows that resuming does not start the touch again.
    const auto got = play("0.1 down 5 5\n0.2 pause\n0.3 resume\n", 0.5);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].what, "cancelled");
}

TEST_F(HeadlessTest, UnreadableScriptFailsTheLaunch) {
    writeFile("s", "1 down 1 2\n2 jump\n");
    std::string error;
    EXPECT_FALSE(run(options({"--script", path("s")}), &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    // The error string is reused, so the check after this call passes only if the new reason has
    // replaced or joined the old one.
    EXPECT_FALSE(run(options({"--script", path("missing")}), &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

} // namespace
