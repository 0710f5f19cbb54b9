// The action manager as nodes use it: waiting for the stage, tags and counts, references, cleanup, and
// game code that stops or starts actions from inside a running one.
#include <functional>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/action/ActionManager.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"

namespace {

using ve::Vec2;

// Adds just a way to reach the manager. The tests start and stop actions mostly through the nodes
// and read the effect after whole frames, so 30 steps are half a second and 60 steps a full one.
class ActionManagerTest : public ActionFixture {
protected:
    // Asked of the director at each call, so no pointer is held across the resets that SetUp
    // makes, which the table test below runs again for each case.
    ve::ActionManager* manager() { return ve::Director::getInstance()->getActionManager(); }
};

// The 30 frames off stage use up no time, and the start values are read on entering. Half a second
// on stage then gives 100 + 60 / 2 = 130 for the move and 100 / 2 = 50 for the fade.
TEST_F(ActionManagerTest, ActionOnANodeOffStageWaitsAndReadsItsStartOnEntering) {
    ve::Node* node = ve::Node::create();
    // The test takes no reference of its own here: the actions hold the node while the release
    // pool drops its creation reference during the next 30 frames.
    node->runAction(ve::MoveBy::create(1, Vec2(60, 0)));
    node->runAction(ve::FadeTo::create(1, 0));
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Set after runAction and before entering. A move that had read its start at runAction would
    // end this test at 30 instead of 130.
    node->setPosition(100, 0);
    node->setOpacity(100);
    scene->addChild(node);
    step(30);
    // The move is halfway, at a sum of 30 float frame times, so the position is compared with a
    // tolerance.
    EXPECT_NEAR(node->getPositionX(), 130, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 50);
}

// The child has a parent, but that parent is not in the running scene, so having a parent is not
// enough to let its actions run.
TEST_F(ActionManagerTest, ChildOfANodeOffStageWaitsToo) {
    ve::Node* parent = ve::Node::create();
    // No action runs on the parent, so nothing else would hold it once the frames below drain the
    // release pool.
    parent->retain();
    ve::Node* child = ve::Node::create();
    parent->addChild(child);
    child->runAction(ve::MoveBy::create(0.5f, Vec2(10, 0)));
    // Twice the length of the move: it would have finished long before if time off stage counted.
    step(60);
    EXPECT_EQ(child->getPositionX(), 0);
    scene->addChild(parent);
    // Released after addChild, when the scene already holds the parent.
    parent->release();
    step(30);
    // A finished move lands on its end value, hence the exact comparison here and the tolerance
    // where a move is checked halfway.
    EXPECT_EQ(child->getPositionX(), 10);
}

// With false for cleanup the actions stay with the node and keep their progress: 30 units before
// the removal, none during the 30 frames away, and the other 30 after coming back.
TEST_F(ActionManagerTest, NodeTakenOffStageWithoutCleanupPausesAndResumes) {
    ve::Node* node = onStage();
    node->retain();
    node->runAction(ve::MoveBy::create(1, Vec2(60, 0)));
    step(30);
    node->removeFromParentAndCleanup(false);
    step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    scene->addChild(node);
    node->release();
    step(30);
    EXPECT_EQ(node->getPositionX(), 60);
}

// The same pause and resume as for leaving the stage, but asked for directly while the node stays
// in the scene.
TEST_F(ActionManagerTest, PausedNodeHoldsItsActions) {
    ve::Node* node = onStage();
    node->runAction(ve::MoveBy::create(1, Vec2(60, 0)));
    step(30);
    node->pause();
    step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    node->resume();
    step(30);
    EXPECT_EQ(node->getPositionX(), 60);
}

// No frame is stepped here, so the counts change through the stop calls alone: 5 at first, 4 after
// the first stop by tag, 2 after stopping the rest of tag 1.
TEST_F(ActionManagerTest, TagsFindCountAndStop) {
    ve::Node* node = onStage();
    ve::Node* other = onStage("other");
    // Endless actions, so that a missing one can be missing just because it was stopped.
    auto tagged = [](int tag) {
        ve::Action* a = ve::RepeatForever::create(ve::RotateBy::create(1, 10));
        a->setTag(tag);
        return a;
    };
    ve::Action* first = node->runAction(tagged(1));
    node->runAction(tagged(2));
    ve::Action* third = node->runAction(tagged(1));
    node->runAction(tagged(1));
    other->runAction(tagged(1));
    node->runAction(ve::DelayTime::create(1));  // untagged
    EXPECT_EQ(node->getNumberOfRunningActions(), 5u);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(1), 3u);
    EXPECT_EQ(node->getActionByTag(1), first);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // An untagged action is running, yet looking for INVALID_TAG finds nothing, so that value
    // cannot be used to reach untagged actions.
    EXPECT_EQ(node->getActionByTag(ve::Action::INVALID_TAG), nullptr);

