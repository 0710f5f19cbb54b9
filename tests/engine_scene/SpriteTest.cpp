// Sprites: loading by name, the quad they draw (corners, texture coordinates, flips, rotated and
// trimmed frames, colour), and replacing what they show.
#include <cmath>

#include "EngineTest.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace {

using ve::Rect;
using ve::Size;
using ve::Sprite;
using ve::Vec2;

// Makes sprites from pictures, texture areas and frames, lets them draw into a recording renderer
// and examines the recorded quad. Corners are listed bottom-left, bottom-right, top-left,
// top-right; texture coordinates have v = 0 at the picture's top edge, so an unflipped bottom-left
// corner has (0, 1). The pictures are written to the asset folder before a sprite asks for them,
// because a failed name is remembered until the textures are purged. The tolerance is small
// because texture coordinates run from 0 to 1.
constexpr float kTolerance = 1e-4f;

class SpriteTest : public EngineTest {
protected:
    // The one quad a sprite draws when visited at the window origin.
    ve::RecordingRenderer::Draw drawOf(Sprite* sprite, std::uint8_t opacity = 255,
                                       ve::Color3B color = ve::Color3B::WHITE) {
        ve::RecordingRenderer renderer;
        sprite->visit(renderer, ve::AffineTransform::IDENTITY, opacity, color);
        // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
        // The next line therefore hands back an empty draw instead of indexing an empty list.
        EXPECT_EQ(renderer.draws().size(), 1u);
        return renderer.draws().empty() ? ve::RecordingRenderer::Draw{} : renderer.draws()[0];
    }
    // Taking the arrays by reference to exactly four elements lets callers pass braced lists and
    // rejects longer ones at compile time. Positions and texture coordinates share the corner
    // order. The fatal size check leaves this helper only, not the calling test.
    static void expectCorners(const ve::RecordingRenderer::Draw& d, const Vec2 (&positions)[4], const Vec2 (&uvs)[4]) {
        ASSERT_EQ(d.vertices.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(d.vertices[i].position.x, positions[i].x, kTolerance);
            EXPECT_NEAR(d.vertices[i].position.y, positions[i].y, kTolerance);
            EXPECT_NEAR(d.vertices[i].uv.x, uvs[i].x, kTolerance);
            EXPECT_NEAR(d.vertices[i].uv.y, uvs[i].y, kTolerance);
        }
    }
};

