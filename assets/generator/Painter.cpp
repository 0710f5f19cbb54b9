/*
 * Turns picture recipes into pixels. readPicture builds a recipe from JSON and refuses a shape
 * name the registry lacks; paint hands the recipe to paintShape, which works out a drawing box, an
 * outline width and the two colours, bundles them in a Ctx and calls the registered shape
 * function. Those functions write to the canvas and keep no state of their own, so what they paint
 * later covers what they painted earlier. Coordinates start at the top left and y grows downwards.
 * paint adds the label last, so it lies over the shape.
 */
#include "Painter.h"

#include "engine/render/PixelFont.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace gen {

namespace {

using ve::Color4B;
using namespace shapes;

// These three stay the same whatever colours a recipe asks for; a shape that uses them keeps that
// part unaffected by "color" and "accent".
const Color4B INK{60, 44, 52, 255};
const Color4B WHITE{255, 255, 255, 255};
const Color4B SKIN{250, 214, 186, 255};

// What a shape function gets to work with. It only refers to the canvas and the recipe, so it must
// not outlive the paint call it was made for. paintShape and drawSparkle fill it with a brace list
// by position: a field moved or inserted here must be moved there too, or the floats silently swap
// meaning.
struct Ctx {
    Canvas& c;
    const PictureRecipe& s;
    float x, y, w, h;  // the drawing box inside the picture's margin
    float o;           // outline width
    Color4B col, acc;
    float cx() const { return x + w * 0.5f; }
    float cy() const { return y + h * 0.5f; }
    // Most shapes are laid out with X and Y in fractions of the box, 0 being left or top and 1
    // right or bottom, so they stretch with the picture. Sizes that must not stretch, such as
    // radii of round dots, use m(), the shorter side.
    float X(float f) const { return x + w * f; }  // a fraction of the box
    float Y(float f) const { return y + h * f; }
    float m() const { return std::min(w, h); }
    void body(const Shape& sh, const Color4B& color) const { c.body(sh, color, o); }
    void body(const Shape& sh) const { c.body(sh, col, o); }
    void fill(const Shape& sh, const Color4B& color) const { c.fill(sh, color); }
    // Reads a number from the recipe's "with" object. A recipe without "with", or without this
    // key, gets the default; a key that holds text makes the JSON library throw, so the mistake
    // ends the run of this picture rather than drawing it oddly.
    float opt(const char* key, float def) const { return s.extra.is_object() ? s.extra.value(key, def) : def; }
};

// Since y grows downwards, a positive angle turns clockwise on screen: the point (0, -1), straight
// above the centre (0, 0), goes to (1, 0), on its right, at 90 degrees.
P2 rot(P2 p, P2 c, float deg) {
    const float a = deg * static_cast<float>(M_PI) / 180.f, cs = std::cos(a), sn = std::sin(a);
    return {c.x + (p.x - c.x) * cs - (p.y - c.y) * sn, c.y + (p.x - c.x) * sn + (p.y - c.y) * cs};
}

// Takes the points by value and turns that copy, so a braced list can be passed straight in and a
// caller's own list stays as it was.
std::vector<P2> rotAll(std::vector<P2> pts, P2 c, float deg) {
    for (P2& p : pts) p = rot(p, c, deg);
    return pts;
}

// Declared ahead because drawNecklace and drawEarring use these two before their definitions
// further down.
Shape drawDiamondShape(const struct Ctx& k);
Shape drop(const struct Ctx& k, float cx, float top, float r, float h);

// ---- plain shapes ----

void drawRect(const Ctx& k) { k.body(roundRect(k.x, k.y, k.w, k.h, k.o * 0.5f)); }
// The "radius" option is a fraction of the shorter side: a box of 100 by 50 gets corners of 11 by
// default, and 0.5 gives the same form as drawPill.
void drawRound(const Ctx& k) { k.body(roundRect(k.x, k.y, k.w, k.h, k.m() * k.opt("radius", 0.22f))); }
void drawCircle(const Ctx& k) { k.body(ellipse(k.cx(), k.cy(), k.w * 0.5f, k.h * 0.5f)); }
void drawPill(const Ctx& k) { k.body(roundRect(k.x, k.y, k.w, k.h, k.m() * 0.5f)); }
// Covers the whole canvas and not just the box inside the margin. Going 2 pixels past each side
// keeps the soft edge of the shape out of the picture, so the border pixels get the full colour.
void drawFill(const Ctx& k) { k.c.fill(roundRect(-2, -2, k.c.width() + 4.f, k.c.height() + 4.f, 0), k.col); }
// Leaves the canvas untouched; paint still adds the recipe's label afterwards.
void drawNone(const Ctx&) {}
void drawTriangle(const Ctx& k) { k.body(polygon({{k.cx(), k.y}, {k.x + k.w, k.y + k.h}, {k.x, k.y + k.h}})); }
void drawDiamond(const Ctx& k) {
    k.body(polygon({{k.cx(), k.y}, {k.x + k.w, k.cy()}, {k.cx(), k.y + k.h}, {k.x, k.cy()}}));
}
void drawStar(const Ctx& k) { k.body(star(k.cx(), k.cy() + k.h * 0.04f, k.m() * 0.5f, k.m() * 0.22f, 5)); }
void drawHeart(const Ctx& k) { k.body(heart(k.cx(), k.cy(), k.m())); }
void drawRingShape(const Ctx& k) {
    k.fill(ring(ellipse(k.cx(), k.cy(), k.w * 0.5f - k.o * 2, k.h * 0.5f - k.o * 2), k.o * 3.f), k.col);
}
// The round part has its lowest point on the bottom edge of the box, as its centre lies one radius
// above it. It is painted after the pointed part and so covers that part's lower end.
void drawDrop(const Ctx& k) {
    const float r = k.w * 0.45f;
    k.body(polygon({{k.cx(), k.y}, {k.cx() + r * 0.9f, k.y + k.h - r * 1.2f}, {k.cx(), k.y + k.h},
                    {k.cx() - r * 0.9f, k.y + k.h - r * 1.2f}}));
    k.body(circle(k.cx(), k.y + k.h - r, r));
}

// Soft round blob for particle textures: opaque centre, alpha falling to the edge.
void drawGlow(const Ctx& k) {
    // Twelve discs, the largest first, each with 22% of the colour's alpha: 255 gives 56. The rim
    // is covered by one disc and the centre by all twelve, which is what makes the fall-off.
    // Changing the number of discs changes how opaque the centre gets, not just how smooth it
    // looks.
    const float r = k.m() * 0.5f;
    for (int i = 12; i >= 1; --i) {
        Color4B c = k.col;
        c.a = static_cast<std::uint8_t>(std::min(255.f, k.col.a * 0.22f));
        k.fill(circle(k.cx(), k.cy(), r * i / 12.f), c);
    }
}
void drawSparkle(const Ctx& k) {
    // The glow gets a box of half the size with the same centre, so its radius is a quarter of the
    // shorter side while the star reaches half of it. The rays therefore stick out of the glow.
    drawGlow({k.c, k.s, k.x + k.w * 0.25f, k.y + k.h * 0.25f, k.w * 0.5f, k.h * 0.5f, k.o, k.col, k.acc});
    k.fill(star(k.cx(), k.cy(), k.m() * 0.5f, k.m() * 0.12f, 4), k.col);
}

// ---- scenery ----

// A room: wall with a soft pattern, a skirting board, a floor, and an optional window.
void drawBackdrop(const Ctx& k) {
    // Scenery is measured on the full canvas, as a margin around a background would show as a gap
    // at the screen's edge. The main colour paints the wall, the accent the floor.
    const int W = k.c.width(), H = k.c.height();
    const float floorTop = H * k.opt("floor", 0.7f);
    k.c.gradient(0, static_cast<int>(floorTop), shade(k.col, 1.18f), k.col);
    // Rows lie 80 pixels apart and every other one is shifted by 40: the row at 40 gives int(0.5)
    // % 2 = 0 and starts at x 20, the row at 120 gives 1 and starts at 60. The loop ends 20 pixels
    // above the floor, so that no dot touches it.
    for (float yy = 40; yy < floorTop - 20; yy += 80)
        for (float xx = (int(yy / 80) % 2) * 40.f + 20; xx < W; xx += 80)
            k.fill(circle(xx, yy, 7), shade(k.col, 1.3f));
    k.c.gradient(static_cast<int>(floorTop), H, shade(k.acc, 1.1f), shade(k.acc, 0.8f));
    // The board lines lean to the right as they go up, so they start as far left as -H; starting
    // at 0 would leave the upper left corner of the floor bare. With a height of 1000 and the
    // floor at 0.7, a line moves 240 pixels sideways.
    for (float xx = -H; xx < W; xx += 96)
        k.fill(capsule({xx, float(H)}, {xx + (H - floorTop) * 0.8f, floorTop}, 2), shade(k.acc, 0.85f));
    // Reaches from 16 pixels above the floor line to 4 below it and is painted after both
    // gradients, so it hides the seam between them.
    k.fill(roundRect(-4, floorTop - 16, W + 8.f, 20, 4), shade(k.acc, 0.7f));
    if (k.opt("window", 0.f) > 0) {
        // The window is 0.3 of the width, so a "windowX" above 0.7 pushes its right side out of
        // the picture.
        const float wx = W * k.opt("windowX", 0.62f), wy = H * 0.12f, ww = W * 0.3f, wh = H * 0.26f;
        k.c.body(roundRect(wx, wy, ww, wh, 10), Color4B(250, 244, 230, 255), 6);
        k.fill(roundRect(wx + 12, wy + 12, ww - 24, wh - 24, 6), Color4B(150, 206, 245, 255));
        // The two bars must come after the glass, which would otherwise cover them.
        k.fill(roundRect(wx + ww * 0.5f - 4, wy + 8, 8, wh - 16, 2), Color4B(250, 244, 230, 255));
        k.fill(roundRect(wx + 8, wy + wh * 0.5f - 4, ww - 16, 8, 2), Color4B(250, 244, 230, 255));
    }
}

// Outdoors: sky gradient, sun, clouds, rolling hills.
void drawLandscape(const Ctx& k) {
    const int W = k.c.width(), H = k.c.height();
    const float ground = H * k.opt("ground", 0.62f);
    // The sky goes on 40 pixels below the ground line so that there is no gap behind the curved
    // tops of the hills.
    k.c.gradient(0, static_cast<int>(ground) + 40, shade(k.col, 0.85f), shade(k.col, 1.25f));
    if (k.opt("sun", 1.f) > 0) k.fill(circle(W * 0.82f, H * 0.1f, W * 0.07f), Color4B(255, 226, 120, 255));
    for (int i = 0; i < 3; ++i) {
        const float cx = W * (0.18f + 0.3f * i), cy = H * (0.12f + 0.07f * (i % 2));
        // Three overlapping puffs make a cloud; the comparison counts as 1 for the middle one
        // only, which lifts it by 14 pixels.
        for (int j = -1; j <= 1; ++j) k.fill(circle(cx + j * W * 0.05f, cy - (j == 0) * 14.f, W * 0.05f), Color4B(255, 255, 255, 230));
    }
    // The hills' centres lie below the ground line but their radii are larger than that distance:
    // this one peaks at 0.2 - 0.25 = 0.05 of the height above the line. Shrinking the radii below
    // the offsets would sink the hills and uncover the end of the sky.
    k.fill(ellipse(W * 0.25f, ground + H * 0.2f, W * 0.7f, H * 0.25f), shade(k.acc, 1.12f));
    k.fill(ellipse(W * 0.85f, ground + H * 0.25f, W * 0.6f, H * 0.27f), k.acc);
    // Fills what the ellipses leave open at the bottom. It starts 0.16 of the height below the
    // ground line and is H - ground tall, so it runs past the lower edge.
    k.fill(roundRect(-4, ground + H * 0.16f, W + 8.f, H - ground, 0), shade(k.acc, 0.92f));
}

void drawSnowfield(const Ctx& k) {
    const int W = k.c.width(), H = k.c.height();
    // "ground" is the only option read here; the colours are fixed, so the recipe's "color" and
    // "accent" change nothing in the landscape itself.
    const float ground = H * k.opt("ground", 0.55f);
    k.c.gradient(0, static_cast<int>(ground) + 30, Color4B(112, 140, 200, 255), Color4B(190, 212, 240, 255));
    for (int i = 0; i < 5; ++i)
        k.fill(polygon({{W * (0.1f + 0.2f * i) - 120, ground + 10}, {W * (0.1f + 0.2f * i), ground - 200 - 40.f * (i % 2)},
                        {W * (0.1f + 0.2f * i) + 120, ground + 10}}),
               Color4B(226, 236, 250, 255));
    for (int i = 0; i < 4; ++i) {
        const float tx = W * (0.08f + 0.28f * i), ty = ground + 10;
        k.fill(polygon({{tx - 46, ty}, {tx, ty - 170}, {tx + 46, ty}}), Color4B(64, 120, 96, 255));
        k.fill(roundRect(tx - 8, ty, 16, 30, 3), Color4B(110, 80, 60, 255));
    }
    k.c.gradient(static_cast<int>(ground), H, Color4B(244, 248, 255, 255), Color4B(214, 226, 244, 255));
    for (int i = 0; i < 70; ++i) {
        // Multiplying by odd steps and taking the remainder scatters the flakes without a random
        // generator, so the same recipe gives the same picture on each run. On a canvas of 640 by
        // 640 flake 10 lands at 971.3 - 640 = 331.3 across and 617 - 352 = 265 down. The remainder
        // by the ground line keeps the flakes in the sky.
        const float sx = std::fmod(i * 97.13f, float(W)), sy = std::fmod(i * 61.7f, ground);
        k.fill(circle(sx, sy, 2.5f + (i % 3)), Color4B(255, 255, 255, 220));
    }
}

// A picture card with a frame and a title band, for the interlude pictures and the splash.
void drawCard(const Ctx& k) {
    k.c.body(roundRect(k.x, k.y, k.w, k.h, 26), Color4B(255, 250, 238, 255), 8);
    // The frame is a fixed 26 pixels while the picture takes 0.62 of the card's height, which
    // leaves the band below it for a title. The card has to be clearly wider than 52 pixels, or
    // the picture's width falls to nothing.
    const float ix = k.x + 26, iy = k.y + 26, iw = k.w - 52, ih = k.h * 0.62f;
    const Shape picture = roundRect(ix, iy, iw, ih, 16);
    k.fill(picture, k.col);
    // The hill is centred on the picture's lower edge; cutting it with the picture's own shape
    // keeps its lower half out of the title band and its sides inside the rounded corners.
    k.fill(intersect(ellipse(ix + iw * 0.5f, iy + ih, iw * 0.6f, ih * 0.3f), picture), k.acc);
    k.fill(circle(ix + iw * 0.8f, iy + ih * 0.2f, iw * 0.08f), Color4B(255, 230, 130, 255));
    // Drawn last so that the line also covers the edges where the hill and the sun meet the frame.
    k.c.stroke(roundRect(ix, iy, iw, ih, 16), 4, shade(k.col, 0.6f));
}

void drawHouse(const Ctx& k) {
    const float roofH = k.h * 0.38f;
    // The wall begins one outline width above the eaves and the roof is painted over it, which
    // hides the wall's top edge. The wall is 0.76 of the width, so the roof overhangs by 0.12 on
    // either side.
    k.body(roundRect(k.X(0.12f), k.y + roofH - k.o, k.w * 0.76f, k.h - roofH, 8));
    k.body(polygon({{k.x, k.y + roofH}, {k.cx(), k.y}, {k.x + k.w, k.y + roofH}}), k.acc);
    k.body(roundRect(k.X(0.42f), k.Y(0.66f), k.w * 0.16f, k.h * 0.34f, 6), Color4B(140, 96, 70, 255));
    k.body(roundRect(k.X(0.2f), k.Y(0.5f), k.w * 0.16f, k.h * 0.14f, 4), Color4B(180, 226, 255, 255));
    k.body(roundRect(k.X(0.64f), k.Y(0.5f), k.w * 0.16f, k.h * 0.14f, 4), Color4B(180, 226, 255, 255));
}

// ---- people and body parts ----

void drawFace(const Ctx& k, float cx, float cy, float r, bool eyes, const Color4B& skin) {
    // The position and radius are passed in because a person's head does not sit in the middle of
    // the box. Turning the eyes off drops the pink cheeks as well, leaving a plain disc.
    k.body(circle(cx, cy, r), skin);
    if (eyes) {
        k.fill(ellipse(cx - r * 0.35f, cy - r * 0.05f, r * 0.1f, r * 0.14f), INK);
        k.fill(ellipse(cx + r * 0.35f, cy - r * 0.05f, r * 0.1f, r * 0.14f), INK);
        k.fill(circle(cx - r * 0.55f, cy + r * 0.3f, r * 0.12f), Color4B(255, 150, 160, 140));
        k.fill(circle(cx + r * 0.55f, cy + r * 0.3f, r * 0.12f), Color4B(255, 150, 160, 140));
    }
}

// A person seen from the front: hair behind, face, body in the main colour.
void drawPerson(const Ctx& k) {
    // The head's size comes from the width but its place from the height, so the proportions
    // matter: the hair's top lies at 0.2 of the height minus 0.273 of the width. A box wider than
    // about 0.73 of its height cuts the hair off. Parts are painted back to front: hair, body or
    // neck, arms, head.
    const float r = k.w * 0.26f, hy = k.Y(0.2f);
    const bool eyes = k.opt("eyes", 1.f) > 0;
    if (k.opt("hair", 1.f) > 0) k.body(ellipse(k.cx(), hy + r * 0.3f, r * 1.25f, r * 1.35f), k.acc);
    // "body" 0: only neck, arms and head, for a figure whose clothes are pictures of their own.
    if (k.opt("body", 1.f) > 0)
        k.body(polygon({{k.cx() - r * 0.5f, k.Y(0.38f)}, {k.cx() + r * 0.5f, k.Y(0.38f)}, {k.X(0.92f), k.Y(0.98f)},
                        {k.X(0.08f), k.Y(0.98f)}}));
    else
        k.body(roundRect(k.cx() - r * 0.25f, hy + r * 0.8f, r * 0.5f, r * 0.6f, r * 0.1f), SKIN);
    k.body(capsule({k.X(0.25f), k.Y(0.45f)}, {k.X(0.12f), k.Y(0.72f)}, k.w * 0.06f), SKIN);
    k.body(capsule({k.X(0.75f), k.Y(0.45f)}, {k.X(0.88f), k.Y(0.72f)}, k.w * 0.06f), SKIN);
    drawFace(k, k.cx(), hy, r, eyes, SKIN);
}

// Here the recipe's main colour is the skin, whereas drawPerson uses the fixed SKIN and spends the
// main colour on the body.
void drawHead(const Ctx& k) { drawFace(k, k.cx(), k.cy(), k.m() * 0.48f, k.opt("eyes", 1.f) > 0, k.col); }

void drawHair(const Ctx& k) {
    // A hairdo seen from the front: a cap over the head with locks either side and room for the face.
    const Shape face = ellipse(k.cx(), k.Y(0.66f), k.w * 0.3f, k.h * 0.3f);
    // The cap reaches from the top of the box to 0.84 of its height and the opening from 0.36 to
    // 0.96. The opening thus breaks through the cap's lower edge, leaving a fringe above and an
    // open chin, and whatever lies beneath shows through it.
    k.body(subtract(ellipse(k.cx(), k.Y(0.42f), k.w * 0.5f, k.h * 0.42f), face));
    k.body(roundRect(k.x + k.w * 0.02f, k.Y(0.4f), k.w * 0.2f, k.h * 0.58f, k.w * 0.1f));
    k.body(roundRect(k.x + k.w * 0.78f, k.Y(0.4f), k.w * 0.2f, k.h * 0.58f, k.w * 0.1f));
}

void drawDress(const Ctx& k) {
    k.body(polygon({{k.X(0.3f), k.y}, {k.X(0.7f), k.y}, {k.X(0.66f), k.Y(0.4f)}, {k.X(1.f), k.Y(1.f)},
                    {k.X(0.f), k.Y(1.f)}, {k.X(0.34f), k.Y(0.4f)}}));
    // The belt spans 0.36 to 0.43 of the height and so covers the waist corners of the outline at
    // 0.4; move both together.
    k.fill(roundRect(k.X(0.3f), k.Y(0.36f), k.w * 0.4f, k.h * 0.07f, 4), k.acc);
    for (int i = 0; i < 4; ++i) k.fill(circle(k.X(0.2f + 0.2f * i), k.Y(0.85f), k.m() * 0.04f), shade(k.col, 1.35f));
}

void drawNecklace(const Ctx& k) {
    // The loop's centre is at 0.3 of the height with a radius of 0.5, so its upper part lies above
    // the picture and is cut off. What remains hangs from the top edge like a chain around a neck.
    k.fill(ring(ellipse(k.cx(), k.Y(0.3f), k.w * 0.42f, k.h * 0.5f), k.o * 1.4f), shade(k.col, 0.8f));
    for (int i = 0; i < 7; ++i) {
        // Angles from 27 to 153 degrees in steps of 21 follow the lower half of the loop, as a
        // positive sine points down here. The fourth bead sits at 90 degrees, the lowest point at
        // 0.8 of the height, where the pendant is then painted over it.
        const float a = static_cast<float>(M_PI) * (0.15f + 0.7f * i / 6.f);
        k.body(circle(k.cx() + std::cos(a) * k.w * 0.42f, k.Y(0.3f) + std::sin(a) * k.h * 0.5f, k.m() * 0.08f));
    }
    k.body(drawDiamondShape(k), k.acc);
}

void drawEarring(const Ctx& k) {
    // "apart" 1 hangs the pair at the box's two ends, where a picture as wide as the face puts them
    // under the ears; the drops keep to the box's height however wide it is.
    const float apart = k.opt("apart", 0.f), r = std::min(k.w * 0.14f, k.h * 0.2f);
    for (int side = 0; side < 2; ++side) {
        // With "apart" the centres lie one radius in from the box's ends, so the widest part of
        // each drop just touches the end. Otherwise they sit at fixed fractions of the width.
        const float cx = apart > 0 ? (side ? k.x + k.w - r : k.x + r) : (side ? k.X(0.78f) : k.X(0.22f));
        k.fill(ring(circle(cx, k.Y(0.16f), r * 0.55f), k.o), shade(k.col, 0.7f));
        k.body(drop(k, cx, k.Y(0.3f), r, k.h * 0.6f));
    }
}

void drawEyelids(const Ctx& k) {
    // Closed eyes: two downward arcs (lids) over skin-coloured patches.
    for (int side = 0; side < 2; ++side) {
        const float cx = side ? k.X(0.75f) : k.X(0.25f);
        // The patch has to come before the lid line, since it would cover it. It uses the same
        // fixed tone as the face in drawPerson.
        k.fill(ellipse(cx, k.cy(), k.w * 0.2f, k.h * 0.42f), SKIN);
        // The half plane cuts the ring at 0.3 of the height and keeps what is below, so only the
        // lower arc of each ellipse is left as the lid line.
        k.fill(intersect(ring(ellipse(cx, k.Y(0.25f), k.w * 0.16f, k.h * 0.35f), k.o * 1.2f), halfPlane(0, k.Y(0.3f), 0, 1)),
               INK);
    }
}

void drawMouth(const Ctx& k) {
    // A mood not listed below ends in the last branch and draws the smile, so a misspelt word
    // gives no error. "sad" and "cross" share one picture.
    const std::string mood = k.s.extra.is_object() ? k.s.extra.value("mood", std::string("smile")) : "smile";
    if (mood == "open") {
        k.body(ellipse(k.cx(), k.cy(), k.w * 0.45f, k.h * 0.45f), Color4B(150, 40, 60, 255));
        k.fill(ellipse(k.cx(), k.Y(0.75f), k.w * 0.25f, k.h * 0.15f), Color4B(240, 120, 130, 255));
    } else if (mood == "sad" || mood == "cross") {
        // The ellipse is centred just below the box and its top lies at 1.05 - 0.7 = 0.35 of the
        // height. Keeping only what is above 0.75 leaves an arch with both corners down.
        k.fill(intersect(ring(ellipse(k.cx(), k.Y(1.05f), k.w * 0.4f, k.h * 0.7f), k.o * 1.5f),
                         halfPlane(0, k.Y(0.75f), 0, -1)),
               INK);
    } else if (mood == "flat") {
        k.fill(capsule({k.X(0.2f), k.cy()}, {k.X(0.8f), k.cy()}, k.o * 0.9f), INK);
    } else if (mood == "o") {
        k.body(ellipse(k.cx(), k.cy(), k.w * 0.22f, k.h * 0.38f), Color4B(150, 40, 60, 255));
    } else {  // smile
        k.fill(polygon({{k.X(0.1f), k.Y(0.2f)}, {k.X(0.9f), k.Y(0.2f)}, {k.X(0.7f), k.Y(0.8f)}, {k.X(0.3f), k.Y(0.8f)}}),
               Color4B(170, 50, 70, 255));
        k.fill(roundRect(k.X(0.2f), k.Y(0.2f), k.w * 0.6f, k.h * 0.16f, 3), WHITE);
    }
}

void drawBrows(const Ctx& k) {
    const float tilt = k.opt("tilt", 0.f);  // positive: cross, negative: worried
    for (int side = 0; side < 2; ++side) {
        const float cx = side ? k.X(0.75f) : k.X(0.25f), t = side ? tilt : -tilt;
        k.fill(capsule({cx - k.w * 0.16f, k.cy() - t * k.h * 0.3f}, {cx + k.w * 0.16f, k.cy() + t * k.h * 0.3f},
                       std::max(2.f, k.h * 0.18f)),
               k.col);
    }
}

// ---- tools and objects ----

void drawComb(const Ctx& k) {
    // "handle" is the share of the height given to the handle. At 0.4 a box 200 tall has a head of
    // 120: teeth from 0 to 96, spine from 81.6 to 120, handle below.
    const float handle = k.opt("handle", 0.f);
    if (handle > 0) {
        // Teeth up, spine under them, a handle below: the teeth comb where the comb is pushed.
        const float headH = k.h * (1 - handle);
        // The handle goes first so that the spine painted at the end hides its upper end. Its
        // lower end stops one radius short of the box, as the capsule's round end adds that much.
        k.body(capsule({k.cx(), k.y + headH}, {k.cx(), k.y + k.h - k.w * 0.1f}, k.w * 0.1f), k.acc);
        // One tooth for each 9 pixels of width, with at least four: a width of 92 gives 10, a
        // width of 20 still gives 4. The half added to the index below centres each tooth in its
        // share of the width.
        const int teeth = std::max(4, static_cast<int>(k.w / 9));
        for (int i = 0; i < teeth; ++i) {
            const float tx = k.x + k.w * (i + 0.5f) / teeth;
            k.fill(roundRect(tx - k.w * 0.03f, k.y, k.w * 0.06f, headH * 0.8f, 2), shade(k.col, 0.8f));
        }
        k.body(roundRect(k.x, k.y + headH * 0.68f, k.w, headH * 0.32f, headH * 0.12f));
        return;
    }
    // Without a handle the comb is the other way up, spine on top and teeth down. The teeth start
    // at 0.28, inside the spine that ends at 0.32, so no gap can open between them.
    k.body(roundRect(k.x, k.y, k.w, k.h * 0.32f, k.w * 0.2f));
    const int teeth = std::max(4, static_cast<int>(k.w / 9));
    for (int i = 0; i < teeth; ++i) {
        const float tx = k.x + k.w * (i + 0.5f) / teeth;
        k.fill(roundRect(tx - k.w * 0.03f, k.Y(0.28f), k.w * 0.06f, k.h * 0.72f, 2), shade(k.col, 0.8f));
    }
}

void drawBrush(const Ctx& k) {
    k.body(roundRect(k.X(0.38f), k.Y(0.42f), k.w * 0.24f, k.h * 0.58f, k.w * 0.12f), k.acc);
    k.body(ellipse(k.cx(), k.Y(0.22f), k.w * 0.5f, k.h * 0.22f));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j) k.fill(circle(k.X(0.2f + 0.15f * i), k.Y(0.16f + 0.1f * j), k.m() * 0.035f), WHITE);
}

