// A frame's clear is left out only when its first draw writes every pixel opaquely: whatever else the
// first draw is, the pixels it leaves show the clear colour and never the frame before.
#include "RenderFixture.h"
#include "engine/render/SdlRenderer.h"

using namespace rt;
using ve::Color4B;

namespace {

ve::TexturedVertex corner(float x, float y, float u, float v, Color4B c) { return {ve::Vec2(x, y), ve::Vec2(u, v), c}; }

void quad(ve::SdlRenderer& r, const ve::Texture2D* texture, ve::Rect rect, Color4B c, float degrees = 0) {
    ve::TexturedVertex corners[4] = {corner(rect.getMinX(), rect.getMinY(), 0, 1, c),
                                     corner(rect.getMaxX(), rect.getMinY(), 1, 1, c),
                                     corner(rect.getMinX(), rect.getMaxY(), 0, 0, c),
                                     corner(rect.getMaxX(), rect.getMaxY(), 1, 0, c)};
    if (degrees != 0) {
        const float a = degrees * 3.14159265f / 180, cx = rect.getMidX(), cy = rect.getMidY();
        for (auto& v : corners) {
            const float x = v.position.x - cx, y = v.position.y - cy;
            v.position = ve::Vec2(cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a));
        }
    }
    r.drawQuad(texture, corners, ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

using FrameClearTest = RenderTest;

TEST_F(FrameClearTest, PixelsTheFirstDrawLeavesShowTheClearNotTheFrameBefore) {
    auto opaque = solidTexture(4, 4, GREEN);
    auto holed = makeTexture(4, 4, [](int x, int y) { return x == 1 && y == 1 ? CLEAR : GREEN; });
    struct Case {
        const char* name;
        const ve::Texture2D* texture;
        ve::Rect rect;
        Color4B colour;
        float degrees;
        int x, y;  // a pixel (top row 0) the draw leaves as it was
    };
    const Case cases[] = {
        {"a transparent texel", holed.get(), ve::Rect(0, 0, 8, 8), WHITE, 0, 2, 2},
        {"half-transparent colour", opaque.get(), ve::Rect(0, 0, 8, 8), Color4B(255, 255, 255, 128), 0, 4, 4},
        {"one column short", opaque.get(), ve::Rect(0, 0, 7, 8), WHITE, 0, 7, 3},
        {"turned, its bounds past every edge", opaque.get(), ve::Rect(-0.5f, -0.5f, 9, 9), WHITE, 45, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ve::OffscreenTarget target(8, 8);
        ve::SdlRenderer& r = *target.getRenderer();
        target.begin(BLACK);
        quad(r, nullptr, ve::Rect(0, 0, 8, 8), RED);
        target.end(false);
        target.begin(BLUE);
        quad(r, c.texture, c.rect, c.colour, c.degrees);
        target.end(false);
        const Color4B left = read(target).at(c.x, c.y);
        EXPECT_NE(show(left), show(RED)) << "the frame before shows through";
        if (c.colour.a == 255) {
            EXPECT_EQ(show(left), show(BLUE));
        }
    }

    // Covered opaquely: the picture is exactly the draw's, and a frame that draws nothing is the clear.
    ve::OffscreenTarget target(8, 8);
    ve::SdlRenderer& r = *target.getRenderer();
    target.begin(BLUE);
    quad(r, opaque.get(), ve::Rect(0, 0, 8, 8), WHITE);
    quad(r, nullptr, ve::Rect(0, 0, 2, 2), RED);
    target.end(false);
    Pixels p = read(target);
    EXPECT_EQ(show(p.at(5, 2)), show(GREEN));
    EXPECT_EQ(show(p.atPoint(1, 1)), show(RED));
    target.begin(BLUE);
    target.end(false);
    EXPECT_EQ(show(read(target).at(5, 2)), show(BLUE));
}

} // namespace
