// Reference counting: what "one reference", "handed to the pool" and "a child holds a reference" mean.
#include <functional>

#include "EngineTest.h"
#include "engine/core/Create.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Node.h"

namespace {

// Counts its own destruction; may run a hook from its destructor.
class Probe : public ve::Node {
public:
    // The counter is written from the destructor, so it must outlive the probe. The caller gets no
    // reference of its own, only the one the pool will release.
    static Probe* create(int* destroyed) {
        auto* p = ve::createAutoreleased<Probe>();
        p->_destroyed = destroyed;
        return p;
    }
    ~Probe() override {
        // The count goes up before the hook runs, so a hook already sees this destruction
        // included.
        if (_destroyed) ++*_destroyed;
        if (onDestroy) onDestroy();
    }
    std::function<void()> onDestroy;

private:
    int* _destroyed = nullptr;
};

using RefTest = EngineTest;

TEST_F(RefTest, CreatedObjectLivesUntilTheFrameEndsUnlessRetained) {
    int destroyed = 0;
    Probe* dropped = Probe::create(&destroyed);
    Probe* kept = Probe::create(&destroyed);
    EXPECT_EQ(dropped->getReferenceCount(), 1u);
    EXPECT_TRUE(ve::ReleasePool::getInstance().contains(dropped));
    // The count is now the creation reference plus this one. The frame's drain takes the first
    // away, which leaves kept at 1 and destroys dropped.
    kept->retain();
    EXPECT_EQ(kept->getReferenceCount(), 2u);

    step();
    EXPECT_EQ(destroyed, 1);  // only the unretained one
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(ve::ReleasePool::getInstance().contains(kept));
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RefTest, EachAutoreleaseQueuesOneRelease) {
    int destroyed = 0;
    Probe* p = Probe::create(&destroyed);
    p->retain();
    p->retain();
    // The count is 3, and the pool now owes two releases, one from creation and one from this
    // call. The drain leaves 1.
    p->autorelease();
    step();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_EQ(destroyed, 0);
    p->release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefTest, ObjectsQueuedWhileDrainingWaitForTheNextDrain) {
    int destroyed = 0;
    Probe* first = Probe::create(&destroyed);
    // Makes a new probe while the pool is draining. It has no hook of its own, so the chain ends
    // with it.
    first->onDestroy = [&] { Probe::create(&destroyed); };
    ve::ReleasePool::getInstance().clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ve::ReleasePool::getInstance().size(), 1u);
    ve::ReleasePool::getInstance().clear();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RefTest, ChildrenHoldAReferenceUntilRemoved) {
    int destroyed = 0;
    ve::Node* parent = ve::Node::create();
    // Without this reference the step below would destroy the parent, and the child with it.
    parent->retain();
    Probe* child = Probe::create(&destroyed);
    parent->addChild(child);
    // One reference belongs to the pool and one to the parent. After the drain the parent's is the
    // last, so removal destroys the child at once.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    step();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(child->getReferenceCount(), 1u);

    child->removeFromParent();
    EXPECT_EQ(destroyed, 1);
    parent->release();
}

TEST_F(RefTest, ReleasingAParentReleasesItsWholeSubtree) {
    int destroyed = 0;
    ve::Node* root = ve::Node::create();
    root->retain();
    Probe* child = Probe::create(&destroyed);
    root->addChild(child);
    child->addChild(Probe::create(&destroyed));
    step();
    EXPECT_EQ(destroyed, 0);
    // Root drops the child, which in turn drops its own child, so both probes are counted.
    root->release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RefTest, RefVectorAndRefPtrEachHoldOneReference) {
    int destroyed = 0;
    Probe* p = Probe::create(&destroyed);
    {
        ve::RefVector<Probe> list;
        list.pushBack(p);
        list.pushBack(p);
        ve::RefPtr<Probe> ptr(p);
        // One from creation, two from the list, which holds the same object twice, and one from
        // the pointer. The drain leaves 3, and erasing a single occurrence leaves 2 for the list
        // and the pointer to drop at the end of the block.
        EXPECT_EQ(p->getReferenceCount(), 4u);
        step();
        EXPECT_EQ(destroyed, 0);
        list.eraseObject(p);
        EXPECT_EQ(p->getReferenceCount(), 2u);
    }
    EXPECT_EQ(destroyed, 1);
}

// The count goes 1, 2, 1, and clearing the pool brings it to 0, which starts the destructor and
// its hook.
TEST_F(RefTest, ReleaseAtCountZeroIsAProgrammingError) {
    // A release from the object's own destructor finds the count at 0. Debug builds stop there; without
    // assertions it is skipped instead of deleting the object a second time.
    EXPECT_DEBUG_DEATH(
        {
            int destroyed = 0;
            Probe* p = Probe::create(&destroyed);
            p->retain();
            p->onDestroy = [p] { p->release(); };
            p->release();
            ve::ReleasePool::getInstance().clear();
        },
        "release at reference count 0");
}

} // namespace