void drawScissors(const Ctx& k) {
    const bool closed = k.opt("closed", 0.f) > 0;
    // Distance of each blade's outer corner from the middle. Closed, both blades span 0.45 to 0.55
    // and lie on each other; open, they span 0.25 to 0.35 and 0.65 to 0.75.
    const float spread = closed ? 0.05f : 0.25f;
    const P2 pivot{k.cx(), k.Y(0.55f)};
    k.body(polygon({pivot, {k.X(0.5f - spread), k.y}, {k.X(0.5f - spread + 0.1f), k.y}}), Color4B(200, 210, 220, 255));
    k.body(polygon({pivot, {k.X(0.5f + spread), k.y}, {k.X(0.5f + spread - 0.1f), k.y}}), Color4B(200, 210, 220, 255));
    k.fill(ring(ellipse(k.X(0.3f), k.Y(0.82f), k.w * 0.18f, k.h * 0.15f), k.o * 2.5f), k.col);
    k.fill(ring(ellipse(k.X(0.7f), k.Y(0.82f), k.w * 0.18f, k.h * 0.15f), k.o * 2.5f), k.col);
    k.fill(circle(pivot.x, pivot.y, k.m() * 0.05f), INK);
}

void drawBottle(const Ctx& k) {
    k.body(roundRect(k.X(0.32f), k.y, k.w * 0.36f, k.h * 0.16f, 4), k.acc);
    k.body(roundRect(k.X(0.38f), k.Y(0.14f), k.w * 0.24f, k.h * 0.14f, 2));
    k.body(roundRect(k.x, k.Y(0.26f), k.w, k.h * 0.74f, k.w * 0.22f));
    // This pale panel is where a label with "labelAt" set to "lower" lands, as paint centres that
    // text at 0.7 of the picture's height.
    k.fill(roundRect(k.X(0.12f), k.Y(0.5f), k.w * 0.76f, k.h * 0.26f, 6), Color4B(255, 255, 255, 210));
}

