// The node tree: drawing order, look-ups, removal, life on stage, and cascaded colour and opacity.
#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/core/Create.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using ve::Node;

// A node whose stage hooks and drawing can be watched and given extra work.
class Hooked : public Node {
public:
    // The name is set before any hook can run, because note() puts it in front of each entry.
    // Without a journal nothing is written, but drawn values and hooks still work.
    static Hooked* make(const std::string& name, std::vector<std::string>* journal = nullptr) {
        auto* n = ve::createAutoreleased<Hooked>();
        n->setName(name);
        n->journal = journal;
        return n;
    }
    void onEnter() override {
        // The base call comes first and enters the children, so a child's entry precedes its
        // parent's in the journal.
        Node::onEnter();
        note("enter");
        // Runs after the note, so whatever the hook causes is journalled behind this node's own
        // entry.
        if (enterHook) enterHook(this);
    }
    void onExit() override {
        // Children leave inside the base call, which again puts their entries ahead of this
        // node's.
        Node::onExit();
        note("exit");
        if (exitHook) exitHook(this);
    }
    void cleanup() override {
        Node::cleanup();
        note("cleanup");
    }
    // Sends nothing to the renderer. It keeps the opacity and colour that visit() worked out, so a
    // test can compare them with the displayed values.
    void draw(ve::Renderer&, const ve::AffineTransform&, std::uint8_t opacity, const ve::Color3B& color) override {
        note("draw");
        drawnOpacity = opacity;
        drawnColor = color;
    }
    void note(const std::string& what) {
        if (journal) journal->push_back(getName() + " " + what);
    }

    // Not owned; the list must outlive any node that may still write to it.
    std::vector<std::string>* journal = nullptr;
    // Empty hooks are skipped. The tests' lambdas capture locals by reference, so a hook must not
    // fire after its test body has ended.
    std::function<void(Hooked*)> enterHook, exitHook;
    std::uint8_t drawnOpacity = 0;
    ve::Color3B drawnColor;
};

// Gives the names in the order the parent stores its children, which is the drawing order these
// tests check.
std::vector<std::string> namesOf(const Node* parent) {
    std::vector<std::string> names;
    for (const Node* child : parent->getChildren()) names.push_back(child->getName());
    return names;
}

// Puts a scene on stage before each test, so that a node added under root enters at once, while a
// tree kept apart from root stays off stage.
class NodeTreeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(root);
    }
    // A plain pointer without a reference of its own; the tests rely on the director to keep the
    // running scene alive.
    ve::Scene* root = nullptr;
    // Shared by the nodes of a test, so the order of events between different nodes can be checked
    // too.
    std::vector<std::string> journal;
};

TEST_F(NodeTreeTest, ChildrenAreOrderedByZThenByArrival) {
    Node* parent = Node::create();
    // Sorted by z this gives b, e at -1, then a, c at 0, then d at 1; within one z the order of
    // adding decides.
    const std::pair<const char*, int> added[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}};
    for (auto& [name, z] : added) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
    }
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "e", "a", "c", "d"}));

    Node* a = parent->getChildByName("a");
    a->setLocalZOrder(0);  // unchanged z keeps its place
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
    a->setLocalZOrder(5);
    // The detour over 5 makes this a real change, so a is placed behind c, the other node at 0.
    // Setting 0 directly, as above, moved nothing.
    a->setLocalZOrder(0);  // back to 0, but now as the latest arrival
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "e", "c", "a", "d"}));
    // As the latest arrival at -1, d goes behind b and e, while c and a keep their order.
    parent->getChildByName("d")->setLocalZOrder(-1);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
}

