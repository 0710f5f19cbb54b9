// The director's frame: when scene changes take effect, the order of one step, stopping, and reset.
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Create.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace {

using ve::Director;
using ve::Scene;

// Steps the director by hand and checks when things happen by reading a journal that scenes,
// timers and actions write to. JournalScene adds a line on entering, leaving, cleanup and
// destruction, so one vector comparison proves both the events and their order. Scenes and nodes
// are created autoreleased, so their lifetime hangs on who else holds them and on the pool that is
// drained at the end of a step. The later tests follow actions, timers and touch listeners as a
// node is paused, leaves the stage or comes back.
class JournalScene : public Scene {
public:
    // Scenes have to be made here, since the other methods write through the journal pointer
    // without a null check. The result is autoreleased, so the caller owns no reference.
    static JournalScene* make(const std::string& name, std::vector<std::string>* journal) {
        auto* s = ve::createAutoreleased<JournalScene>();
        s->setName(name);
        s->_journal = journal;
        return s;
    }
    // Runs whenever the last reference goes, so the journal must outlive the scene. The name is
    // still readable because the base class is destroyed afterwards.
    ~JournalScene() override { _journal->push_back(getName() + " destroyed"); }
    void onEnter() override {
        // The base class does its work first, so a journal line means that the stage is complete,
        // not that it has begun.
        Scene::onEnter();
        _journal->push_back(getName() + " enter");
    }
    void onExit() override {
        Scene::onExit();
        _journal->push_back(getName() + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        _journal->push_back(getName() + " cleanup");
    }

private:
    std::vector<std::string>* _journal = nullptr;
};

class DirectorTest : public EngineTest {
protected:
    Director* director() { return Director::getInstance(); }
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, RunWithSceneEntersAtOnceAndReportsTheChange) {
    std::vector<Scene*> reported;
    director()->setSceneChangedCallback([&](Scene* s) { reported.push_back(s); });
    JournalScene* first = JournalScene::make("first", &journal);
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);
    // No step has been taken: the first scene does not wait for a frame as a replacement does.
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(reported, std::vector<Scene*>{first});
    EXPECT_EQ(journal, std::vector<std::string>{"first enter"});
}

TEST_F(DirectorTest, ReplacementWaitsForTheNextStep) {
    // Names are kept instead of pointers because the old scene is destroyed before the comparison.
    std::vector<std::string> reported;
    director()->setSceneChangedCallback([&](Scene* s) { reported.push_back(s->getName()); });
    director()->runWithScene(JournalScene::make("old", &journal));
    // This step drains the pool, so the director is left as the only holder of the old scene.
    // Without it "old destroyed" would come at the end of the next step and not during the change.
    step();
    JournalScene* next = JournalScene::make("new", &journal);
    // Scheduled while the scene is off stage, so the timer has to wait until the scene enters.
    next->schedule([&](float) { journal.push_back("new timer"); }, "tick");
    director()->replaceScene(next);
    EXPECT_EQ(director()->getRunningScene()->getName(), "old");
    EXPECT_FALSE(next->isRunning());

    step();
    EXPECT_EQ(director()->getRunningScene(), next);
    // The old scene is gone completely before the new one enters, so the two never overlap. The
    // new timer fires in the same step, which shows that the change comes before the timers.
    EXPECT_EQ(journal, (std::vector<std::string>{"old enter", "old exit", "old cleanup", "old destroyed",
                                                 "new enter", "new timer"}));
    EXPECT_EQ(reported, (std::vector<std::string>{"old", "new"}));
}

TEST_F(DirectorTest, TheLastReplacementInAFrameWins) {
    director()->runWithScene(JournalScene::make("a", &journal));
    // As above, this leaves the director as the only holder of "a", so it is destroyed during the
    // change.
    step();
    director()->replaceScene(JournalScene::make("b", &journal));
    director()->replaceScene(JournalScene::make("c", &journal));
    step();
    EXPECT_EQ(director()->getRunningScene()->getName(), "c");
    // "b" never ran; it goes with the release pool at the end of the step.
    EXPECT_EQ(journal, (std::vector<std::string>{"a enter", "a exit", "a cleanup", "a destroyed", "c enter",
                                                 "b destroyed"}));
}

TEST_F(DirectorTest, OneStepRunsTimersThenActionsThenDrawsThenDrainsThePool) {
    writePicture("dot.png", 2, 2);
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    ve::Sprite* dot = ve::Sprite::create("dot.png");
    scene->addChild(dot);
    ve::RecordingRenderer renderer;
    director()->setRenderer(&renderer);

    // The timer moves the sprite, the action reads where it is; drawing sees both done.
    scene->schedule([&](float) {
        journal.push_back("timer");
        dot->setPosition(30, 40);
        // Nobody takes this node, so only the pool holds it. It makes sure that something is added
        // in the middle of the step and must be gone at its end.
        ve::Node::create();  // dropped by the end of the step
    }, "move");
    // The cast to int makes the text "30" instead of "30.000000". Reading 30 here proves that the
    // timer ran first, since the sprite starts at 0.
    dot->runAction(ve::CallFunc::create([&] { journal.push_back("action at " + std::to_string(int(dot->getPositionX()))); }));
    // The scene, the sprite and the action were all created since the last drain, so the pool
    // cannot be empty and the zero below means something.
    std::size_t poolBefore = ve::ReleasePool::getInstance().size();
    EXPECT_GT(poolBefore, 0u);

    step(0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"timer", "action at 30"}));
    ASSERT_EQ(renderer.draws().size(), 1u);
    // The sprite is anchored at its centre, so the middle of what was drawn equals its position.
    EXPECT_NEAR(renderer.draws()[0].bounds().getMidX(), 30, 1e-4);
    EXPECT_EQ(ve::ReleasePool::getInstance().size(), 0u);
    // 0.25 has an exact binary form, so no rounding enters the total.
    EXPECT_DOUBLE_EQ(director()->getTotalTime(), 0.25);
    EXPECT_EQ(director()->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, AStoppedDirectorDoesNothingInAStep) {
    director()->runWithScene(JournalScene::make("old", &journal));
    // The bare pointer stays valid while the director is stopped, because the pending replacement
    // is not carried out.
    Scene* running = director()->getRunningScene();
    int ticks = 0;
    running->schedule([&](float) { ++ticks; }, "tick");
    director()->replaceScene(JournalScene::make("new", &journal));
    // Gives the pool something to hold, to show that a stopped step does not drain it either.
    ve::Node::create();

    director()->stopAnimation();
    step();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director()->getRunningScene(), running);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_GT(ve::ReleasePool::getInstance().size(), 0u);

    director()->startAnimation();
    // The replacement asked for earlier was held, not lost: the first step after starting carries
    // it out.
    step();
    EXPECT_EQ(director()->getRunningScene()->getName(), "new");
    EXPECT_EQ(director()->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, ActionsStartedOffStageWaitForTheStage) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    // The pool gives up its reference at the end of the first step, and the node has no parent
    // yet, so this pointer is what keeps it alive.
    ve::RefPtr<ve::Node> node(ve::Node::create());
    node->runAction(ve::MoveBy::create(1, ve::Vec2(60, 0)));
    step(0.5f);
    EXPECT_EQ(node->getPositionX(), 0);  // not on stage yet
    scene->addChild(node.get());
    // Half of the one-second move by 60 gives 30. The half second spent off stage does not count,
    // or the move would already be finished.
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // Leaving without cleanup keeps the action in place but frozen, so the next step leaves the
    // node at 30 and the action is still counted.
    node->removeFromParentAndCleanup(false);  // paused, kept
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node.get());
    // The plain removal also cleans up, which discards the action instead of pausing it. Use the
    // other form for a node that will return.
    node->removeFromParent();  // cleaned up
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(DirectorTest, WindowSizeComesFromTheView) {
    EXPECT_EQ(director()->getWinSize(), ve::Size(768, 1024));
    director()->setView(ve::View::createWithSize("game", ve::Size(720, 1280)));
    EXPECT_EQ(director()->getWinSize(), ve::Size(720, 1280));
    // A new scene takes its size from the view in force when it is created.
    EXPECT_EQ(Scene::create()->getContentSize(), ve::Size(720, 1280));
}