void drawSpray(const Ctx& k) {
    k.body(roundRect(k.X(0.2f), k.Y(0.3f), k.w * 0.6f, k.h * 0.7f, k.w * 0.18f));
    k.body(roundRect(k.X(0.3f), k.Y(0.12f), k.w * 0.4f, k.h * 0.2f, 4), k.acc);
    k.body(roundRect(k.x, k.Y(0.14f), k.w * 0.36f, k.h * 0.08f, 3), k.acc);
    k.body(roundRect(k.X(0.38f), k.y, k.w * 0.3f, k.h * 0.14f, 4), shade(k.acc, 0.8f));
}

void drawSpoon(const Ctx& k) {
    k.body(capsule({k.X(0.5f), k.Y(0.35f)}, {k.X(0.5f), k.Y(0.98f)}, k.w * 0.09f));
    k.body(ellipse(k.cx(), k.Y(0.2f), k.w * 0.42f, k.h * 0.2f));
    // "full" above 0 puts a filling in the accent colour into the bowl; it is smaller than the
    // bowl, so a rim stays visible.
    if (k.opt("full", 0.f) > 0) k.fill(ellipse(k.cx(), k.Y(0.2f), k.w * 0.3f, k.h * 0.13f), k.acc);
}

void drawCrown(const Ctx& k) {
    k.body(polygon({{k.x, k.Y(0.2f)}, {k.X(0.25f), k.Y(0.55f)}, {k.cx(), k.y}, {k.X(0.75f), k.Y(0.55f)},
                    {k.x + k.w, k.Y(0.2f)}, {k.X(0.92f), k.Y(1.f)}, {k.X(0.08f), k.Y(1.f)}}));
    const bool gems = k.opt("gems", 1.f) > 0;
    for (int i = 0; i < 5; ++i) {
        const float gx = k.X(0.18f + 0.16f * i), gy = k.Y(0.78f);
        // Each stone turns the accent's hue by 70 more than the one before, 0 to 280, so one
        // colour in the recipe gives five different stones. With "gems" 0 rings in a darker main
        // colour mark the empty settings at the same places.
        if (gems) k.body(circle(gx, gy, k.m() * 0.08f), turnHue(k.acc, i * 70.f));
        else k.fill(ring(circle(gx, gy, k.m() * 0.07f), k.o), shade(k.col, 0.6f));
    }
}

