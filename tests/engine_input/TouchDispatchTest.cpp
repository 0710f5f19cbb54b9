// Touch dispatch: front-most-first order from the drawing order, who may receive, claiming and
// swallowing, touch data, and listeners or nodes that come and go during a dispatch.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using Phase = ve::EventDispatcher::TouchPhase;
using ve::Vec2;

// Public so that the tables of cases can rig listeners.
class TouchDispatchTest : public ::testing::Test {
public:
    // The table tests call this again for each case. It does not clear the journal, so they do
    // that themselves.
    void SetUp() override {
        ve::Director::getInstance()->reset();
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
    }
    // The handlers made by listen capture this fixture, so the director, which the tests share, is
    // reset while the fixture still exists.
    void TearDown() override { ve::Director::getInstance()->reset(); }

    ve::EventDispatcher* dispatcher() { return ve::Director::getInstance()->getEventDispatcher(); }

    // Without a parent the node stays off stage and nothing but its creation reference holds it,
    // so a caller who needs it longer has to retain it.
    ve::Node* node(const std::string& name, ve::Node* parent = nullptr, int z = 0) {
        ve::Node* n = ve::Node::create();
        n->setName(name);
        if (parent) parent->addChild(n, z);
        return n;
    }

    // A listener on `n` that notes each phase under `name`; began answers `claim`.
    ve::EventListenerTouchOneByOne* listen(ve::Node* n, const std::string& name, bool claim = true,
                                           bool swallow = false) {
        // Given no node, the listener is returned unregistered, and the caller adds it with a
        // fixed priority.
        auto* l = ve::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by value, because the handler runs long after listen has
        // returned. The returned bool is what makes this listener a claimer of the touch.
        l->onTouchBegan = [this, name, claim](ve::Touch*, ve::Event*) {
            journal.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](ve::Touch*, ve::Event*) { journal.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](ve::Touch*, ve::Event*) { journal.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](ve::Touch*, ve::Event*) { journal.push_back(name + " cancelled"); };
        if (n) {
            dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        }
        return l;
    }

    // A complete touch: it begins at the point given, moves by one unit and ends one unit further,
    // as in 10,10, then 11,11, then 12,12.
    void tap(int id = 1, Vec2 at = Vec2(10, 10)) {
        dispatcher()->dispatchTouch(Phase::BEGAN, id, at);
        dispatcher()->dispatchTouch(Phase::MOVED, id, at + Vec2(1, 1));
        dispatcher()->dispatchTouch(Phase::ENDED, id, at + Vec2(2, 2));
    }