    node->stopActionByTag(1);  // the first one only
    // Lookup goes in the order in which the actions were started: with the first gone, the next
    // one of tag 1 is the third action, not the fourth.
    EXPECT_EQ(node->getActionByTag(1), third);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(1), 2u);
    node->stopActionByTag(ve::Action::INVALID_TAG);  // names no action
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    node->stopAllActionsByTag(1);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(1), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(other->getNumberOfRunningActionsByTag(1), 1u);
    // Two are left on this node, the one with tag 2 and the delay, plus the one on the other node,
    // which the stops by tag did not touch.
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 3u);
}

// An instant action counts from runAction until the first step, so Show is the one gone after one
// frame. The move ends at frame 30, which is 1 + 29, and the endless rotation remains.
TEST_F(ActionManagerTest, FinishedActionsAreNoLongerCounted) {
    ve::Node* node = onStage();
    node->runAction(ve::MoveBy::create(0.5f, Vec2(1, 0)));
    node->runAction(ve::RepeatForever::create(ve::RotateBy::create(0.1f, 1)));
    node->runAction(ve::Show::create());
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    step(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, RetainsActionAndNodeWhileRunning) {
    ve::Node* node = ve::Node::create();
    node->retain();
    auto* action = ve::DelayTime::create(0.5f);
    action->retain();
    // Read after the test's own retain, so the two checks below measure exactly what runAction
    // adds.
    const unsigned nodeRefs = node->getReferenceCount(), actionRefs = action->getReferenceCount();
    node->runAction(action);
    EXPECT_EQ(node->getReferenceCount(), nodeRefs + 1);
    EXPECT_EQ(action->getReferenceCount(), actionRefs + 1);
    scene->addChild(node);
    step(30);  // the release pool drops the creation references meanwhile
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The creation reference and the manager's are both gone, which leaves the one taken by this
    // test.
    EXPECT_EQ(action->getReferenceCount(), 1u);
    EXPECT_EQ(node->getReferenceCount(), 2u);  // the scene and this test
    action->release();
    node->release();
}

// Unlike a removal without cleanup, this one drops the actions for good: adding the node again
// does not bring them back. The 60 frames are enough for both the move and the hiding at 0.1 s to
// show if they had survived.
TEST_F(ActionManagerTest, NodeRemovedWithCleanupLosesItsActions) {
    ve::Node* node = onStage();
    // The removal gives up the parent's reference and the cleanup that of the actions, so the test
    // holds its own until the node is back in the scene.
    node->retain();
    node->runAction(ve::MoveBy::create(1, Vec2(60, 0)));
    node->runAction(ve::Sequence::create({ve::DelayTime::create(0.1f), ve::Hide::create()}));
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    scene->addChild(node);
    step(60);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(node->isVisible());
    node->release();
}

TEST_F(ActionManagerTest, StoppingInsideACallbackIsSafe) {
    // One row of the table: build sets up nodes and actions on a fresh scene, and the journal they
    // leave after two seconds is compared as a whole.
    struct Case {
        std::string name;
        // Builds the nodes and their actions; the calls note into the journal.
        std::function<void(std::vector<std::string>&)> build;
        // Entries whose text starts with "not" belong to calls that must not be reached, so they
        // appear in no expected journal.
        std::vector<std::string> expected;
    };
    // The call keeps a reference to the journal, so it must not run after the loop pass that owns
    // that journal. The count of 0 at the end of a pass checks that no action is left to do so.
    auto note = [](std::vector<std::string>& j, const std::string& what) {
        return ve::CallFunc::create([&j, what] { j.push_back(what); });
    };
    const std::vector<Case> cases = {
        {"a call stops every action of its own node",
         [this, note](std::vector<std::string>& j) {
             ve::Node* n = onStage();
             // All three calls are instant and fall in the same frame, so the sequence has to
             // notice its own removal between one call and the next, not just at the next frame.
             n->runAction(ve::Sequence::create(
                 {note(j, "a"), ve::CallFunc::create([n] { n->stopAllActions(); }), note(j, "not after stop")}));
             n->runAction(ve::Sequence::create({ve::DelayTime::create(0.1f), note(j, "not the sibling")}));
         },
         {"a"}},
        {"a call stops the action that runs it, by tag",
         [this, note](std::vector<std::string>& j) {
             ve::Node* n = onStage();
             // The tag goes on the outer repeat, which is the action the node knows. Stopping it
             // must end the inner sequence at once and start no second lap.
             n->runAction(ve::RepeatForever::create(ve::Sequence::create(
                              {ve::DelayTime::create(0.1f), note(j, "lap"),
                               ve::CallFunc::create([n] { n->stopActionByTag(3); }), note(j, "not after stop")})))
                 ->setTag(3);
         },
         {"lap"}},
        {"a call stops an action later in the same frame",
         [this, note](std::vector<std::string>& j) {
             ve::Node* n = onStage();
             // Built before the sequence that stops it, so the lambda can capture the pointer, but
             // run after it, so its turn comes second. Both delays end in the same frame, and the
             // stop falls between the two turns.
             ve::Action* later = ve::Sequence::create({ve::DelayTime::create(0.5f), note(j, "not the later one")});
             n->runAction(ve::Sequence::create({ve::DelayTime::create(0.5f), note(j, "first"),
                                                ve::CallFunc::create([n, later] { n->stopAction(later); })}));
             n->runAction(later);
         },
         {"first"}},
        {"a call stops the actions of another node",
         [this, note](std::vector<std::string>& j) {
             ve::Node* a = onStage("a");
             ve::Node* b = onStage("b");
             // The other node gets one action before and one after the action that stops them, so
             // the result does not hang on the order of starting. The stop comes at 0.5 s, ahead
             // of both notes at 0.6 s.
             b->runAction(ve::Sequence::create({ve::DelayTime::create(0.6f), note(j, "not b")}));
             a->runAction(ve::Sequence::create({ve::DelayTime::create(0.5f), ve::CallFunc::create([b] { b->stopAllActions(); })}));
             b->runAction(ve::Sequence::create({ve::DelayTime::create(0.6f), note(j, "not b either")}));
         },
         {}},
        {"a node removes itself with cleanup halfway through a sequence",
         [this, note](std::vector<std::string>& j) {
             ve::Node* n = onStage();
             n->runAction(ve::Sequence::create({ve::DelayTime::create(0.2f), note(j, "before"), ve::RemoveSelf::create(),
                                                note(j, "not after removal")}));
             // Not due until 0.5 s, well after the removal at 0.2 s, so it shows that the cleanup
             // reaches the other actions of the node too.
             n->runAction(ve::Sequence::create({ve::DelayTime::create(0.5f), note(j, "not the sibling")}));
         },
         {"before"}},
        {"a call removes its node from the tree and everything else",
         [this, note](std::vector<std::string>& j) {
             ve::Node* parent = onStage("parent");
             ve::Node* n = ve::Node::create();
             parent->addChild(n);
             n->runAction(ve::Sequence::create({ve::DelayTime::create(0.2f), ve::CallFunc::create([parent] {
                                                    parent->removeFromParentAndCleanup(true);
                                                    // The removal of the parent has already cleaned up
                                                    // the sequence that is making this call. Emptying
                                                    // the whole manager comes on top of that, still
                                                    // inside the same callback.
                                                    ve::Director::getInstance()->getActionManager()->removeAllActions();
                                                }),
                                                note(j, "not after")}));
         },
         {}},
    };
    for (const Case& c : cases) {
        // Run again for each case, so that nodes and actions of the case before do not count in
        // this one.
        SetUp();
        std::vector<std::string> journal;
        c.build(journal);
        // Two seconds, well past the longest delay in the table, 0.6 s, so a call that should have
        // been stopped has had time to show up.
        step(120);
        EXPECT_EQ(journal, c.expected) << c.name;
        EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u) << c.name;
    }
}