// Only builds the outline and paints nothing, unlike the other functions whose names begin with
// draw. It fills the lowest 0.28 of the box, the place of the pendant in drawNecklace.
Shape drawDiamondShape(const Ctx& k) {
    return polygon({{k.cx(), k.Y(0.72f)}, {k.X(0.6f), k.Y(0.85f)}, {k.cx(), k.Y(1.f)}, {k.X(0.4f), k.Y(0.85f)}});
}

Shape drop(const Ctx& k, float cx, float top, float r, float h) {
    return polygon({{cx, top}, {cx + r, top + h * 0.62f}, {cx + r * 0.6f, top + h * 0.92f}, {cx, top + h},
                    {cx - r * 0.6f, top + h * 0.92f}, {cx - r, top + h * 0.62f}});
}

void drawGem(const Ctx& k) {
    k.body(polygon({{k.X(0.25f), k.y}, {k.X(0.75f), k.y}, {k.x + k.w, k.Y(0.35f)}, {k.cx(), k.y + k.h},
                    {k.x, k.Y(0.35f)}}));
    k.fill(polygon({{k.X(0.3f), k.Y(0.08f)}, {k.X(0.55f), k.Y(0.08f)}, {k.X(0.4f), k.Y(0.34f)}}), Color4B(255, 255, 255, 150));
}

void drawThermometer(const Ctx& k) {
    k.body(roundRect(k.X(0.3f), k.y, k.w * 0.4f, k.h * 0.8f, k.w * 0.2f), WHITE);
    k.fill(roundRect(k.X(0.43f), k.Y(0.2f), k.w * 0.14f, k.h * 0.6f, k.w * 0.07f), k.col);
    // The bulb is painted last to cover the lower ends of both the tube and the column, which stop
    // at 0.8 of the height, inside the bulb.
    k.body(circle(k.cx(), k.Y(0.84f), k.m() * 0.32f), k.col);
}

void drawBandage(const Ctx& k) {
    k.body(roundRect(k.x, k.Y(0.2f), k.w, k.h * 0.6f, k.h * 0.3f));
    k.fill(roundRect(k.X(0.35f), k.Y(0.28f), k.w * 0.3f, k.h * 0.44f, 4), k.acc);
    for (int i = 0; i < 3; ++i) k.fill(circle(k.X(0.42f + 0.08f * i), k.cy(), k.m() * 0.04f), shade(k.acc, 0.8f));
}

void drawTissueBox(const Ctx& k) {
    k.body(roundRect(k.x, k.Y(0.3f), k.w, k.h * 0.7f, 8));
    k.fill(roundRect(k.X(0.1f), k.Y(0.5f), k.w * 0.8f, k.h * 0.3f, 6), k.acc);
    k.body(polygon({{k.X(0.35f), k.Y(0.34f)}, {k.X(0.4f), k.y}, {k.X(0.6f), k.Y(0.06f)}, {k.X(0.65f), k.Y(0.34f)}}),
           WHITE);
}

void drawTissue(const Ctx& k) {
    k.body(polygon({{k.X(0.1f), k.Y(0.1f)}, {k.X(0.9f), k.y}, {k.X(0.95f), k.Y(0.9f)}, {k.X(0.05f), k.Y(1.f)}}), WHITE);
    k.fill(capsule({k.X(0.2f), k.Y(0.5f)}, {k.X(0.8f), k.Y(0.45f)}, 1.5f), Color4B(200, 220, 240, 255));
}

void drawStick(const Ctx& k) {
    k.body(roundRect(k.X(0.3f), k.y, k.w * 0.4f, k.h, k.w * 0.2f));
}

void drawHammer(const Ctx& k) {
    k.body(roundRect(k.X(0.42f), k.Y(0.28f), k.w * 0.16f, k.h * 0.72f, k.w * 0.08f), k.acc);
    k.body(roundRect(k.x, k.y, k.w, k.h * 0.3f, k.h * 0.06f));
}

void drawDrum(const Ctx& k) {
    k.body(roundRect(k.x, k.Y(0.2f), k.w, k.h * 0.8f, k.w * 0.1f));
    for (int i = 0; i < 5; ++i)
        k.fill(capsule({k.X(0.1f + 0.2f * i), k.Y(0.3f)}, {k.X(0.2f + 0.2f * i), k.Y(0.95f)}, k.o * 0.6f), shade(k.col, 0.7f));
    // The drumhead comes last because it has to hide the upper corners of the body and the upper
    // ends of the lacing.
    k.body(ellipse(k.cx(), k.Y(0.2f), k.w * 0.5f, k.h * 0.16f), k.acc);
}

void drawCymbal(const Ctx& k) {
    // "stand" 0 leaves the stand out, "plate" 0 the plate: a mended cymbal is the two drawn apart.
    if (k.opt("stand", 1.f) > 0)
        k.fill(roundRect(k.X(0.47f), k.Y(0.45f), k.w * 0.06f, k.h * 0.55f, 2), Color4B(120, 120, 130, 255));
    // Leaves before the plate is drawn, so "plate" 0 yields the bare stand; both options at 0
    // yield an empty picture.
    if (k.opt("plate", 1.f) <= 0) return;
    // Degrees by which the plate is turned about a point near its middle; a positive value lowers
    // the right side. The stand stays upright.
    const float bend = k.opt("bent", 0.f);
    k.body(polygon(rotAll({{k.x, k.Y(0.48f)}, {k.X(0.4f), k.Y(0.3f)}, {k.X(0.6f), k.Y(0.3f)}, {k.x + k.w, k.Y(0.48f)},
                           {k.cx(), k.Y(0.55f)}},
                          {k.cx(), k.Y(0.45f)}, bend)));
    k.fill(circle(k.cx(), k.Y(0.32f), k.m() * 0.05f), shade(k.col, 0.6f));
}

void drawGuitar(const Ctx& k) {
    k.body(roundRect(k.X(0.44f), k.y, k.w * 0.12f, k.h * 0.5f, 4), k.acc);
    k.body(roundRect(k.X(0.4f), k.y, k.w * 0.2f, k.h * 0.1f, 4), shade(k.acc, 0.8f));
    k.body(circle(k.cx(), k.Y(0.58f), k.w * 0.32f));
    k.body(circle(k.cx(), k.Y(0.8f), k.w * 0.42f));
    k.fill(circle(k.cx(), k.Y(0.66f), k.w * 0.12f), INK);
    k.fill(roundRect(k.X(0.35f), k.Y(0.86f), k.w * 0.3f, k.h * 0.04f, 2), INK);
}