TEST_F(SpriteTest, FromAPictureFile) {
    writePicture("box.png", 40, 20);
    Sprite* s = Sprite::create("box.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getPictureName(), "box.png");
    // Compares the texture pointers: a second sprite of the same name must share the first one's
    // texture, not load another.
    EXPECT_EQ(Sprite::create("box.png")->getTexture(), s->getTexture());  // cached by name
    EXPECT_TRUE(_logs.empty());
}

TEST_F(SpriteTest, AMissingOrBrokenPictureGivesNoSpriteAndOneLogLinePerName) {
    writeAsset("broken.png", "not a picture");
    EXPECT_EQ(Sprite::create("nothere.png"), nullptr);
    EXPECT_EQ(Sprite::create("nothere.png"), nullptr);
    EXPECT_EQ(Sprite::create("broken.png"), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    // Asking twice for nothere.png logs once, because the failure is remembered by name; the
    // unreadable file adds the second line.
    ASSERT_EQ(_logs.size(), 2u);
    EXPECT_NE(_logs[0].find("nothere.png"), std::string::npos);
    EXPECT_NE(_logs[1].find("broken.png"), std::string::npos);

    ve::TextureCache::getInstance().removeAllTextures();  // a purge forgets earlier failures
    EXPECT_EQ(Sprite::create("nothere.png"), nullptr);
    // After the purge the same missing name is tried again and logs again.
    EXPECT_EQ(_logs.size(), 3u);
}

TEST_F(SpriteTest, QuadFollowsTheNodeTransformAndFlips) {
    writePicture("box.png", 40, 20);
    struct Case {
        bool flipX, flipY;
        Vec2 uvs[4];
    };
    // A flip exchanges texture coordinates and leaves the corners alone: flipping x swaps u
    // between left and right, flipping y swaps v between bottom and top.
    const Case cases[] = {
        {false, false, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
        {true, false, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
        {false, true, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {true, true, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create("box.png");
        s->setPosition(100, 50);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        auto d = drawOf(s);
        // The 40 × 20 picture is centred on (100, 50), so it covers x from 80 to 120 and y from 40
        // to 60 whatever the flips.
        expectCorners(d, {{80, 40}, {120, 40}, {80, 60}, {120, 60}}, c.uvs);
        EXPECT_EQ(d.texture, s->getTexture());
    }
    // Turned a quarter clockwise: the bottom-left corner moves to the top-left.
    Sprite* turned = Sprite::create("box.png");
    turned->setRotation(90);
    // The bottom-left corner (-20, -10) turns to (-10, 20). Texture coordinates stay with their
    // corners, so they equal the unturned ones.
    expectCorners(drawOf(turned), {{-10, 20}, {-10, -20}, {10, 20}, {10, -20}},
                  {{0, 1}, {1, 1}, {0, 0}, {1, 0}});
}

TEST_F(SpriteTest, VertexColourIsTheDisplayedColourAndOpacity) {
    writePicture("box.png", 4, 4);
    Sprite* s = Sprite::create("box.png");
    s->setColor(ve::Color3B(255, 128, 0));
    s->setOpacity(128);
    // The opacity and colour passed here play the part of what a parent would hand down.
    auto d = drawOf(s, 128, ve::Color3B(128, 255, 255));
    // Red is 255 × 128 / 255 = 128, green 128 × 255 / 255 = 128, blue 0 and alpha 128 × 128 / 255
    // = 64. The colour is not scaled by alpha, which fits the non-premultiplied blend expected
    // below.
    for (const auto& v : d.vertices) EXPECT_EQ(v.color, ve::Color4B(128, 128, 0, 64));
    EXPECT_EQ(d.blend, ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);

    s->setBlendFunc(ve::BlendFunc::ADDITIVE);
    EXPECT_EQ(drawOf(s).blend, ve::BlendFunc::ADDITIVE);
}

TEST_F(SpriteTest, RectOfATextureAndRotatedFrames) {
    writePicture("sheet.png", 100, 50);
    ve::Texture2D* sheet = ve::TextureCache::getInstance().addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);

    // The rectangle counts from the top of the 100 × 50 texture: u runs from 10/100 to 30/100 and
    // v from 5/50 to 15/50. The lower corners therefore get v = 0.3.
    Sprite* part = Sprite::createWithTexture(sheet, Rect(10, 5, 20, 10));
    EXPECT_EQ(part->getContentSize(), Size(20, 10));
    // Puts the bottom-left corner at the origin, so the expected corners can be read straight from
    // the size.
    part->setAnchorPoint(Vec2(0, 0));
    expectCorners(drawOf(part), {{0, 0}, {20, 0}, {0, 10}, {20, 10}},
                  {{0.1f, 0.3f}, {0.3f, 0.3f}, {0.1f, 0.1f}, {0.3f, 0.1f}});

    // Shown 20 × 10, stored turned clockwise as 10 wide and 20 high at (10, 5).
    ve::SpriteFrame* frame =
        ve::SpriteFrame::createWithTexture(sheet, Rect(10, 5, 20, 10), true, Vec2::ZERO, Size(20, 10));
    Sprite* turned = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(turned->getContentSize(), Size(20, 10));
    EXPECT_TRUE(turned->isTextureRectRotated());
    turned->setAnchorPoint(Vec2(0, 0));
    // The stored area covers u from 0.1 to 0.2 and v from 5/50 to 25/50. Going right along the
    // shown picture means going down the stored one, so the bottom edge keeps u = 0.1 while v goes
    // from 0.1 to 0.5.
    expectCorners(drawOf(turned), {{0, 0}, {20, 0}, {0, 10}, {20, 10}},
                  {{0.1f, 0.1f}, {0.1f, 0.5f}, {0.2f, 0.1f}, {0.2f, 0.5f}});
    // The flip applies to the picture as shown. Its x axis lies along v in the stored area, so
    // here v is exchanged, not u.
    turned->setFlippedX(true);
    expectCorners(drawOf(turned), {{0, 0}, {20, 0}, {0, 10}, {20, 10}},
                  {{0.1f, 0.5f}, {0.1f, 0.1f}, {0.2f, 0.5f}, {0.2f, 0.1f}});
}

TEST_F(SpriteTest, TrimmedFrameKeepsTheUntrimmedBox) {
    writePicture("sheet.png", 100, 50);
    ve::Texture2D* sheet = ve::TextureCache::getInstance().addImage("sheet.png");
    // An 8 × 6 picture inside a 20 × 10 box, 2 points right and 1 up of centre.
    ve::SpriteFrame* frame =
        ve::SpriteFrame::createWithTexture(sheet, Rect(0, 0, 8, 6), false, Vec2(2, 1), Size(20, 10));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    s->setAnchorPoint(Vec2(0, 0));
    auto d = drawOf(s);
    // The box centre (10, 5) plus the offset (2, 1) puts the picture's centre at (12, 6). Half of
    // 8 × 6 on each side gives x from 8 to 16 and y from 3 to 9.
    EXPECT_NEAR(d.bounds().getMinX(), 8, kTolerance);
    EXPECT_NEAR(d.bounds().getMinY(), 3, kTolerance);
    EXPECT_NEAR(d.bounds().getMaxX(), 16, kTolerance);
    EXPECT_NEAR(d.bounds().getMaxY(), 9, kTolerance);
}

TEST_F(SpriteTest, TextureAndFrameCanBeReplaced) {
    writePicture("small.png", 10, 10);
    writePicture("wide.png", 30, 12);
    Sprite* s = Sprite::create("small.png");
    s->setTexture("wide.png");
    // The size follows the new picture instead of staying at that of the old one.
    EXPECT_EQ(s->getContentSize(), Size(30, 12));
    EXPECT_EQ(s->getPictureName(), "wide.png");
    s->setTexture("missing.png");  // left as it was
    EXPECT_EQ(s->getPictureName(), "wide.png");

    ve::SpriteFrame* named = ve::SpriteFrame::createWithTexture(s->getTexture(), Rect(0, 0, 5, 6));
    // The frame has to be in the cache under this name before the sprite can be switched to it by
    // name.
    ve::SpriteFrameCache::getInstance().addSpriteFrame(named, "part.png");
    s->setSpriteFrame("part.png");
    EXPECT_EQ(s->getContentSize(), Size(5, 6));
    EXPECT_EQ(s->getPictureName(), "part.png");
    EXPECT_TRUE(s->isFrameDisplayed(named));

    // What the sprite shows now, as a frame, brings the same picture back.
    ve::SpriteFrame* shown = s->getSpriteFrame();
    // Switches back to a whole picture, so the restoring step below has something to undo.
    s->setTexture("small.png");
    EXPECT_FALSE(s->isFrameDisplayed(shown));
    s->setSpriteFrame(shown);
    // The name comes back together with the area, so the frame taken from the sprite must carry
    // both.
    EXPECT_EQ(s->getPictureName(), "part.png");
    EXPECT_EQ(s->getContentSize(), Size(5, 6));
}

TEST_F(SpriteTest, AnEmptySpriteDrawsNothing) {
    Sprite* s = Sprite::create();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getPictureName(), "");
    // Uses its own renderer because drawOf() expects exactly one quad, and here there must be
    // none.
    ve::RecordingRenderer renderer;
    s->visit(renderer, ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
    EXPECT_TRUE(renderer.draws().empty());
}

} // namespace
