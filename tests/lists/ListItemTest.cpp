// Strip items: their children and sizes for each mix of overlay, top picture and stand, what each kind
// of item forwards to its room, and who holds the items while a strip shows them and after it goes.
#include "ListTestSupport.h"

namespace lists_test {
namespace {

class ItemTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        for (const char* file : {"over.png", "top.png", "base.png", "getfree.png", "get_free.png"}) pictureFile(file);
    }

    ve::RefPtr<GameListIconMediator> item(const std::string& name, const std::string& overlay, const std::string& top,
                                          const std::string& base) {
        GameListIconMediator* made = GameListIconMediator::initSprite(4, picture(name, 80, 60), overlay, top, base);
        ve::RefPtr<GameListIconMediator> kept(made);
        made->release();  // the extra reference initSprite takes for a strip
        return kept;
    }
};

TEST_F(ItemTest, ContentSizeFollowsTheMixOfOverlayTopAndStand) {
    // Picture 80 x 60. Player's pictures are scaled 0.25 ("privateMake") or 0.3 ("privateMake1") and
    // their stand hangs 20 or 40 lower.
    struct Case {
        const char* name;
        const char* overlay;
        const char* top;
        const char* base;
        ve::Size size;
    };
    const Case cases[] = {
        {"hat", "", "", "", {80, 90}},
        {"hat", "over.png", "", "", {40, 90}},
        {"hat", "getfree.png", "", "", {40, 90}},
        {"hat", "", "top.png", "", {40, 90}},
        {"hat", "over.png", "top.png", "", {40, 90}},
        {"hat", "", "", "base.png", {80, 90}},
        {"hat", "over.png", "", "base.png", {80, 90}},
        {"hat", "over.png", "top.png", "base.png", {80, 90}},
        {"privateMake2", "", "", "", {80, 45}},
        {"privateMake2", "over.png", "", "", {10, 45}},
        {"privateMake2", "", "", "base.png", {80, 65}},
        {"privateMake1", "", "", "", {80, 48}},
        {"privateMake1", "", "top.png", "", {12, 48}},
        {"privateMake1", "", "top.png", "base.png", {80, 88}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " [" << c.overlay << "|" << c.top << "|" << c.base << "]");
        auto made = item(c.name, c.overlay, c.top, c.base);
        EXPECT_NEAR(made->getContentSize().width, c.size.width, 1e-3);
        EXPECT_NEAR(made->getContentSize().height, c.size.height, 1e-3);
        EXPECT_EQ(made->getFileName(), c.name);
        EXPECT_EQ(made->getnum(), 4);
    }
}

TEST_F(ItemTest, ChildrenAreLayeredAndPlacedAroundTheItemsOrigin) {
    auto made = item("zhuangshitu3", "over.png", "top.png", "base.png");
    ve::Sprite* picture = made->getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getLocalZOrder(), 3);
    EXPECT_EQ(picture->getPosition(), ve::Vec2(0, 10)) << "decorations sit 10 higher";
    EXPECT_EQ(picture->getParent(), made.get());
    auto* overlay = made->getChildByTag(121);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getName(), "over.png");
    EXPECT_EQ(overlay->getLocalZOrder(), 3);
    EXPECT_EQ(overlay->getPosition(), ve::Vec2(0, 5));
    EXPECT_EQ(made->getActivePicture(), overlay);
    ve::Node* top = made->getChildByName("top.png");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getLocalZOrder(), 2);
    EXPECT_EQ(top->getAnchorPoint(), ve::Vec2(0.5f, 1.0f));
    EXPECT_EQ(top->getPosition(), ve::Vec2(0, 30));
    ve::Node* stand = made->getChildByName("base.png");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->getLocalZOrder(), 1);
    EXPECT_EQ(stand->getPosition(), ve::Vec2(0, -30));
    EXPECT_EQ(made->getAnchorPoint(), ve::Vec2(0.5f, 0.5f));

    // The reward lock lies on the picture above everything; the picture stays the active one.
    auto locked = item("hat", "getfree.png", "", "");
    ve::Node* lock = locked->getChildByTag(1221);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getLocalZOrder(), 4);
    EXPECT_EQ(lock->getPosition(), locked->getPicture()->getPosition());
    EXPECT_EQ(locked->getActivePicture(), locked->getPicture());
    EXPECT_TRUE(locked->hasLock());

    // Every overlay, lock or not, is listed for the room with one reference.
    auto& overlays = GameData::getInstance()->listLockVector;
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays.at(0), overlay);
    EXPECT_EQ(overlays.at(1), lock);
    step(1);
    EXPECT_EQ(lock->getReferenceCount(), 2u) << "the item's and the list's";
}