void drawStringLine(const Ctx& k) {
    const bool broken = k.opt("broken", 0.f) > 0;
    if (broken) {
        // The two halves stop at 0.42 and 0.58 of the height and lean apart, which leaves a
        // visible break. The width has a floor of 1.5 pixels: a box 10 wide would otherwise give a
        // line of only 0.8.
        k.fill(capsule({k.cx(), k.y}, {k.X(0.56f), k.Y(0.42f)}, std::max(1.5f, k.w * 0.08f)), k.col);
        k.fill(capsule({k.X(0.44f), k.Y(0.58f)}, {k.cx(), k.y + k.h}, std::max(1.5f, k.w * 0.08f)), k.col);
    } else {
        k.fill(capsule({k.cx(), k.y}, {k.cx(), k.y + k.h}, std::max(1.5f, k.w * 0.08f)), k.col);
    }
}

void drawCoil(const Ctx& k) {
    // A coiled string or rope: loops along the box. With "tail", the loops keep to the upper part and
    // the string's loose end hangs from the middle down to the bottom edge.
    const float tail = k.opt("tail", 0.f);
    // "tail" is the share of the height kept for the loose end. At 0.4 in a box 200 tall, the
    // loops are centred at 60 with a radius of 54, so they span 6 to 114 and stay within the upper
    // 120.
    const float cy = tail > 0 ? k.Y((1 - tail) * 0.5f) : k.cy(), ry = tail > 0 ? k.h * (1 - tail) * 0.45f : k.h * 0.4f;
    for (int i = 0; i < 4; ++i)
        k.fill(ring(ellipse(k.X(0.2f + 0.2f * i), cy, k.w * 0.16f, ry), k.o * 1.5f), k.col);
    if (tail > 0) {
        // Starts where the loops end, so the tail looks joined to them. The knot painted after it
        // has its centre one radius above the box's lower edge and rests on that edge.
        k.fill(capsule({k.cx(), cy + ry}, {k.cx(), k.y + k.h - k.o}, k.o * 1.2f), k.col);
        k.body(circle(k.cx(), k.y + k.h - k.o * 2, k.o * 2), shade(k.col, 0.8f));
    }
}

void drawTube(const Ctx& k) {
    // A glue tube lying diagonally, nozzle up-left.
    k.body(polygon(rotAll({{k.X(0.3f), k.Y(0.25f)}, {k.X(0.7f), k.Y(0.25f)}, {k.X(0.8f), k.Y(0.95f)}, {k.X(0.2f), k.Y(0.95f)}},
                          {k.cx(), k.cy()}, 0)));
    k.body(polygon({{k.X(0.4f), k.Y(0.05f)}, {k.X(0.6f), k.Y(0.05f)}, {k.X(0.68f), k.Y(0.27f)}, {k.X(0.32f), k.Y(0.27f)}}), k.acc);
    if (k.opt("squeeze", 0.f) > 0) k.body(drop(k, k.cx(), k.y - 2, k.w * 0.1f, k.h * 0.14f), Color4B(250, 250, 220, 255));
}

void drawBroom(const Ctx& k) {
    k.body(roundRect(k.X(0.44f), k.y, k.w * 0.12f, k.h * 0.62f, 4), k.acc);
    k.body(polygon({{k.X(0.3f), k.Y(0.58f)}, {k.X(0.7f), k.Y(0.58f)}, {k.x + k.w, k.y + k.h}, {k.x, k.y + k.h}}));
    // The upper ends are 0.06 of the width apart and the lower ones 0.17, so the bristles spread
    // with the broom's outline.
    for (int i = 0; i < 6; ++i)
        k.fill(capsule({k.X(0.35f + 0.06f * i), k.Y(0.64f)}, {k.X(0.08f + 0.17f * i), k.Y(0.98f)}, 1.5f), shade(k.col, 0.7f));
}

void drawLog(const Ctx& k) {
    k.body(roundRect(k.x, k.Y(0.2f), k.w, k.h * 0.6f, k.h * 0.3f));
    // Both radii come from the height, so the cut end stays round however long the log is.
    k.body(ellipse(k.X(0.9f), k.cy(), k.h * 0.28f, k.h * 0.28f), k.acc);
    k.fill(ring(circle(k.X(0.9f), k.cy(), k.h * 0.14f), 1.5f), shade(k.col, 0.7f));
}

void drawWoodPile(const Ctx& k) {
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3 - row; ++i) {
            // Row 0 is the bottom row with three logs; each row above has one fewer and moves half
            // a log to the right, so a log rests between the two beneath it. Six logs are drawn in
            // all.
            const float lw = k.w / 3.f, lx = k.x + lw * (i + row * 0.5f), ly = k.y + k.h - (row + 1) * k.h / 3.f;
            k.body(circle(lx + lw / 2, ly + k.h / 6, std::min(lw, k.h / 3) * 0.48f));
            k.fill(ring(circle(lx + lw / 2, ly + k.h / 6, std::min(lw, k.h / 3) * 0.22f), 1.5f), k.acc);
        }
}

void drawStone(const Ctx& k) {
    k.body(polygon({{k.X(0.2f), k.Y(0.15f)}, {k.X(0.7f), k.y}, {k.x + k.w, k.Y(0.45f)}, {k.X(0.8f), k.Y(0.95f)},
                    {k.X(0.25f), k.y + k.h}, {k.x, k.Y(0.55f)}}));
    k.fill(circle(k.X(0.4f), k.Y(0.35f), k.m() * 0.08f), shade(k.col, 1.3f));
}

void drawDryer(const Ctx& k) {
    k.body(roundRect(k.X(0.55f), k.Y(0.4f), k.w * 0.2f, k.h * 0.6f, k.w * 0.08f), k.acc);
    k.body(roundRect(k.x, k.y, k.w * 0.9f, k.h * 0.46f, k.h * 0.22f));
    k.body(roundRect(k.x, k.Y(0.06f), k.w * 0.16f, k.h * 0.34f, 4), shade(k.col, 0.8f));
    k.fill(ring(circle(k.X(0.62f), k.Y(0.23f), k.h * 0.12f), k.o), shade(k.col, 0.6f));
}

void drawKettle(const Ctx& k) {
    k.body(ellipse(k.X(0.55f), k.Y(0.6f), k.w * 0.4f, k.h * 0.38f));
    k.body(polygon({{k.X(0.2f), k.Y(0.55f)}, {k.x, k.Y(0.25f)}, {k.X(0.08f), k.Y(0.22f)}, {k.X(0.3f), k.Y(0.48f)}}), shade(k.col, 0.85f));
    k.fill(ring(ellipse(k.X(0.55f), k.Y(0.2f), k.w * 0.22f, k.h * 0.16f), k.o * 1.6f), shade(k.col, 0.6f));
    k.fill(roundRect(k.X(0.48f), k.Y(0.18f), k.w * 0.14f, k.h * 0.06f, 2), k.acc);
}

void drawBag(const Ctx& k) {
    k.body(polygon({{k.X(0.1f), k.Y(0.15f)}, {k.X(0.9f), k.Y(0.15f)}, {k.x + k.w, k.y + k.h}, {k.x, k.y + k.h}}));
    k.fill(roundRect(k.X(0.1f), k.Y(0.05f), k.w * 0.8f, k.h * 0.12f, 3), shade(k.col, 0.8f));
    k.fill(circle(k.cx(), k.Y(0.6f), k.m() * 0.2f), k.acc);
}

void drawBabyBottle(const Ctx& k) {
    k.body(polygon({{k.X(0.4f), k.Y(0.14f)}, {k.X(0.6f), k.Y(0.14f)}, {k.X(0.55f), k.y}, {k.X(0.45f), k.y}}),
           Color4B(240, 190, 140, 255));
    k.body(roundRect(k.X(0.22f), k.Y(0.12f), k.w * 0.56f, k.h * 0.1f, 4), k.acc);
    // The glass has a fixed, slightly transparent colour, so the recipe's main colour is not used
    // for any part of the bottle; the collar takes the accent.
    k.c.body(roundRect(k.x, k.Y(0.2f), k.w, k.h * 0.8f, k.w * 0.25f), Color4B(230, 244, 255, 200), k.o);
}

void drawRope(const Ctx& k) {
    // The number of strands follows the proportions of the box: 300 by 30 gives 300 / 27, cut to
    // 11. A short rope still gets three, so the twist remains visible.
    const int n = std::max(3, static_cast<int>(k.w / (k.h * 0.9f)));
    for (int i = 0; i < n; ++i) {
        const float sx = k.x + k.w * i / n, ex = k.x + k.w * (i + 1) / n;
        k.body(capsule({sx + k.h * 0.2f, k.Y(0.7f)}, {ex - k.h * 0.2f, k.Y(0.3f)}, k.h * 0.3f));
    }
}

void drawSnow(const Ctx& k) {
    const int n = 5;
    for (int i = 0; i < n; ++i)
        k.c.body(ellipse(k.X(0.18f + 0.16f * i), k.Y(0.6f + 0.08f * (i % 2)), k.w * 0.17f, k.h * 0.32f), k.col, k.o * 0.5f);
}

void drawFlame(const Ctx& k) {
    k.fill(drop(k, k.cx(), k.y, k.w * 0.45f, k.h), Color4B(240, 90, 40, 255));
    // The inner flame starts at 0.35 and is 0.65 tall, so both flames end on the same lower edge.
    // Its colours are fixed, as are those of the outer one.
    k.fill(drop(k, k.cx(), k.Y(0.35f), k.w * 0.28f, k.h * 0.65f), Color4B(255, 200, 60, 255));
}

void drawCandle(const Ctx& k) {
    k.body(roundRect(k.X(0.3f), k.Y(0.35f), k.w * 0.4f, k.h * 0.65f, 6));
    k.fill(roundRect(k.X(0.48f), k.Y(0.28f), k.w * 0.04f, k.h * 0.08f, 1), INK);
    k.fill(drop(k, k.cx(), k.y, k.w * 0.14f, k.h * 0.3f), Color4B(255, 170, 50, 255));
}