// A node that may not leave the tree inside its own update (a finished particle system) asks for its
// removal: it stays through the updates of that frame and leaves in the same frame's action step, counted
// as one of its actions until then; a node off stage keeps waiting, as its actions do.
TEST_F(ActionManagerTest, RemovalAskedForInsideAnUpdateComesInThatFramesActionStep) {
    // The RefPtr keeps the node valid for the checks made after it has left the scene.
    ve::RefPtr<ve::Node> node(onStage("leaving"));
    bool stillThereAfterAsking = false;
    node->scheduleOnce(
        [&](float) {
            manager()->addRemovalOf(node.get(), true);
            // Both halves matter: the node is still in the scene right after the request, and the
            // request itself is the one action counted.
            stillThereAfterAsking = node->getParent() == scene && node->getNumberOfRunningActions() == 1;
        },
        0, "leave");
    // A single frame covers both parts, the update that asks and the action step that removes.
    step(1);
    EXPECT_TRUE(stillThereAfterAsking);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    ve::RefPtr<ve::Node> holder(ve::Node::create());
    ve::RefPtr<ve::Node> child(ve::Node::create());
    holder->addChild(child.get());
    // The child has a parent but is not on stage, so the request waits through three frames and is
    // carried out in the first frame after the holder enters the scene.
    manager()->addRemovalOf(child.get(), true);
    step(3);
    EXPECT_EQ(child->getParent(), holder.get());
    scene->addChild(holder.get());
    step(1);
    EXPECT_EQ(child->getParent(), nullptr);
}

// The delay ends in frame 30 and the call starts the move there. The position is still 0 and the
// one action counted is the new move, which then has its full 30 frames to reach 30.
TEST_F(ActionManagerTest, ActionStartedInsideAStepBeginsNextFrame) {
    ve::Node* node = onStage();
    node->runAction(ve::Sequence::create({ve::DelayTime::create(0.5f), ve::CallFunc::create([node] {
                                              node->runAction(ve::MoveBy::create(0.5f, Vec2(30, 0)));
                                          })}));
    step(30);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(30);
    EXPECT_EQ(node->getPositionX(), 30);
}

// The second call must not enter the action again: there is one entry, and the move ends at 60
// rather than at double that.
TEST_F(ActionManagerTest, RunningTheSameActionTwiceKeepsOneCopy) {
    ve::Node* node = onStage();
    auto* move = ve::MoveBy::create(1, Vec2(60, 0));
    node->runAction(move);
    node->runAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(60);
    EXPECT_EQ(node->getPositionX(), 60);
}

} // namespace
