// The mediator base: one listener bound to the virtual handlers, swallowing as configured.
#include "MediatorTestSupport.h"

#include "engine/input/EventListener.h"

namespace mediator_test {
namespace {

// Counts the three touch callbacks and claims any touch by returning true from onTouchBegan. That
// claim is what lets the later move and end reach it, so the counters read 1, 1, 1 after a single
// down, move and up.
class ClaimingMediator : public GameMediator {
public:
    VE_CREATE_FUNC(ClaimingMediator)
    int began = 0, moved = 0, ended = 0;
    bool onTouchBegan(ve::Touch*, ve::Event*) override { return ++began, true; }
    void onTouchMoved(ve::Touch*, ve::Event*) override { ++moved; }
    void onTouchEnded(ve::Touch*, ve::Event*) override { ++ended; }
};

class GameMediatorTest : public MediatorTest {
protected:
    // A layer behind the mediators that counts the touches reaching it.
    void addBackLayer() {
        // Local z order -1 puts this layer behind mediators that enter at the default order, and
        // scene graph priority offers a touch to the front node first.
        back = ve::Layer::create();
        scene->addChild(back, -1);
        auto* listener = ve::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](ve::Touch*, ve::Event*) { return ++behind, true; };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, back);
    }
    ve::Layer* back = nullptr;
    int behind = 0;
};

TEST_F(GameMediatorTest, BaseClaimsNothing) {
    addBackLayer();
    GameMediator* base = GameMediator::create();
    // Swallowing is on here, and yet the touch gets through below. The flag matters just for a
    // claimed touch, and the base callback does not claim.
    EXPECT_TRUE(base->getSwallowTouches());
    enter(base);
    down(10, 10);
    up(10, 10);
    EXPECT_EQ(behind, 1);
}

TEST_F(GameMediatorTest, SwallowFlagDecidesWhetherClaimedTouchesGoOnBehind) {
    struct Case {
        bool swallow;
        int behind;
    };
    // With swallowing on, the claimed touch stops at the front (behind stays 0). With it off, the
    // back layer hears the same touch (behind becomes 1). The front counters are the same in both
    // rounds.
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        addBackLayer();
        behind = 0;
        ClaimingMediator* front = ClaimingMediator::create();
        front->setSwallowTouches(c.swallow);
        enter(front);
        down(10, 10);
        move(20, 20);
        up(20, 20);
        EXPECT_EQ(front->began, 1) << c.swallow;
        EXPECT_EQ(front->moved, 1) << c.swallow;
        EXPECT_EQ(front->ended, 1) << c.swallow;
        EXPECT_EQ(behind, c.behind) << c.swallow;
        front->removeFromParent();
        // addBackLayer() overwrites back in the next round, so this layer has to go now. Left on
        // stage, its listener would raise the shared counter too.
        back->removeFromParent();
    }
}

TEST_F(GameMediatorTest, PlacedOnStageTwiceStillHearsEachTouchOnce) {
    ClaimingMediator* front = ClaimingMediator::create();
    // The extra reference keeps the mediator alive while it has no parent. It is given back at the
    // end, when the scene holds the node again.
    front->retain();
    enter(front);
    // Removal without cleanup is the case at risk of leaving a listener behind. A second entry
    // that added another one would make began 2 for a single touch.
    front->removeFromParentAndCleanup(false);
    enter(front);
    down(10, 10);
    EXPECT_EQ(front->began, 1);
    up(10, 10);
    front->release();
}

} // namespace
} // namespace mediator_test