void drawClock(const Ctx& k) {
    k.body(circle(k.cx(), k.cy(), k.m() * 0.48f));
    k.fill(circle(k.cx(), k.cy(), k.m() * 0.38f), Color4B(255, 252, 240, 255));
    for (int i = 0; i < 12; ++i) {
        // Takes the mark at the top and turns it by 30 degrees for each hour; number 3 ends up at
        // the right. Only the face is drawn, without clock hands.
        const P2 p = rot({k.cx(), k.cy() - k.m() * 0.32f}, {k.cx(), k.cy()}, i * 30.f);
        k.fill(circle(p.x, p.y, k.m() * 0.025f), INK);
    }
}

void drawHand(const Ctx& k) {
    // At angle 0 the finger points up, at 90 to the right. The turn is about the middle of the
    // box, so a narrow picture loses the fingertip: in a box of 60 by 100 it lies 50 from the
    // middle, but at 90 degrees there are only 30 on that side.
    const float a = k.s.angle;
    const P2 c{k.cx(), k.cy()};
    k.c.body(polygon(rotAll({{k.X(0.42f), k.y}, {k.X(0.58f), k.y}, {k.X(0.58f), k.Y(0.45f)}, {k.X(0.9f), k.Y(0.5f)},
                             {k.X(0.9f), k.Y(0.9f)}, {k.X(0.7f), k.Y(1.f)}, {k.X(0.25f), k.Y(1.f)}, {k.X(0.1f), k.Y(0.7f)},
                             {k.X(0.42f), k.Y(0.6f)}},
                            c, a)),
             Color4B(255, 224, 200, 255), k.o);
}

void drawArrow(const Ctx& k) {
    const P2 c{k.cx(), k.cy()};
    // Points right at angle 0 and down at 90. As with the hand, a turned arrow fits fully only if
    // the box is about as high as it is wide.
    k.body(polygon(rotAll({{k.x, k.Y(0.32f)}, {k.X(0.55f), k.Y(0.32f)}, {k.X(0.55f), k.y}, {k.x + k.w, k.cy()},
                           {k.X(0.55f), k.y + k.h}, {k.X(0.55f), k.Y(0.68f)}, {k.x, k.Y(0.68f)}},
                          c, k.s.angle)));
}

void drawCross(const Ctx& k) {
    // A label at the bottom gets the lower part of the box to itself.
    const bool labelled = !k.s.label.empty() && k.s.labelAt == "bottom";
    // With a label below, the mark uses the upper 0.72 of the box and shrinks with it: in a box of
    // 100 by 100 it is laid out for 72 instead of 100. Without this the text would cover the lower
    // part of the cross.
    const float h = labelled ? k.h * 0.72f : k.h, m = std::min(k.w, h), cx = k.cx(), cy = k.y + h * 0.5f;
    k.body(circle(cx, cy, m * 0.48f), Color4B(255, 255, 255, 255));
    const float d = m * 0.2f;
    k.fill(capsule({cx - d, cy - d}, {cx + d, cy + d}, m * 0.07f), k.col);
    k.fill(capsule({cx + d, cy - d}, {cx - d, cy + d}, m * 0.07f), k.col);
}

void drawLock(const Ctx& k) {
    // The shackle reaches down to 0.65 of the height but the body painted next starts at 0.4,
    // which hides the closed lower part of the ring and leaves a bow.
    k.fill(ring(roundRect(k.X(0.25f), k.Y(0.05f), k.w * 0.5f, k.h * 0.6f, k.w * 0.25f), k.o * 2.f), shade(k.col, 0.6f));
    k.body(roundRect(k.X(0.12f), k.Y(0.4f), k.w * 0.76f, k.h * 0.58f, 8));
    k.fill(circle(k.cx(), k.Y(0.65f), k.m() * 0.08f), INK);
}

// Round menu button with a white symbol drawn from simple shapes.
void drawButton(const Ctx& k) {
    k.body(circle(k.cx(), k.cy(), k.m() * 0.48f));
    k.fill(circle(k.cx(), k.cy() - k.m() * 0.05f, k.m() * 0.4f), shade(k.col, 1.15f));
    // An empty or unknown icon name matches no branch below and gives a button without a symbol,
    // with no error. A new icon needs a branch here.
    const std::string icon = k.s.extra.is_object() ? k.s.extra.value("icon", std::string()) : "";
    // The symbols are built around the centre from r, their half size, and t, their line
    // thickness. Both scale with the button, so a symbol keeps its proportions at any size.
    const float cx = k.cx(), cy = k.cy(), r = k.m() * 0.26f, t = k.m() * 0.05f;
    const Color4B w = WHITE;
    if (icon == "menu") {
        for (int i = -1; i <= 1; ++i) k.fill(capsule({cx - r, cy + i * r * 0.6f}, {cx + r, cy + i * r * 0.6f}, t), w);
    } else if (icon == "close") {
        k.fill(capsule({cx - r, cy - r}, {cx + r, cy + r}, t * 1.2f), w);
        k.fill(capsule({cx + r, cy - r}, {cx - r, cy + r}, t * 1.2f), w);
    } else if (icon == "home") {
        k.fill(polygon({{cx - r * 1.1f, cy}, {cx, cy - r * 1.1f}, {cx + r * 1.1f, cy}}), w);
        k.fill(roundRect(cx - r * 0.7f, cy - r * 0.1f, r * 1.4f, r * 1.1f, 2), w);
    } else if (icon == "soundon" || icon == "soundoff") {
        // Both sound icons share this loudspeaker; the branch after it adds either the waves or
        // the red bar, so the two states differ in nothing else.
        k.fill(polygon({{cx - r, cy - r * 0.4f}, {cx - r * 0.4f, cy - r * 0.4f}, {cx + r * 0.2f, cy - r},
                        {cx + r * 0.2f, cy + r}, {cx - r * 0.4f, cy + r * 0.4f}, {cx - r, cy + r * 0.4f}}),
               w);
        if (icon == "soundon") {
            // Cutting the rings with a half plane keeps their right-hand part only, so they read
            // as waves leaving the loudspeaker and do not run across it.
            k.fill(intersect(ring(circle(cx + r * 0.3f, cy, r * 0.55f), t * 0.8f), halfPlane(cx + r * 0.35f, 0, 1, 0)), w);
            k.fill(intersect(ring(circle(cx + r * 0.3f, cy, r * 0.95f), t * 0.8f), halfPlane(cx + r * 0.35f, 0, 1, 0)), w);
        } else {
            k.fill(capsule({cx - r * 1.2f, cy - r * 1.2f}, {cx + r * 1.2f, cy + r * 1.2f}, t), Color4B(230, 60, 60, 255));
        }
    } else if (icon == "refresh") {
        k.fill(ring(circle(cx, cy, r * 0.85f), t * 1.2f), w);
        k.fill(polygon({{cx + r * 0.5f, cy - r * 0.9f}, {cx + r * 1.2f, cy - r * 0.9f}, {cx + r * 0.9f, cy - r * 0.2f}}), w);
    } else if (icon == "photo") {
        k.fill(roundRect(cx - r * 1.1f, cy - r * 0.6f, r * 2.2f, r * 1.5f, 4), w);
        k.fill(circle(cx, cy + r * 0.15f, r * 0.5f), shade(k.col, 0.8f));
        k.fill(roundRect(cx - r * 0.4f, cy - r * 0.9f, r * 0.8f, r * 0.4f, 2), w);
    } else if (icon == "star") {
        k.fill(star(cx, cy, r * 1.1f, r * 0.45f, 5), w);
    } else if (icon == "back") {
        k.fill(polygon({{cx - r, cy}, {cx, cy - r}, {cx, cy - r * 0.4f}, {cx + r, cy - r * 0.4f}, {cx + r, cy + r * 0.4f},
                        {cx, cy + r * 0.4f}, {cx, cy + r}}),
               w);
    } else if (icon == "ok") {
        k.fill(capsule({cx - r, cy}, {cx - r * 0.2f, cy + r * 0.7f}, t * 1.3f), w);
        k.fill(capsule({cx - r * 0.2f, cy + r * 0.7f}, {cx + r, cy - r * 0.7f}, t * 1.3f), w);
    } else if (icon == "mail") {
        k.fill(roundRect(cx - r * 1.1f, cy - r * 0.7f, r * 2.2f, r * 1.4f, 3), w);
        k.fill(ring(polygon({{cx - r * 1.1f, cy - r * 0.7f}, {cx, cy + r * 0.1f}, {cx + r * 1.1f, cy - r * 0.7f}}), t * 0.7f),
               shade(k.col, 0.8f));
    } else if (icon == "play") {
        k.fill(polygon({{cx - r * 0.6f, cy - r}, {cx + r, cy}, {cx - r * 0.6f, cy + r}}), w);
    }
}

void drawTray(const Ctx& k) {
    k.body(roundRect(k.x, k.y, k.w, k.h, k.m() * 0.3f));
    k.fill(roundRect(k.x + k.o * 3, k.y + k.o * 3, k.w - k.o * 6, k.h * 0.25f, k.m() * 0.15f), Color4B(255, 255, 255, 60));
}

// The colour is fixed and mostly transparent, so the recipe's colours have no effect and whatever
// lies under the shadow still shows.
void drawShadow(const Ctx& k) { k.fill(ellipse(k.cx(), k.cy(), k.w * 0.5f, k.h * 0.5f), Color4B(40, 30, 40, 70)); }

void drawBar(const Ctx& k) { k.body(roundRect(k.x, k.y, k.w, k.h, k.m() * 0.5f)); }

