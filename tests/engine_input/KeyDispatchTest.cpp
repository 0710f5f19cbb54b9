// Key dispatch: every running listener in priority order, the back key's code, and stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// Sends key presses and releases through the director's event dispatcher and compares the
// resulting calls, in order, with an expected journal. Before each test the director is reset and
// given a new running scene. listen() hangs a keyboard listener on a node, and its callbacks
// append lines to the shared journal. They run inside dispatchKey(), so a test adds its listeners
// first, dispatches, and can read the journal straight afterwards.
class KeyDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ve::Director::getInstance()->reset();
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { ve::Director::getInstance()->reset(); }

    ve::EventDispatcher* dispatcher() { return ve::Director::getInstance()->getEventDispatcher(); }

    ve::EventListenerKeyboard* listen(ve::Node* n, const std::string& name) {
        auto* l = ve::EventListenerKeyboard::create();
        // The callback copies name because it runs after listen() has returned, when the caller's
        // string may be gone.
        l->onKeyPressed = [this, name](ve::KeyCode code, ve::Event*) {
            journal.push_back(name + " pressed " + std::to_string(int(code)));
        };
        l->onKeyReleased = [this, name](ve::KeyCode code, ve::Event*) {
            journal.push_back(name + " released " + std::to_string(int(code)));
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return l;
    }

    ve::Scene* scene = nullptr;
    std::vector<std::string> journal;
};

TEST_F(KeyDispatchTest, BackKeyReachesEveryRunningListenerFrontFirst) {
    ve::Node* back = ve::Node::create();
    scene->addChild(back, 0);
    ve::Node* front = ve::Node::create();
    scene->addChild(front, 5);
    ve::Node* offStage = ve::Node::create();
    // This node has no parent to hold it, so the test keeps a reference of its own until the
    // release() at the end.
    offStage->retain();
    listen(back, "back");
    listen(front, "front");
    listen(offStage, "off stage");
    auto* fixed = ve::EventListenerKeyboard::create();
    fixed->onKeyPressed = [this](ve::KeyCode, ve::Event*) { journal.push_back("fixed pressed"); };
    dispatcher()->addEventListenerWithFixedPriority(fixed, 1);

    dispatcher()->dispatchKey(ve::KeyCode::KEY_BACK, true);
    dispatcher()->dispatchKey(ve::KeyCode::KEY_BACK, false);
    // Front (z 5) comes before back (z 0), and the fixed listener follows both. It has no release
    // callback, so the second dispatch adds two lines, not three.
    EXPECT_EQ(journal, (std::vector<std::string>{"front pressed 6", "back pressed 6", "fixed pressed", "front released 6",
                                                 "back released 6"}));
    offStage->release();
}

TEST_F(KeyDispatchTest, StopPropagationAndRemovalDuringTheDispatch) {
    ve::Node* back = ve::Node::create();
    scene->addChild(back);
    ve::Node* front = ve::Node::create();
    scene->addChild(front);
    auto* backListener = listen(back, "back");
    auto* frontListener = listen(front, "front");
    frontListener->onKeyPressed = [&](ve::KeyCode, ve::Event* e) {
        journal.push_back("front pressed");
        // The first press leaves one line in the journal, so the event is stopped before back's
        // turn. On the second there are two lines, so back is removed instead, again before its
        // turn.
        if (journal.size() == 1) {
            e->stopPropagation();
        } else {
            dispatcher()->removeEventListener(backListener);
        }
    };
    dispatcher()->dispatchKey(ve::KeyCode::KEY_BACK, true);
    dispatcher()->dispatchKey(ve::KeyCode::KEY_BACK, true);
    dispatcher()->dispatchKey(ve::KeyCode::KEY_MENU, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"front pressed", "front pressed", "front pressed"}));
}

} // namespace
