// Sprite copies: what a copy takes over from the original and its children, whole texture against
// sheet frame, and the children that are left out.
#include "MediatorTestSupport.h"

#include "engine/scene/SpriteFrame.h"

namespace mediator_test {
namespace {

// Offers two kinds of original: framed() shows a rectangle of a shared sheet, while the inherited
// sprite() shows a whole picture. The copy functions differ in which size they give back for the
// first kind.
class CopiesTest : public MediatorTest {
protected:
    // A 100 x 50 sheet; frames are rectangles of it.
    ve::Texture2D* sheet() {
        // The picture has to be registered under this name before the cache is asked for it on the
        // next line.
        picture("sheet.png", 100, 50);
        return ve::TextureCache::getInstance().addImage("sheet.png");
    }
    // The content size comes from the rectangle, not from the sheet: Rect(0, 0, 30, 20) gives a 30
    // x 20 sprite. That difference is what the size checks rely on.
    ve::Sprite* framed(const std::string& name, const ve::Rect& rect) {
        ve::Sprite* s = ve::Sprite::createWithSpriteFrame(ve::SpriteFrame::createWithTexture(sheet(), rect));
        s->setName(name);
        return s;
    }
};

TEST_F(CopiesTest, CloneSpriteTakesTheLookNotThePlacement) {
    ve::Sprite* tool = framed("tool", ve::Rect(0, 0, 30, 20));
    // The properties set from here on differ from a fresh sprite's values, so each check below can
    // tell a copied value from one left at its default.
    tool->setPosition(300, 400);
    tool->setScale(2);
    tool->setRotation(30);
    tool->setFlippedX(true);
    tool->setAnchorPoint(ve::Vec2(0.2f, 0.7f));
    tool->setTag(9);
    tool->setColor(ve::Color3B(10, 20, 30));

    ve::Sprite* copy = GameOther::cloneSprite(tool);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getContentSize(), ve::Size(100, 50));  // the whole sheet, not the frame
    EXPECT_EQ(copy->getName(), "tool");
    EXPECT_EQ(copy->getRotation(), 30);
    EXPECT_TRUE(copy->isFlippedX());
    EXPECT_FALSE(copy->isFlippedY());
    EXPECT_EQ(copy->getAnchorPoint(), ve::Vec2(0.2f, 0.7f));
    // Position, scale, colour and tag stay behind: 300, 400 becomes zero and scale 2 becomes 1. A
    // caller has to place and size the copy itself.
    EXPECT_EQ(copy->getPosition(), ve::Vec2::ZERO);
    EXPECT_EQ(copy->getScale(), 1);
    EXPECT_EQ(copy->getColor(), ve::Color3B::WHITE);
    // This pins down that tag 9 is not taken over, without fixing which value a fresh node has.
    EXPECT_NE(copy->getTag(), 9);
    // A null original yields null, so callers have to check the result before using it.
    EXPECT_EQ(GameOther::cloneSprite(nullptr), nullptr);
}

TEST_F(CopiesTest, CloneSpriteCopiesShownChildrenOnly) {
    ve::Sprite* tool = sprite("tool", 0, 0);
    ve::Sprite* shown = sprite("shown", 5, 6, 10, 10);
    shown->setTag(3);
    shown->setRotation(15);
    shown->setScale(0.5f);
    shown->setColor(ve::Color3B(1, 2, 3));
    // A grandchild under a shown child, there to prove that copying stops at the first level.
    shown->addChild(sprite("deeper", 0, 0));
    ve::Sprite* hidden = sprite("hidden", 0, 0);
    hidden->setVisible(false);
    // The hidden child goes in first, so finding "shown" at index 0 of the copy proves that the
    // hidden one was skipped and left no gap.
    tool->addChild(hidden);
    tool->addChild(shown);

    ve::Sprite* copy = GameOther::cloneSprite(tool);
    // ASSERT rather than EXPECT, because the next line reads element 0 and would run past an empty
    // list.
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    ve::Node* child = copy->getChildren()[0];
    EXPECT_EQ(child->getName(), "shown");
    // Children are treated differently from the sprite itself: tag, position, scale and colour are
    // kept here, though the copied parent loses its own.
    EXPECT_EQ(child->getTag(), 3);
    EXPECT_EQ(child->getPosition(), ve::Vec2(5, 6));
    EXPECT_EQ(child->getRotation(), 15);
    EXPECT_EQ(child->getScale(), 0.5f);
    EXPECT_EQ(child->getColor(), ve::Color3B(1, 2, 3));
    EXPECT_EQ(child->getChildrenCount(), 0u);  // one level only
}

TEST_F(CopiesTest, CloneSpriteFrameMarksFramesAndSkipsHiddenBranches) {
    ve::Sprite* tool = framed("tool", ve::Rect(0, 0, 30, 20));
    ve::Sprite* framedChild = framed("framedChild", ve::Rect(40, 0, 10, 12));
    // The text differs on purpose from the "frame" expected on the copy, which shows that the copy
    // gets a fixed mark instead of the source's own text.
    framedChild->setUserDataText("a frame part");
    ve::Sprite* plainChild = sprite("plainChild", 0, 0, 16, 16);
    ve::Sprite* grandchild = sprite("grandchild", 1, 2, 8, 8);
    grandchild->setFlippedX(true);
    plainChild->addChild(grandchild);
    ve::Sprite* hiddenChild = sprite("hiddenChild", 0, 0);
    hiddenChild->setVisible(false);
    // Sits under a hidden parent. It must vanish with that branch and not be moved up, which would
    // make the child count 3 instead of 2.
    hiddenChild->addChild(sprite("lostGrandchild", 0, 0));
    tool->addChild(framedChild);
    tool->addChild(plainChild);
    tool->addChild(hiddenChild);

    ve::Sprite* copy = GameOther::cloneSpriteFrame(tool);
    ASSERT_NE(copy, nullptr);
    // The frame's 30 x 20 survives, where cloneSprite gives the whole 100 x 50 sheet for the same
    // kind of original.
    EXPECT_EQ(copy->getContentSize(), ve::Size(30, 20));
    EXPECT_EQ(copy->getUserDataText(), "frame");
    // Three children went in and two come out, the hidden one being left out.
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    ve::Sprite* framedCopy = dynamic_cast<ve::Sprite*>(copy->getChildByName("framedChild"));
    ASSERT_NE(framedCopy, nullptr);
    EXPECT_EQ(framedCopy->getContentSize(), ve::Size(10, 12));
    EXPECT_EQ(framedCopy->getUserDataText(), "frame");
    ve::Node* plainCopy = copy->getChildByName("plainChild");
    ASSERT_NE(plainCopy, nullptr);
    // A child showing a whole picture gets no mark, so the text tells the two kinds of copy apart.
    EXPECT_EQ(plainCopy->getUserDataText(), "");
    // This copy reaches the second level, unlike cloneSprite, and the grandchild keeps its flip
    // and its position in its parent.
    auto* grandCopy = dynamic_cast<ve::Sprite*>(plainCopy->getChildByName("grandchild"));
    ASSERT_NE(grandCopy, nullptr);
    EXPECT_TRUE(grandCopy->isFlippedX());
    EXPECT_EQ(grandCopy->getPosition(), ve::Vec2(1, 2));
    EXPECT_EQ(copy->getChildByName("hiddenChild"), nullptr);
}

} // namespace
} // namespace mediator_test