TEST_F(ItemTest, ItemsForwardTheStripsEventsByTheirOverlay) {
    // Each item is tapped, then pulled out and let go, in a pull-out strip.
    struct Case {
        const char* overlay;
        const char* story;
        bool activeIsOverlay;
    };
    const Case cases[] = {
        {"", "began0 click0 began0 pull0 move0 end0 click0", false},
        {"over.png", "began0 click0 began0 pull0 move0 end0 click0", true},
        {"getfree.png", "click0 click0", false},  // locked: only the taps reach the room
        {"get_free.png", "click0 pull0 move0 end0 click0", true},  // an inert marker takes no touch-began
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay);
        room->calls.clear();
        ListMediator* strip = horizontalStrip(true, 3, {c.overlay});
        GameListIconMediator* first = itemOf(strip, 0);
        ve::Sprite* active = first->getActivePicture();
        EXPECT_EQ(active == first->getPicture(), !c.activeIsOverlay);
        down(cellCentre(0));
        up(cellCentre(0));
        down(cellCentre(0));
        move(cellCentre(0) + ve::Vec2(0, 40));
        move(cellCentre(0) + ve::Vec2(0, 80));
        up(cellCentre(0) + ve::Vec2(0, 80));
        EXPECT_EQ(room->story(), c.story);
        for (const auto& call : room->calls) {
            // The tap names the picture; the other hooks the active picture.
            EXPECT_EQ(call.sprite, call.hook == "click" ? first->getPicture() : active) << call.hook;
        }
        const bool locked = std::string(c.overlay) == "getfree.png";
        EXPECT_EQ(active->isVisible(), locked) << "a pulled picture is hidden, a locked one never moves";
        if (!locked && std::string(c.overlay) != "get_free.png") {
            EXPECT_EQ(active->getLocalZOrder(), 1119);
        }
        strip->removeFromParent();
        step(1);
    }
}

TEST_F(ItemTest, ATapThatUnlocksAnItemLeavesItsPictureAsItWas) {
    // The room takes the lock away in answer to the tap. The picture was never pressed (a locked item
    // takes no touch-began), so there is no pressed look to give back.
    ListMediator* strip = horizontalStrip(true, 3, {"getfree.png"});
    GameListIconMediator* first = itemOf(strip, 0);
    room->afterHook = [first](const std::string& hook) {
        if (hook == "click") first->removeChildByTag(1221);
    };
    down(cellCentre(0));
    up(cellCentre(0));
    room->afterHook = nullptr;
    step(15);
    EXPECT_EQ(room->story(), "click0");
    EXPECT_FALSE(first->hasLock());
    EXPECT_FLOAT_EQ(first->getPicture()->getScale(), 1.0f);
}

TEST_F(ItemTest, AnItemWithoutAPictureIgnoresEveryEvent) {
    GameListIconMediator* empty = GameListIconMediator::initSprite(0, nullptr, "", "", "");
    empty->setparentNode(room.get());
    GameData::getInstance()->listIconVector.pushBack(empty);
    std::vector<ListIconMediator*> items = makeItems(3, 80, 60);
    items[0] = empty;
    makeStrip(items, false, ve::Size(400, 150), true);
    down(cellCentre(0));
    move(cellCentre(0) + ve::Vec2(0, 40));
    up(cellCentre(0) + ve::Vec2(0, 40));
    EXPECT_EQ(room->story(), "");
    EXPECT_EQ(empty->getPicture(), nullptr);
    // The item made in makeItems for slot 0 was never handed to the strip: give its reference back.
    GameData::getInstance()->listIconVector.at(1)->release();
}

TEST_F(ItemTest, TheStripHoldsItsItemsUntilItLeavesTheStage) {
    // 8 items of 100 in a 400 strip: cells 0..3 shown, 4..7 not. Held by: the strip (the reference
    // initSprite took), the shared icon list, and a shown item's cell.
    std::vector<ListIconMediator*> items = makeItems(8, 80, 60);
    ListMediator* strip = makeStrip(items, false, ve::Size(400, 150), false);
    ve::RefPtr<ListMediator> keep(strip);
    EXPECT_EQ(items[0]->getReferenceCount(), 3u);
    EXPECT_EQ(items[7]->getReferenceCount(), 2u);

    strip->removeFromParent();
    EXPECT_EQ(items[7]->getReferenceCount(), 1u);
    // Placed and taken off again, the strip gives up nothing twice.
    scene->addChild(strip);
    strip->removeFromParent();
    EXPECT_EQ(items[7]->getReferenceCount(), 1u);
    keep = nullptr;
    step(1);
    for (ListIconMediator* item : items) EXPECT_EQ(item->getReferenceCount(), 1u) << "the shared list's only";

    // A strip that never reached the stage still gives its items up.
    std::vector<ListIconMediator*> spare = makeItems(2, 80, 60);
    ListMediator::create()->setListView(spare, true, ve::Size(150, 400), false);
    step(1);
    for (ListIconMediator* item : spare) EXPECT_EQ(item->getReferenceCount(), 1u);
}

} // namespace
} // namespace lists_test