TEST_F(DirectorTest, ResetDropsSceneCachesAndPool) {
    writePicture("dot.png", 2, 2);
    director()->runWithScene(JournalScene::make("only", &journal));
    ASSERT_NE(ve::TextureCache::getInstance().addImage("dot.png"), nullptr);
    // addImage is called again with the same name, and the texture cache is then the shared source
    // for the frame.
    ve::SpriteFrameCache::getInstance().addSpriteFrame(
        ve::SpriteFrame::createWithTexture(ve::TextureCache::getInstance().addImage("dot.png"), ve::Rect(0, 0, 1, 1)),
        "one.png");
    // Installed after the scene has started, so any "callback" line in the journal could come only
    // from the reset or from later.
    director()->setSceneChangedCallback([&](Scene*) { journal.push_back("callback"); });

    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(ve::TextureCache::getInstance().count(), 0u);
    EXPECT_EQ(ve::ReleasePool::getInstance().size(), 0u);
    // The reset takes the scene through its full exit and destruction but does not report a scene
    // change.
    EXPECT_EQ(journal, (std::vector<std::string>{"only enter", "only exit", "only cleanup", "only destroyed"}));
    director()->runWithScene(Scene::create());  // the old callback is gone
    // Still four lines: a plain Scene writes nothing, so a fifth could come only from a callback
    // that had survived the reset.
    EXPECT_EQ(journal.size(), 4u);
}

} // namespace