TEST_F(NodeTreeTest, VisitDrawsNegativeZBeforeTheParentAndSkipsHiddenSubtrees) {
    Hooked* parent = Hooked::make("p", &journal);
    parent->addChild(Hooked::make("front", &journal), 1);
    // Added after "front" but drawn first: children below 0 come before the parent's own drawing,
    // those at 0 and above after it.
    parent->addChild(Hooked::make("back", &journal), -1);
    parent->addChild(Hooked::make("zero", &journal), 0);
    Hooked* hidden = Hooked::make("hidden", &journal);
    // This child is itself visible; it is missing from the journal because its parent is hidden.
    hidden->addChild(Hooked::make("inside", &journal));
    hidden->setVisible(false);
    parent->addChild(hidden, 2);

    ve::RecordingRenderer renderer;
    // visit() is called directly on a tree outside the scene, so drawing does not depend on the
    // node being on stage.
    parent->visit(renderer, ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
    EXPECT_EQ(journal, (std::vector<std::string>{"back draw", "p draw", "zero draw", "front draw"}));
}

TEST_F(NodeTreeTest, LookupsByTagAndNameSeeDirectChildrenOnly) {
    Node* parent = Node::create();
    Node* first = Node::create();
    first->setName("twin");
    Node* second = Node::create();
    second->setName("twin");
    second->setTag(7);
    Node* grandchild = Node::create();
    grandchild->setName("deep");
    grandchild->setTag(9);
    // The second twin is added first but with the higher z, which tells a search in drawing order
    // from one in order of adding.
    parent->addChild(second, 1);
    parent->addChild(first, 0);
    first->addChild(grandchild);

    EXPECT_EQ(parent->getChildByName("twin"), first);  // first in drawing order wins
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
    EXPECT_EQ(parent->findDescendantByName("deep"), grandchild);
    EXPECT_EQ(parent->findDescendantByName("nobody"), nullptr);
}

TEST_F(NodeTreeTest, RemovalByTagNameNodeAndAll) {
    Node* parent = Node::create();
    // Every node gets z 0, so the children stay in the order of the calls.
    auto add = [&](const char* name, int tag) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, 0, tag);
        return n;
    };
    add("a", 1);
    add("b", 2);
    Node* c = add("c", 3);
    add("d", 3);
    Node* stranger = Node::create();

    parent->removeChildByTag(3);  // the first with the tag only
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"a", "b", "d"}));
    parent->removeChildByName("a");
    parent->removeChild(stranger);  // not a child: nothing happens
    // No child has this tag, and the list is expected to stay as it is.
    parent->removeChildByTag(42);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "d"}));
    // The removed node can still be read because the release pool holds its creation reference
    // until the next drain, and no frame has run.
    EXPECT_EQ(c->getParent(), nullptr);
    parent->getChildByName("b")->removeFromParent();
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"d"}));
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTreeTest, AChildWithAParentIsNotAddedTwice) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // The refused second addChild accounts for the single log line; the child stays with its first
    // parent.
    EXPECT_EQ(_logs.size(), 1u);
}

TEST_F(NodeTreeTest, SubtreesEnterAndExitWithTheStage) {
    Hooked* group = Hooked::make("group", &journal);
    Hooked* leaf = Hooked::make("leaf", &journal);
    group->addChild(leaf);
    // Having a parent is not enough to run: the group itself is not on stage yet.
    EXPECT_FALSE(leaf->isRunning());

    root->addChild(group);
    EXPECT_TRUE(group->isRunning());
    EXPECT_TRUE(leaf->isRunning());
    // The whole subtree exits before any of it is cleaned up, and in both passes the leaf comes
    // before the group.
    group->removeFromParentAndCleanup(true);
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_EQ(journal, (std::vector<std::string>{"leaf enter", "group enter", "leaf exit", "group exit",
                                                 "leaf cleanup", "group cleanup"}));
}

TEST_F(NodeTreeTest, EnterAndExitHooksMayChangeTheTree) {
    Node* stage = Node::create();
    root->addChild(stage);

    // Entering: the first child removes the second and adds a new one; each node enters once.
    Node* holder = Node::create();
    Hooked* first = Hooked::make("first", &journal);
    Hooked* second = Hooked::make("second", &journal);
    holder->addChild(first);
    holder->addChild(second);
    // Fires while holder is still entering its children, so the list changes in the middle of that
    // walk.
    first->enterHook = [&](Hooked* self) {
        self->getParent()->removeChild(second);
        self->getParent()->addChild(Hooked::make("late", &journal));
    };
    stage->addChild(holder);
    // The second node was removed before its turn, so it is cleaned up without an enter or exit.
    // The late one enters once, although it was added during the walk. Holder is a plain Node and
    // leaves no entries.
    EXPECT_EQ(journal, (std::vector<std::string>{"first enter", "second cleanup", "late enter"}));
    EXPECT_EQ(namesOf(holder), (std::vector<std::string>{"first", "late"}));

    // Exiting: a node that removes itself and its sibling while its parent is being removed.
    journal.clear();
    // The cast is valid because the node named "late" was made by Hooked::make.
    Hooked* late = static_cast<Hooked*>(holder->getChildByName("late"));
    // Both children are taken out while holder's own removal is making them exit. Each must still
    // exit and be cleaned up exactly once.
    first->exitHook = [&](Hooked* self) {
        self->removeFromParent();
        late->removeFromParent();
    };
    holder->removeFromParent();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first exit", "first cleanup", "late exit", "late cleanup"}));
    EXPECT_FALSE(late->isRunning());

    // Removing everything while one child's exit removes another child.
    journal.clear();
    Node* box = Node::create();
    stage->addChild(box);
    Hooked* x = Hooked::make("x", &journal);
    Hooked* y = Hooked::make("y", &journal);
    box->addChild(x);
    box->addChild(y);
    // When x exits, y is pulled out of the list that removeAllChildren is working through. The
    // test then checks that the box is empty and y has stopped.
    x->exitHook = [&](Hooked*) { y->removeFromParent(); };
    box->removeAllChildren();
    EXPECT_EQ(box->getChildrenCount(), 0u);
    EXPECT_FALSE(y->isRunning());
}