void drawMagnifier(const Ctx& k) {
    k.body(capsule({k.X(0.62f), k.Y(0.62f)}, {k.X(0.95f), k.Y(0.95f)}, k.m() * 0.08f), k.acc);
    k.fill(circle(k.X(0.4f), k.Y(0.4f), k.m() * 0.36f), Color4B(210, 236, 255, 60));  // clear enough to read through
    // The handle starts under the lens, and the rim painted last hides where the two meet.
    k.fill(ring(circle(k.X(0.4f), k.Y(0.4f), k.m() * 0.36f), k.o * 2), k.col);
}

void drawPillow(const Ctx& k) {
    k.body(roundRect(k.x, k.Y(0.15f), k.w, k.h * 0.7f, k.h * 0.3f));
    for (int i = 0; i < 3; ++i) k.fill(heart(k.X(0.25f + 0.25f * i), k.cy(), k.m() * 0.2f), k.acc);
}

void drawDripStand(const Ctx& k) {
    k.fill(roundRect(k.X(0.46f), k.y, k.w * 0.08f, k.h, 3), Color4B(160, 170, 180, 255));
    k.fill(roundRect(k.X(0.2f), k.Y(0.96f), k.w * 0.6f, k.h * 0.04f, 3), Color4B(140, 150, 160, 255));
    k.fill(capsule({k.X(0.5f), k.Y(0.05f)}, {k.X(0.78f), k.Y(0.05f)}, 3), Color4B(160, 170, 180, 255));
}

void drawFoot(const Ctx& k) {
    k.body(polygon({{k.X(0.1f), k.y}, {k.X(0.55f), k.y}, {k.X(0.6f), k.Y(0.6f)}, {k.x + k.w, k.Y(0.75f)},
                    {k.x + k.w, k.y + k.h}, {k.X(0.1f), k.y + k.h}}),
           SKIN);
    // The main colour is used for the cuff over the upper part of the leg; the foot itself keeps
    // the fixed skin tone.
    k.fill(roundRect(k.X(0.1f), k.y, k.w * 0.45f, k.h * 0.3f, 6), k.col);
}

void drawInsect(const Ctx& k) {
    k.body(ellipse(k.cx(), k.Y(0.58f), k.w * 0.34f, k.h * 0.38f));
    k.body(circle(k.cx(), k.Y(0.2f), k.m() * 0.2f), shade(k.col, 0.7f));
    for (int i = 0; i < 3; ++i) {
        k.fill(capsule({k.X(0.2f), k.Y(0.45f + 0.15f * i)}, {k.X(0.02f), k.Y(0.4f + 0.18f * i)}, 1.5f), INK);
        k.fill(capsule({k.X(0.8f), k.Y(0.45f + 0.15f * i)}, {k.X(0.98f), k.Y(0.4f + 0.18f * i)}, 1.5f), INK);
    }
    k.fill(circle(k.X(0.42f), k.Y(0.17f), k.m() * 0.05f), WHITE);
    k.fill(circle(k.X(0.58f), k.Y(0.17f), k.m() * 0.05f), WHITE);
    k.fill(capsule({k.cx(), k.Y(0.35f)}, {k.cx(), k.Y(0.92f)}, 1.f), shade(k.col, 0.6f));
}

void drawSplat(const Ctx& k) {
    k.fill(star(k.cx(), k.cy(), k.m() * 0.5f, k.m() * 0.3f, 9), k.col);
    for (int i = 0; i < 5; ++i) {
        // Five drops stand 72 degrees apart, the first 20 degrees from the top. In a box of 100 by
        // 100 they lie 44 from the middle with a radius of 6, so they just reach the edge of the
        // box.
        const P2 p = rot({k.cx(), k.y + k.h * 0.06f}, {k.cx(), k.cy()}, i * 72.f + 20);
        k.fill(circle(p.x, p.y, k.m() * 0.06f), k.col);
    }
}

void drawCurtain(const Ctx& k) {
    const int folds = 4;
    for (int i = 0; i < folds; ++i)
        k.body(roundRect(k.x + k.w * i / folds, k.y, k.w / folds + 2, k.h, k.w * 0.05f), i % 2 ? k.col : shade(k.col, 0.9f));
    k.fill(roundRect(k.x, k.y, k.w, k.h * 0.06f, 3), k.acc);
}

void drawMirror(const Ctx& k) {
    k.body(ellipse(k.cx(), k.cy(), k.w * 0.5f, k.h * 0.5f));
    // The glass is smaller than the frame painted before it, so the main colour remains as a
    // border around it.
    k.fill(ellipse(k.cx(), k.cy(), k.w * 0.4f, k.h * 0.42f), Color4B(200, 230, 245, 255));
    k.fill(capsule({k.X(0.3f), k.Y(0.3f)}, {k.X(0.45f), k.Y(0.2f)}, k.m() * 0.03f), Color4B(255, 255, 255, 200));
}

void drawTable(const Ctx& k) {
    k.body(roundRect(k.x, k.y, k.w, k.h * 0.3f, 10));
    k.body(roundRect(k.X(0.08f), k.Y(0.28f), k.w * 0.07f, k.h * 0.72f, 4), shade(k.col, 0.85f));
    k.body(roundRect(k.X(0.85f), k.Y(0.28f), k.w * 0.07f, k.h * 0.72f, 4), shade(k.col, 0.85f));
    k.fill(roundRect(k.X(0.15f), k.Y(0.3f), k.w * 0.7f, k.h * 0.08f, 4), k.acc);
}

void drawCurler(const Ctx& k) {
    k.body(roundRect(k.X(0.42f), k.Y(0.45f), k.w * 0.16f, k.h * 0.55f, 4), k.acc);
    k.body(roundRect(k.x, k.y, k.w, k.h * 0.46f, k.h * 0.2f));
    for (int i = 0; i < 5; ++i) k.fill(capsule({k.X(0.1f + 0.2f * i), k.Y(0.04f)}, {k.X(0.1f + 0.2f * i), k.Y(0.42f)}, 1.5f), shade(k.col, 0.7f));
}

void drawClip(const Ctx& k) {
    k.body(roundRect(k.x, k.Y(0.3f), k.w, k.h * 0.4f, k.h * 0.2f));
    k.body(heart(k.cx(), k.cy(), k.m() * 0.8f), k.acc);
}

void drawFox(const Ctx& k) {
    const Color4B fur = k.col, light{255, 248, 240, 255};
    k.body(ellipse(k.X(0.45f), k.Y(0.68f), k.w * 0.32f, k.h * 0.26f), fur);
    k.body(capsule({k.X(0.75f), k.Y(0.75f)}, {k.X(0.95f), k.Y(0.45f)}, k.m() * 0.1f), fur);
    k.body(circle(k.X(0.3f), k.Y(0.36f), k.m() * 0.22f), fur);
    k.body(polygon({{k.X(0.12f), k.Y(0.25f)}, {k.X(0.14f), k.Y(0.02f)}, {k.X(0.26f), k.Y(0.18f)}}), fur);
    k.body(polygon({{k.X(0.34f), k.Y(0.16f)}, {k.X(0.46f), k.Y(0.0f)}, {k.X(0.48f), k.Y(0.24f)}}), fur);
    k.fill(ellipse(k.X(0.3f), k.Y(0.44f), k.w * 0.1f, k.h * 0.08f), light);
    k.fill(circle(k.X(0.24f), k.Y(0.33f), k.m() * 0.025f), INK);
    // The eyes come last, after the head and ears, and are sized by the shorter side so that they
    // stay round in a stretched picture.
    k.fill(circle(k.X(0.36f), k.Y(0.33f), k.m() * 0.025f), INK);
}

void drawBook(const Ctx& k) {
    k.body(roundRect(k.x, k.y, k.w, k.h, 6));
    k.fill(roundRect(k.X(0.1f), k.Y(0.1f), k.w * 0.8f, k.h * 0.8f, 4), k.acc);
}

void drawNote(const Ctx& k) {
    k.body(ellipse(k.X(0.32f), k.Y(0.8f), k.w * 0.26f, k.h * 0.17f));
    k.fill(roundRect(k.X(0.5f), k.Y(0.08f), k.w * 0.1f, k.h * 0.74f, 2), k.col);
    k.fill(polygon({{k.X(0.55f), k.Y(0.06f)}, {k.X(0.95f), k.Y(0.3f)}, {k.X(0.9f), k.Y(0.42f)}, {k.X(0.55f), k.Y(0.26f)}}), k.col);
}

// A dimmed screen with a bright round hole: a hint that shows where to tap.
void drawSpotlight(const Ctx& k) {
    const float W = static_cast<float>(k.c.width()), H = static_cast<float>(k.c.height());
    // The options are fractions: x of the width, y of the height counted from the top, r of the
    // width. On a canvas 720 wide the default radius is 72.
    const float hx = k.opt("x", 0.5f) * W, hy = k.opt("y", 0.5f) * H, r = k.opt("r", 0.1f) * W;
    // The hole is cut out of the shape and not painted, so the scene beneath stays visible there.
    // How dark the rest gets depends on the alpha of the recipe's colour; an opaque one hides the
    // scene entirely.
    k.fill(subtract(roundRect(-2, -2, W + 4, H + 4, 0), circle(hx, hy, r)), k.col);
    k.fill(ring(circle(hx, hy, r), 6), Color4B(255, 230, 120, 255));
}

// Only the label: a word or two floating over the scene.
void drawText(const Ctx&) {}

void drawSign(const Ctx& k) {
    // The post starts at 0.6 of the height and the board painted after it ends at 0.66, which
    // hides the joint.
    k.body(roundRect(k.X(0.46f), k.Y(0.6f), k.w * 0.08f, k.h * 0.4f, 3), shade(k.col, 0.8f));
    k.body(roundRect(k.x, k.y, k.w, k.h * 0.66f, k.m() * 0.15f));
}

using Fn = std::function<void(const Ctx&)>;