    ve::Scene* scene = nullptr;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

// No listener claims here, so the touch is offered to all of them and the journal shows the
// complete order from front to back.
TEST_F(TouchDispatchTest, NodeDrawnLastHearsFirst) {
    // An empty parent stands for the scene. A named parent has to come earlier in the list, since
    // its node is looked up by name when the child is made.
    struct NodeSpec {
        std::string name, parent;
        int z;
    };
    struct Case {
        const char* name;
        std::vector<NodeSpec> tree;  // in order of arrival
        std::function<void(std::map<std::string, ve::Node*>&)> change;
        Journal expected;
    };
    // In the subtree case b1 has z 100, but that counts among the children of B alone. B is at 0
    // and A at 1, so b1 still hears after both a1 and A, and just before its own parent B.
    const std::vector<Case> cases = {
        {"equal z: the later arrival is in front", {{"a", "", 0}, {"b", "", 0}, {"c", "", 0}}, nullptr,
         {"c began", "b began", "a began"}},
        {"higher z is in front whatever the arrival", {{"a", "", 2}, {"b", "", 0}, {"c", "", 1}}, nullptr,
         {"a began", "c began", "b began"}},
        {"a child below z 0 is behind its parent, others in front", {{"p", "", 0}, {"under", "p", -1}, {"over", "p", 0}},
         nullptr, {"over began", "p began", "under began"}},
        {"a whole subtree sits where its root is drawn",
         {{"A", "", 1}, {"a1", "A", 0}, {"B", "", 0}, {"b1", "B", 100}}, nullptr,
         {"a1 began", "A began", "b1 began", "B began"}},
        {"a changed z counts as a new arrival", {{"a", "", 0}, {"b", "", 0}, {"c", "", 0}},
         [](std::map<std::string, ve::Node*>& n) {
             // The z ends where it began, so the arrival order is all that can differ: a came
             // first and was at the back, and now it hears before c.
             n["a"]->setLocalZOrder(1);
             n["a"]->setLocalZOrder(0);
         }, {"a began", "c began", "b began"}},
    };
    for (const Case& c : cases) {
        SetUp();
        journal.clear();
        std::map<std::string, ve::Node*> nodes;
        for (const NodeSpec& s : c.tree) {
            nodes[s.name] = node(s.name, s.parent.empty() ? scene : nodes[s.parent], s.z);
            listen(nodes[s.name], s.name, false);
        }
        if (c.change) c.change(nodes);
        dispatcher()->dispatchTouch(Phase::BEGAN, 1, Vec2(5, 5));
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

// The point is checked before any listener hears of it. A touch that begins at such a point does
// not exist for the listeners, while a touch already under way still delivers its phases, at its
// last good point.
TEST_F(TouchDispatchTest, APointThatIsNotFiniteNeverReachesTheListeners) {
    std::vector<Vec2> heard;
    auto* l = ve::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](ve::Touch* t, ve::Event*) { heard.push_back(t->getLocation()); return true; };
    l->onTouchMoved = [&](ve::Touch* t, ve::Event*) { heard.push_back(t->getLocation()); };
    l->onTouchEnded = [&](ve::Touch* t, ve::Event*) { heard.push_back(t->getLocation()); };
    // A fixed priority needs no node, so the scene plays no part in this test.
    dispatcher()->addEventListenerWithFixedPriority(l, 1);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // A new touch there is dropped, and so is the rest of it.
    dispatcher()->dispatchTouch(Phase::BEGAN, 1, Vec2(inf, 5));
    // The began was refused, so this end belongs to no known touch and is ignored.
    dispatcher()->dispatchTouch(Phase::ENDED, 1, Vec2(inf, 5));
    EXPECT_TRUE(heard.empty());
    // A touch in flight stays where it last was.
    dispatcher()->dispatchTouch(Phase::BEGAN, 2, Vec2(10, 20));
    dispatcher()->dispatchTouch(Phase::MOVED, 2, Vec2(nan, 20));
    // One bad coordinate spoils the whole point: the finite x of 30 is not used either, and the
    // end is reported at 10,20.
    dispatcher()->dispatchTouch(Phase::ENDED, 2, Vec2(30, -inf));
    EXPECT_EQ(heard, (std::vector<Vec2>{Vec2(10, 20), Vec2(10, 20), Vec2(10, 20)}));
    // The handlers refer to local variables of this test and no node owns the listener, so it is
    // taken out before those variables go.
    dispatcher()->removeEventListener(l);
}

// The reverse of the rule for nodes: of two nodes with equal z the later one hears first, but on a
// single node the listener added first does.
TEST_F(TouchDispatchTest, ListenersOfOneNodeGoInTheOrderAdded) {
    ve::Node* n = node("n", scene);
    listen(n, "first", false);
    listen(n, "second", false);
    dispatcher()->dispatchTouch(Phase::BEGAN, 1, Vec2());
    EXPECT_EQ(journal, (Journal{"first began", "second began"}));
}

// The listeners are added in an order unlike the expected one, so the result cannot come from the
// order of adding. Even a priority of -3 comes after the scene's listeners; among themselves the
// fixed ones go upwards, -3 before 5.
TEST_F(TouchDispatchTest, FixedPriorityListenersFollowTheSceneLowerFirst) {
    auto* five = listen(nullptr, "fixed 5", false);
    auto* minus = listen(nullptr, "fixed -3", false);
    dispatcher()->addEventListenerWithFixedPriority(five, 5);
    dispatcher()->addEventListenerWithFixedPriority(minus, -3);
    listen(node("n", scene), "scene", false);
    dispatcher()->dispatchTouch(Phase::BEGAN, 1, Vec2());
    EXPECT_EQ(journal, (Journal{"scene began", "fixed -3 began", "fixed 5 began"}));
}

// Each node is kept from hearing by one condition: not on stage yet, paused, taken off stage, or a
// disabled listener. The two hidden ones meet none of these and do hear.
TEST_F(TouchDispatchTest, OnlyRunningUnpausedEnabledListenersHear) {
    ve::Node* hidden = node("hidden", scene);
    hidden->setVisible(false);
    listen(hidden, "hidden", false);
    ve::Node* offStage = node("off stage");
    // It has no parent to hold it, so the test does.
    offStage->retain();
    listen(offStage, "off stage", false);
    ve::Node* paused = node("paused", scene);
    listen(paused, "paused", false);
    paused->pause();
    ve::Node* removed = node("removed", scene);
    removed->retain();
    listen(removed, "removed", false);
    // False for the cleanup, so what is tested is leaving the stage, not the removal of listeners
    // that comes with cleanup.
    removed->removeFromParentAndCleanup(false);
    listen(node("disabled", scene), "disabled", false)->setEnabled(false);
    ve::Node* underHidden = node("under hidden", hidden);
    // At z 0 a child is drawn in front of its parent, so it hears before the hidden node.
    listen(underHidden, "under hidden", false);

    dispatcher()->dispatchTouch(Phase::BEGAN, 1, Vec2());
    // Visibility is the drawing's business, not the dispatcher's.
    EXPECT_EQ(journal, (Journal{"under hidden began", "hidden began"}));
    offStage->release();
    removed->release();
}

// Being offered a touch and owning it are separate. Each began goes from front to back until a
// claimer that swallows stops it; moved and ended then go just to those who claimed.
TEST_F(TouchDispatchTest, ClaimingAndSwallowing) {
    struct Case {
        const char* name;
        // The answers the two listeners give to began, and whether the front one swallows. The
        // back one does not swallow in any case.
        bool frontClaims, frontSwallows, backClaims;
        Journal expected;
    };
    const std::vector<Case> cases = {
        {"a swallowed claim reaches nobody behind", true, true, true, {"front began", "front moved", "front ended"}},
        {"an unswallowed claim is offered on",
         true,
         false,
         true,
         {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
        {"swallowing without a claim swallows nothing",
         false,
         true,
         true,
         {"front began", "back began", "back moved", "back ended"}},
        {"a listener that did not claim hears no more", false, false, false, {"front began", "back began"}},
    };
    for (const Case& c : cases) {
        SetUp();
        journal.clear();
        // Added first and with the same z, so it lies behind the node added after it.
        listen(node("back", scene), "back", c.backClaims);
        listen(node("front", scene), "front", c.frontClaims, c.frontSwallows);
        tap();
        EXPECT_EQ(journal, c.expected) << c.name;
        // Holds in all four cases: a claimed touch goes away when it ends, and an unclaimed one is
        // not kept in the first place.
        EXPECT_EQ(dispatcher()->activeTouchCount(), 0u) << c.name;
    }
}

// Two fingers are interleaved to show that the previous point belongs to the finger, not to the
// last event. Finger 1 moves to 30,40 right after finger 2 was at 90,190, yet its previous point
// is 15,25. The start stays at 10,20 throughout.
TEST_F(TouchDispatchTest, TouchesKeepTheirHistoryPerFinger) {
    std::vector<std::string> seen;
    auto* l = ve::EventListenerTouchOneByOne::create();
    auto note = [&seen](const char* phase, ve::Touch* t) {
        char line[160];
        // The %g format prints whole floats without decimals, so the points can be compared as
        // short text such as 10,20. The longest line here is under 50 characters, well within the
        // buffer.
        std::snprintf(line, sizeof line, "%s %d at %g,%g from %g,%g start %g,%g", phase, t->getId(), t->getLocation().x,
                      t->getLocation().y, t->getPreviousLocation().x, t->getPreviousLocation().y,
                      t->getStartLocation().x, t->getStartLocation().y);
        seen.push_back(line);
    };
    // It has to return true, or the later phases of the touch would not come here. At this point
    // the current, previous and start locations are all the same.
    l->onTouchBegan = [&](ve::Touch* t, ve::Event*) {
        note("began", t);
        return true;
    };
    l->onTouchMoved = [&](ve::Touch* t, ve::Event*) { note("moved", t); };
    l->onTouchEnded = [&](ve::Touch* t, ve::Event*) { note("ended", t); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node("n", scene));
    dispatcher()->dispatchTouch(Phase::BEGAN, 1, Vec2(10, 20));
    dispatcher()->dispatchTouch(Phase::BEGAN, 2, Vec2(100, 200));
    dispatcher()->dispatchTouch(Phase::MOVED, 1, Vec2(15, 25));
    dispatcher()->dispatchTouch(Phase::MOVED, 2, Vec2(90, 190));
    dispatcher()->dispatchTouch(Phase::MOVED, 1, Vec2(30, 40));
    dispatcher()->dispatchTouch(Phase::ENDED, 1, Vec2(31, 41));
    dispatcher()->dispatchTouch(Phase::MOVED, 1, Vec2(0, 0));  // after its end: nobody
    EXPECT_EQ(seen, (Journal{"began 1 at 10,20 from 10,20 start 10,20", "began 2 at 100,200 from 100,200 start 100,200",
                             "moved 1 at 15,25 from 10,20 start 10,20", "moved 2 at 90,190 from 100,200 start 100,200",
                             "moved 1 at 30,40 from 15,25 start 10,20", "ended 1 at 31,41 from 30,40 start 10,20"}));
    // Finger 2 was not lifted, so it is the one left.
    EXPECT_EQ(dispatcher()->activeTouchCount(), 1u);
}

// The refusal of the only listener ends the touch at once, so the moved and ended that tap sends
// on find no touch to belong to.
TEST_F(TouchDispatchTest, TouchThatNobodyClaimedIsDropped) {
    listen(node("n", scene), "n", false);
    tap(4);
    EXPECT_EQ(journal, (Journal{"n began"}));
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
}

// The back listener would have claimed the touch. Since it is not offered the began, it has no
// claim, and so it misses the moved and ended as well, although those are not stopped.
TEST_F(TouchDispatchTest, StopPropagationEndsTheDispatch) {
    listen(node("back", scene), "back");
    auto* front = listen(node("front", scene), "front");
    // Replaces the began handler alone; moved and ended still note as listen set them up. The
    // front listener does not swallow, so it is the stop that keeps the touch from the one behind.
    front->onTouchBegan = [this](ve::Touch*, ve::Event* e) {
        journal.push_back("front began");
        e->stopPropagation();
        return true;
    };
    tap();
    EXPECT_EQ(journal, (Journal{"front began", "front moved", "front ended"}));
}

// A removal has to count at once, in the middle of a phase, and it has to last. So each case is
// tapped twice: the first touch has the removal in it, the second shows who is left.
TEST_F(TouchDispatchTest, ListenersRemovedDuringADispatchHearNothingMore) {
    struct Case {
        const char* name;
        // Receives the fixture as an argument, since the table's lambdas capture nothing, and
        // replaces one handler of the front or back listener.
        std::function<void(TouchDispatchTest&, ve::EventListenerTouchOneByOne* front,
                           ve::EventListenerTouchOneByOne* back, ve::Node* frontNode)>
            rig;
        Journal expected, nextTouch;
    };
    const std::vector<Case> cases = {
        {"front removes back as the touch begins",
         [](TouchDispatchTest& t, auto* front, auto* back, ve::Node*) {
             // The back listener is removed before its turn in the same phase, so it is not even
             // offered the began.
             front->onTouchBegan = [&t, back](ve::Touch*, ve::Event*) {
                 t.journal.push_back("front began");
                 t.dispatcher()->removeEventListener(back);
                 return true;
             };
         },
         {"front began", "front moved", "front ended"},
         {"front began", "front moved", "front ended"}},
        {"a listener removes itself after claiming",
         [](TouchDispatchTest& t, auto* front, auto*, ve::Node*) {
             // The handler returns true after removing its own listener, and that claim comes to
             // nothing: it hears no moved or ended. The listener behind is still offered the
             // touch.
             front->onTouchBegan = [&t, front](ve::Touch*, ve::Event*) {
                 t.journal.push_back("front began");
                 t.dispatcher()->removeEventListener(front);
                 return true;
             };
         },
         {"front began", "back began", "back moved", "back ended"},
         {"back began", "back moved", "back ended"}},
        {"front removes back while the touch moves",
         [](TouchDispatchTest& t, auto* front, auto* back, ve::Node*) {
             // Here the back listener had already claimed the touch. It loses that claim midway,
             // before its own turn at the very moved being dispatched.
             front->onTouchMoved = [&t, back](ve::Touch*, ve::Event*) {
                 t.journal.push_back("front moved");
                 t.dispatcher()->removeEventListener(back);
             };
         },
         {"front began", "back began", "front moved", "front ended"},
         {"front began", "front moved", "front ended"}},
        {"front's node leaves the stage with cleanup as the touch begins",
         [](TouchDispatchTest& t, auto* front, auto*, ve::Node* frontNode) {
             // Same outcome as for a listener that removes itself, but reached through the node,
             // whose cleanup takes its listeners along.
             front->onTouchBegan = [&t, frontNode](ve::Touch*, ve::Event*) {
                 t.journal.push_back("front began");
                 frontNode->removeFromParentAndCleanup(true);
                 return true;
             };
         },
         {"front began", "back began", "back moved", "back ended"},
         {"back began", "back moved", "back ended"}},
        {"back removes every listener as it ends",
         [](TouchDispatchTest& t, auto*, auto* back, ve::Node*) {
             // The back listener is the last to hear the last phase, so the first touch is
             // complete in the journal and the removal shows in the second one, which nobody
             // hears.
             back->onTouchEnded = [&t](ve::Touch*, ve::Event*) {
                 t.journal.push_back("back ended");
                 t.dispatcher()->removeAllEventListeners();
             };
         },
         {"front began", "back began", "front moved", "back moved", "front ended", "back ended"},
         {}},
    };
    for (const Case& c : cases) {
        SetUp();
        journal.clear();
        // The back node comes first so that the front one, arriving later, is offered the touch
        // before it.
        auto* back = listen(node("back", scene), "back");
        ve::Node* frontNode = node("front", scene);
        auto* front = listen(frontNode, "front");
        // Comes after listen, so the handler set here replaces the one that listen installed.
        c.rig(*this, front, back, frontNode);
        tap();
        EXPECT_EQ(journal, c.expected) << c.name;
        journal.clear();
        // The rigged handler is still in place for this touch, so it may ask again to remove a
        // listener already gone. That must change nothing, and as no frame is stepped in between,
        // the creation references still keep the listeners valid.
        tap(2);
        EXPECT_EQ(journal, c.nextTouch) << c.name << ", next touch";
    }
}

// The new node arrives last and so lies in front. It hears nothing of the first touch, not even
// its moved or ended, and is the first to hear the second one.
TEST_F(TouchDispatchTest, ListenerAddedDuringADispatchJoinsFromTheNextTouch) {
    ve::Node* n = node("n", scene);
    auto* first = listen(n, "first");
    first->onTouchBegan = [this, n](ve::Touch*, ve::Event*) {
        journal.push_back("first began");
        // True during the first touch alone. By the second there are two listeners, so no further
        // one is added.
        if (dispatcher()->listenerCount() == 1) listen(node("late", scene), "late");
        return true;
    };
    tap(1);
    tap(2);
    EXPECT_EQ(journal, (Journal{"first began", "first moved", "first ended", "late began", "first began", "late moved",
                                "first moved", "late ended", "first ended"}));
}

// The front listener b refuses both touches and hears of no cancel. The other one claimed two
// touches and is told twice, once for each.
TEST_F(TouchDispatchTest, CancellingTellsEveryClaimer) {
    listen(node("a", scene), "a");
    listen(node("b", scene), "b", false);
    dispatcher()->dispatchTouch(Phase::BEGAN, 1, Vec2());
    dispatcher()->dispatchTouch(Phase::BEGAN, 2, Vec2());
    dispatcher()->cancelAllTouches();
    EXPECT_EQ(journal, (Journal{"b began", "a began", "b began", "a began", "a cancelled", "a cancelled"}));
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
    // A began for a finger still down means its end was lost: the old touch is cancelled first.
    journal.clear();
    dispatcher()->dispatchTouch(Phase::BEGAN, 3, Vec2());
    // The cancel goes to the claimer before the new began is offered to anyone, and the new touch
    // takes the place of the old, so the count stays at 1 rather than 2.
    dispatcher()->dispatchTouch(Phase::BEGAN, 3, Vec2());
    EXPECT_EQ(journal, (Journal{"b began", "a began", "a cancelled", "b began", "a began"}));
    EXPECT_EQ(dispatcher()->activeTouchCount(), 1u);
}

// The claim of a touch in flight holds a reference to its listener but gives it no right to go on
// hearing: after the cleanup the end of the touch reaches nobody.
TEST_F(TouchDispatchTest, CleanedUpNodeTakesItsListenerOutOfATouchInFlight) {
    ve::Node* n = node("n", scene);
    auto* l = listen(n, "n");
    // Read before the touch begins, so the check below measures what the claim itself adds.
    const unsigned refs = l->getReferenceCount();
    dispatcher()->dispatchTouch(Phase::BEGAN, 1, Vec2());
    EXPECT_EQ(l->getReferenceCount(), refs + 1);  // the touch in flight holds its claimer
    // Without this the creation reference would still hold the listener, and the cleanup would not
    // put the reference held by the touch to the test.
    ve::Director::getInstance()->stepFrame(1.0f / 60);  // drains the creation reference
    n->removeFromParentAndCleanup(true);
    // Neither the node nor the listener is touched from here on, since this test holds no
    // reference to them; the checks read the journal and the dispatcher instead.
    dispatcher()->dispatchTouch(Phase::ENDED, 1, Vec2());
    EXPECT_EQ(journal, (Journal{"n began"}));
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

} // namespace