namespace {

TEST_F(DirectorTest, PauseHoldsOneNodesActionsTimersAndTouches) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    ve::Node* node = ve::Node::create();
    node->setContentSize(ve::Size(100, 100));
    scene->addChild(node);
    int ticks = 0, touches = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(ve::MoveBy::create(10, ve::Vec2(600, 0)));
    auto* listener = ve::EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true, which claims it.
    listener->onTouchBegan = [&](ve::Touch*, ve::Event*) { return ++touches, true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // Every touch is begun and ended under the same id, so none is left open to affect the next
    // one. The listener does not look at the position, so it does not matter that the node moves
    // away from (5, 5).
    auto touch = [&] {
        director()->getEventDispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::BEGAN, 1, ve::Vec2(5, 5));
        director()->getEventDispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::ENDED, 1, ve::Vec2(5, 5));
    };

    step(1);
    touch();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(touches, 1);
    // A move of 600 over 10 seconds makes 60 per second.
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);

    // One call holds the timer, the action and the listener together, while the rest of the scene
    // goes on.
    node->pause();
    step(1);
    touch();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(touches, 1);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);

    node->resume();
    step(1);
    touch();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(touches, 2);
    // The move continues from 60 to 120. The second spent paused is not caught up, which would
    // have given 180.
    EXPECT_NEAR(node->getPositionX(), 120, 1e-3);
}

TEST_F(DirectorTest, LeavingTheStageHoldsListenersAndCleanupDropsThem) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    // Keeps the node alive while it is out of the scene, so it can be added again.
    ve::RefPtr<ve::Node> node(ve::Node::create());
    scene->addChild(node.get());
    int touches = 0;
    auto* listener = ve::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](ve::Touch*, ve::Event*) { return ++touches, true; };
    ve::EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node.get());
    auto touch = [&] {
        dispatcher->dispatchTouch(ve::EventDispatcher::TouchPhase::BEGAN, 1, ve::Vec2(5, 5));
        dispatcher->dispatchTouch(ve::EventDispatcher::TouchPhase::ENDED, 1, ve::Vec2(5, 5));
    };

    // Without cleanup the listener stays registered but is not called, hence no touches and a
    // count of 1.
    node->removeFromParentAndCleanup(false);
    touch();
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(dispatcher->listenerCount(), 1u);
    // Coming back wakes the same listener; it does not have to be registered again.
    scene->addChild(node.get());
    touch();
    EXPECT_EQ(touches, 1);
    // Removal with cleanup unregisters the listener, so a node added again after this would need a
    // new one.
    node->removeFromParent();
    EXPECT_EQ(dispatcher->listenerCount(), 0u);
}

} // namespace