// The one list of shape names: readPicture checks against it, paintShape calls through it and
// shapeNames prints it, so a new shape needs a function and an entry here. The map is built on the
// first call and kept. Two entries with the same name would not be reported; one of them would
// simply be missing.
const std::map<std::string, Fn>& registry() {
    static const std::map<std::string, Fn> r = {
        {"rect", drawRect},         {"round", drawRound},       {"circle", drawCircle},
        {"pill", drawPill},         {"fill", drawFill},         {"none", drawNone},
        {"triangle", drawTriangle}, {"diamond", drawDiamond},   {"star", drawStar},
        {"heart", drawHeart},       {"ring", drawRingShape},    {"drop", drawDrop},
        {"glow", drawGlow},         {"sparkle", drawSparkle},   {"backdrop", drawBackdrop},
        {"landscape", drawLandscape}, {"snowfield", drawSnowfield}, {"card", drawCard},
        {"house", drawHouse},       {"person", drawPerson},     {"head", drawHead},
        {"hair", drawHair},         {"dress", drawDress},       {"necklace", drawNecklace},
        {"earring", drawEarring},   {"eyelids", drawEyelids},   {"mouth", drawMouth},
        {"brows", drawBrows},       {"comb", drawComb},         {"brush", drawBrush},
        {"scissors", drawScissors}, {"bottle", drawBottle},     {"spray", drawSpray},
        {"spoon", drawSpoon},       {"crown", drawCrown},       {"gem", drawGem},
        {"thermometer", drawThermometer}, {"bandage", drawBandage}, {"tissuebox", drawTissueBox},
        {"tissue", drawTissue},     {"stick", drawStick},       {"hammer", drawHammer},
        {"drum", drawDrum},         {"cymbal", drawCymbal},     {"guitar", drawGuitar},
        {"string", drawStringLine}, {"coil", drawCoil},         {"tube", drawTube},
        {"broom", drawBroom},       {"log", drawLog},           {"woodpile", drawWoodPile},
        {"stone", drawStone},       {"dryer", drawDryer},       {"kettle", drawKettle},
        {"bag", drawBag},           {"babybottle", drawBabyBottle}, {"rope", drawRope},
        {"snow", drawSnow},         {"flame", drawFlame},       {"candle", drawCandle},
        {"clock", drawClock},       {"hand", drawHand},         {"arrow", drawArrow},
        {"cross", drawCross},       {"lock", drawLock},         {"button", drawButton},
        {"tray", drawTray},         {"shadow", drawShadow},     {"bar", drawBar},
        {"magnifier", drawMagnifier}, {"pillow", drawPillow},   {"dripstand", drawDripStand},
        {"foot", drawFoot},         {"insect", drawInsect},     {"splat", drawSplat},
        {"curtain", drawCurtain},   {"mirror", drawMirror},     {"table", drawTable},
        {"curler", drawCurler},     {"clip", drawClip},         {"fox", drawFox},
        {"book", drawBook},         {"note", drawNote},         {"spotlight", drawSpotlight},
        {"text", drawText},         {"sign", drawSign},
    };
    return r;
}

} // namespace

// Fills a recipe from one JSON object and throws on an unknown shape, on "drawn" without
// "workingEnd", and on fields of the wrong type. The order matters: the colour is read before the
// accent derived from it, and the working end before the "drawn" values that fall back on it.
PictureRecipe readPicture(const nlohmann::json& j) {
    PictureRecipe s;
    s.file = j.value("file", std::string());
    if (j.contains("size")) {
        // "size" needs two numbers, width then height; a shorter list throws. Without "size" the
        // recipe keeps its own defaults.
        s.width = j.at("size").at(0).get<int>();
        s.height = j.at("size").at(1).get<int>();
    }
    s.shape = j.value("shape", s.shape);
    if (j.contains("color")) s.color = parseColor(j.at("color").get<std::string>());
    // Without an accent a lighter shade of the main colour is used, so a recipe that sets only
    // "color" still gets two matching tones.
    s.accent = j.contains("accent") ? parseColor(j.at("accent").get<std::string>()) : shade(s.color, 1.45f);
    s.label = j.value("label", std::string());
    s.labelAt = j.value("labelAt", s.labelAt);
    // 0 means no fixed scale; paint then chooses one to suit the picture's width.
    s.labelScale = j.value("labelScale", 0);
    s.angle = j.value("angle", 0.f);
    if (j.contains("with")) s.extra = j.at("with");
    // Checked on reading so that the error can name the picture's file; paintShape would otherwise
    // fail later with a plain map lookup error.
    if (!registry().count(s.shape)) throw std::runtime_error("unknown shape \"" + s.shape + "\" for " + s.file);
    auto point = [](const nlohmann::json& p) { return P2{p.at(0).get<float>(), p.at(1).get<float>()}; };
    if (j.contains("workingEnd")) {
        s.hasWorkingEnd = true;
        s.workingEnd = point(j.at("workingEnd"));
        // Without a grip both points are the same, so code that uses the pair has to cope with a
        // distance of zero between them.
        s.grip = j.contains("grip") ? point(j.at("grip")) : s.workingEnd;
    }
    if (j.contains("drawn")) {
        if (!s.hasWorkingEnd) throw std::runtime_error("\"drawn\" needs a \"workingEnd\" in " + s.file);
        const nlohmann::json& d = j.at("drawn");
        s.placed = true;
        s.drawnWidth = d.at("size").at(0).get<int>();
        s.drawnHeight = d.at("size").at(1).get<int>();
        // The points "end" and "grip" inside "drawn" are fractions of the tool's own drawing,
        // measured from its top left, while "endAt" and "gripAt" are pixels in the finished
        // picture, measured from the bottom left. paint converts both.
        s.drawnEnd = point(d.at("end"));
        s.drawnGrip = d.contains("grip") ? point(d.at("grip")) : s.drawnEnd;
        // If "drawn" does not say where the end goes, it goes to the working end itself, so the
        // visible tip and the declared point agree.
        s.endAt = d.contains("endAt") ? point(d.at("endAt")) : s.workingEnd;
        s.gripAt = d.contains("gripAt") ? point(d.at("gripAt")) : s.grip;
    }
    return s;
}

namespace {

void paintShape(Canvas& canvas, const PictureRecipe& s) {
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    // For a picture of 200 by 100 the margin is 4, which leaves a box of 192 by 92. A tiny picture
    // still keeps 1 pixel, so that outlines are not pressed against the border.
    const float margin = std::max(1.f, std::min(w, h) * 0.04f);
    // One 24th of the shorter side, held between 1.5 and 5: a side of 96 gives 4, sides of 36 or
    // less give 1.5 and sides of 120 or more give 5.
    const float outline = std::min(5.f, std::max(1.5f, std::min(w, h) / 24.f));
    const Ctx k{canvas, s, margin, margin, w - 2 * margin, h - 2 * margin, outline, s.color, s.accent};
    // Throws std::out_of_range for a name that is not registered, which can happen only with a
    // recipe that did not come through readPicture.
    registry().at(s.shape)(k);
}

} // namespace

void paint(Canvas& canvas, const PictureRecipe& s) {
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    if (s.placed) {
        // The tool at its own size, then laid into the picture with its end where the game tests it.
        Canvas drawn(s.drawnWidth, s.drawnHeight);
        // Margin and outline are worked out from the size of this separate canvas, so the tool's
        // line width follows "drawn" and not the size of the final picture.
        paintShape(drawn, s);
        const float dw = static_cast<float>(drawn.width()), dh = static_cast<float>(drawn.height());
        // Two pairs of matching points tell where the drawing goes. In a drawing of 80 by 200 an
        // end of (0.5, 0.05) becomes pixel (40, 10). The targets count y from the bottom, so in a
        // picture 100 tall (30, 20) becomes (30, 80); without that flip the tool would land upside
        // down from where it is meant to be.
        canvas.drawPlaced(drawn, {s.drawnEnd.x * dw, s.drawnEnd.y * dh}, {s.drawnGrip.x * dw, s.drawnGrip.y * dh},
                          {s.endAt.x, h - s.endAt.y}, {s.gripAt.x, h - s.gripAt.y});
    } else {
        paintShape(canvas, s);
    }

    // Labels go straight onto the final canvas, so a tool that was placed at an angle still
    // carries upright text. With "labelAt" set to "none" the text stays in the recipe but is not
    // drawn.
    if (s.label.empty() || s.labelAt == "none") return;
    // A scale in the recipe is used as it is, even if the text is then too wide. Otherwise it is
    // fitted to the width, with 3 passed for pictures at least 120 wide and 2 for narrower ones.
    const int scale = s.labelScale > 0 ? s.labelScale : Canvas::fitScale(s.label, w, w >= 120 ? 3 : 2);
    const float textH = ve::PixelFont::measure(s.label, scale).height;
    // The middle is also what a "labelAt" word not tested below gets, without any error.
    float cy = h * 0.5f;
    // The text's centre, kept two font pixels from the edge: at scale 3 with text 24 high it lies
    // at 12 + 6 = 18, and "bottom" mirrors this.
    if (s.labelAt == "top") cy = textH * 0.5f + scale * 2;
    else if (s.labelAt == "bottom") cy = h - textH * 0.5f - scale * 2;
    else if (s.labelAt == "upper") cy = h * 0.3f;
    else if (s.labelAt == "lower") cy = h * 0.7f;
    // Judged by the recipe's main colour and not by the pixels under the text, and only for
    // centred labels, which usually lie on that colour. Elsewhere the text stays white with a dark
    // second colour, which remains readable on unknown ground.
    const bool darkText = luminance(s.color) > 0.72f && s.labelAt == "center";
    canvas.label(s.label, w * 0.5f, cy, scale, darkText ? Color4B(50, 40, 50, 255) : WHITE,
                 darkText ? Color4B(255, 255, 255, 200) : Color4B(40, 30, 40, 230));
}

// The names come out in alphabetical order, since the registry is a std::map.
std::vector<std::string> shapeNames() {
    std::vector<std::string> names;
    for (const auto& [name, fn] : registry()) names.push_back(name);
    return names;
}

} // namespace gen