TEST_F(NodeTreeTest, DisplayedColourAndOpacityMultiplyDownTheTree) {
    struct Case {
        std::uint8_t parentOpacity, childOpacity;
        ve::Color3B parentColor, childColor;
        bool cascade;
        std::uint8_t expectedOpacity;
        ve::Color3B expectedColor;
    };
    // Channels multiply as a × b / 255: 128 × 128 gives 64 and 128 × 200 gives 100. In the fourth
    // case red is 255 × 128 / 255 = 128, green 0 and blue 128. Without cascading the child's own
    // values stand.
    const Case cases[] = {
        {255, 255, {255, 255, 255}, {255, 255, 255}, true, 255, {255, 255, 255}},
        {128, 128, {255, 255, 255}, {255, 255, 255}, true, 64, {255, 255, 255}},
        {0, 255, {255, 255, 255}, {255, 255, 255}, true, 0, {255, 255, 255}},
        {128, 200, {255, 0, 128}, {128, 255, 255}, true, 100, {128, 0, 128}},
        {128, 200, {255, 0, 128}, {128, 255, 255}, false, 200, {128, 255, 255}},
    };
    for (const Case& c : cases) {
        // Left at its default colour and opacity, this outer level must not alter the results
        // below it.
        Hooked* grand = Hooked::make("grand");
        Hooked* parent = Hooked::make("parent");
        Hooked* child = Hooked::make("child");
        grand->addChild(parent);
        parent->addChild(child);
        parent->setOpacity(c.parentOpacity);
        parent->setColor(c.parentColor);
        // The switch sits on the parent and decides what it hands down to its children. It is set
        // after the parent's opacity and colour, so the displayed values must follow a later
        // change of it.
        parent->setCascadeOpacityEnabled(c.cascade);
        parent->setCascadeColorEnabled(c.cascade);
        child->setOpacity(c.childOpacity);
        child->setColor(c.childColor);

        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedOpacity);
        EXPECT_EQ(child->getDisplayedColor(), c.expectedColor);
        ve::RecordingRenderer renderer;
        // Full opacity and white are the neutral start values, so the drawn numbers have to match
        // the getters checked above.
        grand->visit(renderer, ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
        EXPECT_EQ(child->drawnOpacity, c.expectedOpacity);
        EXPECT_EQ(child->drawnColor, c.expectedColor);
        EXPECT_EQ(parent->drawnOpacity, c.parentOpacity);  // a node's own draw is never double-counted
    }
}

TEST_F(NodeTreeTest, UserDataStartsEmptyAndKeepsItsValues) {
    Node* n = Node::create();
    EXPECT_EQ(n->getUserDataText(), "");
    EXPECT_EQ(n->getUserDataInt(), 0);
    EXPECT_EQ(n->getTag(), Node::INVALID_TAG);
    // The text, integer and float are stored separately; setting one must leave the others alone,
    // which is why they are read back after all three are set.
    n->setUserDataText("frame");
    n->setUserDataInt(3);
    n->setUserDataFloat(0.5f);
    EXPECT_EQ(n->getUserDataText(), "frame");
    EXPECT_EQ(n->getUserDataInt(), 3);
    EXPECT_EQ(n->getUserDataFloat(), 0.5f);
}

TEST_F(NodeTreeTest, ClassNamesDropTheNamespace) {
    EXPECT_EQ(Node::create()->getClassName(), "Node");
    EXPECT_EQ(root->getClassName(), "Scene");
    // Hooked lives in an unnamed namespace, and that prefix must be dropped as well.
    EXPECT_EQ(Hooked::make("h")->getClassName(), "Hooked");
}

} // namespace
