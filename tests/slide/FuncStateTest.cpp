// The step-state base holds its members and does nothing at the moments a room calls it.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "game/mediator/FuncState.h"

namespace {

TEST(FuncStateTest, TheBaseHoldsItsMembersAndItsMomentsChangeNothing) {
    ve::Director::getInstance()->reset();
    ve::RefPtr<FuncState> state(FuncState::create());
    ve::RefPtr<ve::Node> scene(ve::Node::create());
    EXPECT_EQ(state->getStep(), 0);
    EXPECT_EQ(state->getIndex(), 0);
    EXPECT_EQ(state->getCsbNode(), nullptr);
    EXPECT_TRUE(state->getStepVector().empty());

    state->setStep(3);
    state->setIndex(1);
    state->setCsbNode(scene.get());
    state->setStepVector({2, 4, 4});
    std::vector<int> copy = state->getStepVector();
    copy.push_back(9);  // a copy: the state's own list is untouched
    state->show();
    state->nextStep();
    state->stateStart(3);
    state->stateEnd(3);
    state->over();
    EXPECT_EQ(state->getStep(), 3);
    EXPECT_EQ(state->getIndex(), 1);
    EXPECT_EQ(state->getCsbNode(), scene.get());
    EXPECT_EQ(state->getStepVector(), (std::vector<int>{2, 4, 4}));
    ve::Director::getInstance()->reset();
}

} // namespace
