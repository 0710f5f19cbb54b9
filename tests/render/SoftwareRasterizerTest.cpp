// The offscreen rasteriser against plain per-pixel references: turned, scaled and mirrored quads show at
// every pixel centre the texel an inverse mapping finds, through each blend, clip and vertex colour;
// meshes interpolate like barycentric weights and cover each pixel once; absurd shapes stay inside
// the picture and the texture.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "RenderFixture.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRasterizer.h"

using namespace rt;
using ve::Color4B;

namespace {

// One point is one pixel, but points count upwards while pixel rows count downwards, so the tests
// place the centre of row py at SIDE - (py + 0.5): row 0 lies at 127.5 and row 127 at 0.5.
constexpr int SIDE = 128;  // the target, in points and pixels
constexpr int TEXELS = 8;

// Every texel its own colour; the translucent picture's alpha varies from 100 to 240.
Color4B texel(int x, int y, bool translucent) {
    // Red tells the column and green the row, in steps of 30, so an untinted opaque neighbour is
    // far outside the tolerance of 3 used below. With TEXELS at 8 the largest value is 20 + 30 * 7
    // = 230; a ninth column or row would still fit at 260 only by wrapping to 4.
    return Color4B(std::uint8_t(20 + 30 * x), std::uint8_t(20 + 30 * y), std::uint8_t((x * 5 + y * 3) % 8 * 32),
                   translucent ? std::uint8_t(100 + 20 * ((x + 2 * y) % 8)) : 255);
}

struct Colour {
    double r, g, b, a;  // straight, 0..1
};

Colour unit(Color4B c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }

// Rounds to the nearest byte, so 0.5 becomes 128. The clamp comes first because 1.01 would give
// 258, which wraps to 2 in a byte.
Color4B bytes(const Colour& c) {
    auto byte = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// What a straight source blended onto a straight background reads back as.
Colour blended(const Colour& src, const Colour& bg, const ve::BlendFunc& blend) {
    // Multiplying ignores the source's alpha and keeps the background's.
    if (blend.src == ve::BlendFunc::DST_COLOR && blend.dst == ve::BlendFunc::ZERO)
        return {src.r * bg.r, src.g * bg.g, src.b * bg.b, bg.a};
    if (blend.src == ve::BlendFunc::ONE && blend.dst == ve::BlendFunc::ZERO) return src;
    // Adding leaves the background's alpha alone. In premultiplied terms the sum is bg * bg.a +
    // src * src.a, and dividing by bg.a makes it straight again, hence the quotient. The 1e-9
    // keeps a transparent background from dividing by zero.
    if (blend.dst == ve::BlendFunc::ONE)
        return {std::min(1.0, bg.r + src.r * src.a / std::max(bg.a, 1e-9)),
                std::min(1.0, bg.g + src.g * src.a / std::max(bg.a, 1e-9)),
                std::min(1.0, bg.b + src.b * src.a / std::max(bg.a, 1e-9)), bg.a};
    // Source over background, also for premultiplied sources, since src is passed here in straight
    // form. Two half transparent layers give 0.5 + 0.5 * 0.5 = 0.75.
    double a = src.a + bg.a * (1 - src.a);
    // Two fully transparent layers have no colour to recover; the division by a below would be 0 /
    // 0.
    if (a <= 0) return {0, 0, 0, 0};
    auto channel = [&](double s, double d) { return (s * src.a + d * bg.a * (1 - src.a)) / a; };
    return {channel(src.r, bg.r), channel(src.g, bg.g), channel(src.b, bg.b), a};
}

Colour modulated(Color4B t, const Colour& by) {
    Colour c = unit(t);
    return {c.r * by.r, c.g * by.g, c.b * by.b, c.a * by.a};
}

// Whether a texture coordinate in texels is so near a texel boundary that rounding may pick either.
bool ambiguous(double texels) { return std::fabs(texels - std::round(texels)) < 1e-3; }

// Each call draws on a target of its own, so no case sees another's pixels, and the target is read
// only after end.
Pixels drawn(const std::function<void(ve::SdlRenderer&)>& draw, Color4B background) {
    ve::OffscreenTarget target(SIDE, SIDE);
    target.begin(background);
    draw(*target.getRenderer());
    target.end(false);
    return read(target);
}

using RasterizerTest = RenderTest;

// Draws one quad per case, then takes every pixel centre back through the rotation into texture
// coordinates and works out the colour from texel, tint and blend. Pixels where rounding may
// decide either way are left out, and a minimum count keeps a case from passing on too few.
TEST_F(RasterizerTest, QuadsShowTheTexelAnInverseMappingFinds) {
    const ve::BlendFunc normal = ve::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    struct Case {
        const char* name;
        // A negative half width mirrors the quad: the corners swap sides while their texture
        // coordinates stay with them.
        float centreX, centreY, halfWidth, halfHeight, degrees;  // points; turned anticlockwise
        bool translucent;
        Color4B colour;  // of every corner, straight
        ve::BlendFunc blend;
        Color4B background;
        std::optional<ve::Rect> clip;
        int least;  // pixels the quad must cover, so that the case tells something
    };
    // Three different channels, so that a mix-up between them would show in the background too.
    const Color4B grey(90, 120, 150, 255);
    // The minimum counts sit below the quad's area to leave room for skipped pixels: 80 by 80
    // points is 6400 against 5000, and the clip of 61 by 37 is 2257 against 1800.
    const Case cases[] = {
        {"turned 30°", 64, 64, 40, 40, 30, false, WHITE, normal, grey, {}, 5000},
        {"turned 90°, not square", 64, 64, 44, 20, 90, false, WHITE, normal, grey, {}, 3000},
        {"upright, scaled, off the pixel grid", 60.3f, 65.7f, 37.5f, 22.25f, 0, false, WHITE, normal, grey, {}, 2500},
        {"mirrored and turned 150°", 63.2f, 61.9f, -36, 30, 150, false, WHITE, normal, grey, {}, 3500},
        {"turned 30°, half transparent", 64, 64, 40, 40, 30, true, WHITE, normal, grey, {}, 5000},
        {"turned 30°, tinted and faded", 64, 64, 40, 40, 30, true, Color4B(255, 128, 64, 160), normal, grey, {}, 5000},
        {"turned 30°, onto a transparent picture", 64, 64, 40, 40, 30, true, WHITE, normal, CLEAR, {}, 5000},
        {"turned 30°, additive", 64, 64, 40, 40, 30, true, Color4B(255, 255, 255, 200), ve::BlendFunc::ADDITIVE, grey, {}, 5000},
        {"turned 30°, premultiplied", 64, 64, 40, 40, 30, true, Color4B(200, 255, 100, 128), ve::BlendFunc::ALPHA_PREMULTIPLIED, grey, {}, 5000},
        {"turned 30°, multiplying", 64, 64, 40, 40, 30, true, Color4B(255, 200, 100, 255),
         ve::BlendFunc{ve::BlendFunc::DST_COLOR, ve::BlendFunc::ZERO}, grey, {}, 5000},
        {"turned 30°, replacing", 64, 64, 40, 40, 30, true, Color4B(255, 255, 255, 180),
         ve::BlendFunc{ve::BlendFunc::ONE, ve::BlendFunc::ZERO}, grey, {}, 5000},
        {"turned 30°, clipped", 64, 64, 40, 40, 30, false, WHITE, normal, grey, ve::Rect(30, 50, 61, 37), 1800},
        {"turned 60°, clip across a corner", 64, 64, 20, 20, 60, false, WHITE, normal, grey, ve::Rect(80, 0, 48, 128), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = makeTexture(TEXELS, TEXELS, [&](int x, int y) { return texel(x, y, c.translucent); });
        const double angle = c.degrees * M_PI / 180, cosA = std::cos(angle), sinA = std::sin(angle);
        // Takes sx and sy as -1 or 1, scales, turns anticlockwise, then moves to the centre. For
        // the 90° case, corner (1, -1) has lx 44 and ly -20 and lands at (64 + 20, 64 + 44) = (84,
        // 108).
        auto corner = [&](float sx, float sy, float u, float v) {
            float lx = sx * c.halfWidth, ly = sy * c.halfHeight;
            Color4B colour = c.colour;
            // A source factor of ONE does not multiply by alpha, so the vertex colour must carry
            // it already: (200, 255, 100, 128) becomes (100, 128, 50, 128). The reference keeps
            // the straight tint, because blended works on straight colours.
            if (c.blend.src == ve::BlendFunc::ONE) {  // the caller scales colours by their alpha
                auto mul = [&](std::uint8_t v) { return std::uint8_t(std::lround(v * c.colour.a / 255.0)); };
                colour = Color4B(mul(colour.r), mul(colour.g), mul(colour.b), colour.a);
            }
            return ve::TexturedVertex{{float(c.centreX + lx * cosA - ly * sinA), float(c.centreY + lx * sinA + ly * cosA)},
                                      {u, v}, colour};
        };
        Pixels p = drawn([&](ve::SdlRenderer& r) {
            if (c.clip) r.pushClip(*c.clip);
            // The corners go in zigzag order, bottom left, bottom right, top left, top right, not
            // round the outline. The bottom has v = 1 because texture row 0 belongs at the top.
            ve::TexturedVertex corners[4] = {corner(-1, -1, 0, 1), corner(1, -1, 1, 1), corner(-1, 1, 0, 0), corner(1, 1, 1, 0)};
            r.drawQuad(texture.get(), corners, c.blend);
            if (c.clip) r.popClip();
        }, c.background);

        const Colour background = unit(c.background), tint = unit(c.colour);
        int inside = 0, mismatched = 0;
        for (int py = 0; py < SIDE; ++py)
            for (int px = 0; px < SIDE; ++px) {
                // The pixel centre in points, then in the quad's own frame.
                double x = px + 0.5 - c.centreX, y = SIDE - (py + 0.5) - c.centreY;
                // The inverse of the turn in corner: the same cosine and sine with the sign of the
                // sine swapped.
                double lx = x * cosA + y * sinA, ly = -x * sinA + y * cosA;
                // Works for mirrored quads as well: with halfWidth -36, lx = 36 gives u = 0 and lx
                // = -36 gives 72 / 72 = 1, as the corners were set.
                double u = (lx + c.halfWidth) / (2 * c.halfWidth), v = (c.halfHeight - ly) / (2 * c.halfHeight);
                // Signed distance in pixels to the nearest side, positive inside and negative
                // outside. With a half width of 40, u = 0.01 is 0.01 * 80 = 0.8 pixels in, so it
                // is skipped below. The absolute values keep the sign right for a mirrored quad.
                double edge = std::min({(0.5 - std::fabs(u - 0.5)) * 2 * std::fabs(c.halfWidth),
                                        (0.5 - std::fabs(v - 0.5)) * 2 * std::fabs(c.halfHeight)});
                if (std::fabs(edge) < 1) continue;  // on the quad's outline either way is right
                // The clip is half open and tested at pixel centres: from x = 30 and 61 wide it
                // keeps the centres 30.5 to 90.5, exactly 61 columns.
                bool clipped = c.clip && !(px + 0.5 >= c.clip->getMinX() && px + 0.5 < c.clip->getMaxX() &&
                                           SIDE - (py + 0.5) >= c.clip->getMinY() && SIDE - (py + 0.5) < c.clip->getMaxY());
                // Pixels outside the quad or the clip must still show the background, so drawing
                // too much fails as well as drawing too little.
                Colour expected = background;
                if (edge > 0 && !clipped) {
                    if (ambiguous(u * TEXELS) || ambiguous(v * TEXELS)) continue;
                    ++inside;
                    // An edge distance of at least 1 puts u and v strictly between 0 and 1, so the
                    // truncated indices stay within 0 to 7.
                    Colour src = modulated(texel(int(u * TEXELS), int(v * TEXELS), c.translucent), tint);
                    expected = blended(src, background, c.blend);
                }
                if (!near(p.at(px, py), bytes(expected), 3)) {
                    // Only the first five wrong pixels are described; the rest are just counted,
                    // so that a broken case does not flood the log.
                    if (++mismatched <= 5)
                        ADD_FAILURE() << "pixel " << px << "," << py << ": " << near(p.at(px, py), bytes(expected), 3).message();
                }
            }
        EXPECT_EQ(mismatched, 0);
        EXPECT_GT(inside, c.least);
    }
}

// A mesh's vertices: a grid of points reaching past the picture, jittered off the pixel grid (little
// enough that every cell stays convex).
std::vector<ve::TexturedVertex> jitteredGrid(int cells, Color4B colour) {
    // Points are stored row by row with cells + 1 to a row, and callers compute indices from that
    // layout.
    std::vector<ve::TexturedVertex> vertices;
    const float step = float(SIDE + 20) / cells;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            // Border points are not moved across the border, so the grid always spans -10 to 138
            // and covers the picture. With 13 cells a step is about 11.4, and the jitter at most
            // about 1.7.
            float jx = (i > 0 && i < cells) ? std::sin(float(i * 7 + j * 13)) * step * 0.15f : 0;
            float jy = (j > 0 && j < cells) ? std::cos(float(i * 11 + j * 5)) * step * 0.15f : 0;
            vertices.push_back({{-10 + i * step + jx, -10 + j * step + jy}, {0, 0}, colour});
        }
    return vertices;
}

// Adding makes coverage countable whatever the order of drawing. Both arrangements reach past all
// four sides of the picture, so every pixel is tested, with no outline left out.
TEST_F(RasterizerTest, ShapesSharingEdgesCoverEveryPixelExactlyOnce) {
    // Added once a pixel reads 40; twice, 80; missed, 0.
    const Color4B colour(40, 40, 40, 255);
    const ve::BlendFunc add = ve::BlendFunc::ADDITIVE;
    struct Case {
        const char* name;
        std::function<void(ve::SdlRenderer&)> draw;
    };
    const Case cases[] = {
        {"jittered grid of triangles, half wound the other way",
         [&](ve::SdlRenderer& r) {
             const int cells = 13;
             std::vector<ve::TexturedVertex> vertices = jitteredGrid(cells, colour);
             std::vector<std::uint16_t> indices;
             for (int j = 0; j < cells; ++j)
                 for (int i = 0; i < cells; ++i) {
                     auto at = [&](int di, int dj) { return std::uint16_t((j + dj) * (cells + 1) + i + di); };
                     // Odd cells list their first triangle clockwise. It then runs along the
                     // shared diagonal in the same direction as its neighbour, not the opposite
                     // one, so the rule for pixels on an edge must not depend on winding.
                     bool flip = (i + j) % 2 == 1;
                     indices.insert(indices.end(), {at(0, 0), flip ? at(0, 1) : at(1, 0), flip ? at(1, 0) : at(0, 1)});
                     indices.insert(indices.end(), {at(1, 0), at(1, 1), at(0, 1)});
                 }
             r.drawTriangles(nullptr, vertices, indices, add);
         }},
        {"turned lattice of quads beside pairs of triangles split the other way",
         [&](ve::SdlRenderer& r) {
             // The ranges of i and j must cover the whole picture: its corners fall between about
             // 0 and 17.6 along i and between about -3.1 and 13.5 along j.
             const ve::Vec2 along(9.3f, 2.1f), across(-3.4f, 8.7f);
             for (int j = -6; j < 20; ++j)
                 for (int i = -6; i < 20; ++i) {
                     auto at = [&](int di, int dj) {
                         // Computed from the summed indices, so neighbouring cells get exactly the
                         // same floats for a shared corner. Stepping from the cell's own origin
                         // could round differently and open a gap or an overlap.
                         ve::Vec2 p(along.x * (i + di) + across.x * (j + dj), along.y * (i + di) + across.y * (j + dj));
                         return ve::TexturedVertex{p, {0, 0}, colour};
                     };
                     // A chequerboard, so every side inside the lattice is shared by a quad and a
                     // triangle pair, which must agree on who owns the pixels there.
                     if ((i + j) % 2 == 0) {
                         ve::TexturedVertex corners[4] = {at(0, 0), at(1, 0), at(0, 1), at(1, 1)};
                         r.drawQuad(nullptr, corners, add);
                     } else {
                         r.drawTriangles(nullptr, {at(0, 0), at(1, 0), at(0, 1), at(1, 1)}, {0, 1, 3, 0, 3, 2}, add);
                     }
                 }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels p = drawn(c.draw, BLACK);
        std::set<int> seen;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) seen.insert(p.at(x, y).r);
        EXPECT_EQ(seen, std::set<int>{40});
    }
}

// The reference finds the triangle of the fan that holds each pixel centre, mixes texture position
// and straight colour with its weights, and blends the result as for quads.
TEST_F(RasterizerTest, MeshInterpolatesTextureAndColourLikeBarycentricWeights) {
    // A hexagon fanned from its centre; corners of different colours and texture positions.
    const Colour background = unit(Color4B(30, 60, 90, 255));
    auto texture = makeTexture(TEXELS, TEXELS, [](int x, int y) { return texel(x, y, true); });
    std::vector<ve::TexturedVertex> vertices = {{{64, 64}, {0.5f, 0.5f}, Color4B(255, 255, 255, 255)}};
    const Color4B colours[6] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 200), Color4B(0, 0, 255, 255),
                                Color4B(255, 255, 0, 120), Color4B(0, 255, 255, 255), Color4B(255, 0, 255, 180)};
    for (int k = 0; k < 6; ++k) {
        // The extra 0.2 radians keep every spoke and side of the hexagon off the directions of
        // pixel rows and columns.
        double angle = k * M_PI / 3 + 0.2;
        // Texture positions lie on a circle of radius 0.5 about the middle, so they stay within 0
        // to 1. The further 0.4 turns the texture against the mesh.
        vertices.push_back({{float(64 + 58 * std::cos(angle)), float(64 + 58 * std::sin(angle))},
                            {float(0.5 + 0.5 * std::cos(angle + 0.4)), float(0.5 + 0.5 * std::sin(angle + 0.4))},
                            colours[k]});
    }
    std::vector<std::uint16_t> indices;
    // Vertex 0 is the centre and 1 to 6 the rim; the remainder closes the fan, so the last
    // triangle is 0, 6, 1.
    for (int k = 0; k < 6; ++k) indices.insert(indices.end(), {0, std::uint16_t(1 + k), std::uint16_t(1 + (k + 1) % 6)});
    Pixels p = drawn([&](ve::SdlRenderer& r) {
        r.drawTriangles(texture.get(), vertices, indices, ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }, bytes(background));

    int inside = 0, mismatched = 0;
    for (int py = 0; py < SIDE; ++py)
        for (int px = 0; px < SIDE; ++px) {
            double x = px + 0.5, y = SIDE - (py + 0.5);
            // Within a pixel of the outline, inside or out, either way is right.
            double outline = 1e9;
            for (int k = 0; k < 6; ++k) {
                const ve::Vec2 &from = vertices[1 + k].position, &to = vertices[1 + (k + 1) % 6].position;
                // The rim runs anticlockwise, so the cross product is positive on the inner side.
                // Divided by the side's length it is a distance, and the smallest of the six is
                // the signed distance to the outline.
                double cross = (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x);
                outline = std::min(outline, cross / std::hypot(to.x - from.x, to.y - from.y));
            }
            bool nearOutline = std::fabs(outline) < 1;
            std::optional<Colour> expected;
            for (int k = 0; k < 6 && !expected && outline > 0; ++k) {
                const ve::TexturedVertex &a = vertices[0], &b = vertices[1 + k], &c = vertices[1 + (k + 1) % 6];
                // Barycentric weights by Cramer's rule, from a.
                double bx = b.position.x - a.position.x, by = b.position.y - a.position.y;
                double cx = c.position.x - a.position.x, cy = c.position.y - a.position.y;
                // These hide the pixel indices of the same name inside this loop; here they are
                // the offset from a, while the comparison after the loop uses the indices again.
                double px = x - a.position.x, py = y - a.position.y;
                double det = bx * cy - cx * by;
                double wb = (px * cy - cx * py) / det, wc = (bx * py - px * by) / det;
                double wa = 1 - wb - wc;
                // A negative weight means the point lies beyond the opposite side, so another
                // triangle of the fan holds it.
                if (wa < 0 || wb < 0 || wc < 0) continue;
                auto mix = [&](double va, double vb, double vc) { return wa * va + wb * vb + wc * vc; };
                double u = mix(a.uv.x, b.uv.x, c.uv.x) * TEXELS, v = mix(a.uv.y, b.uv.y, c.uv.y) * TEXELS;
                // Near a texel boundary the pixel is skipped too, by way of the same flag.
                if (ambiguous(u) || ambiguous(v)) nearOutline = true;
                // Colour and alpha are mixed separately, in straight form, before the texel is
                // multiplied in.
                Colour tint = {mix(a.color.r, b.color.r, c.color.r) / 255, mix(a.color.g, b.color.g, c.color.g) / 255,
                               mix(a.color.b, b.color.b, c.color.b) / 255, mix(a.color.a, b.color.a, c.color.a) / 255};
                expected = blended(modulated(texel(int(u), int(v), true), tint), background,
                                   ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
            }
            if (nearOutline) continue;
            if (expected) ++inside;
            Color4B want = bytes(expected.value_or(background));
            // The count grows only when the pixel differs, because the second operand is not
            // evaluated otherwise.
            if (!near(p.at(px, py), want, 3) && ++mismatched <= 5)
                ADD_FAILURE() << "pixel " << px << "," << py << ": " << near(p.at(px, py), want, 3).message();
        }
    EXPECT_EQ(mismatched, 0);
    // The hexagon covers about 8700 pixels, so 6000 leaves room for the skipped ones.
    EXPECT_GT(inside, 6000);
}

// Drawing nothing passes here, since unchanged pixels are accepted inside the clip; the test is
// about where pixels land and which colours they get.
TEST_F(RasterizerTest, AbsurdTrianglesStayInsideThePictureAndTheTexture) {
    // Drawn straight with the rasteriser into the middle of a larger buffer, clipped to a part of it:
    // nothing outside the clip changes and every pixel drawn is one of the texture's own (opaque) texels.
    const int w = 24, h = 20;
    const ve::PixelRect clip{3, 2, 15, 13};
    // Cannot be mistaken for a texel, whose red and green start at 20.
    const std::uint8_t untouched = 7;
    std::vector<std::uint8_t> texels;
    // Opaque texels under white vertices must come through exactly, so a lookup past the texture
    // or a blend of two texels would give a colour not in this set.
    std::set<std::array<std::uint8_t, 4>> palette;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            Color4B c = texel(x, y, false);
            texels.insert(texels.end(), {c.r, c.g, c.b, c.a});
            palette.insert({c.r, c.g, c.b, c.a});
        }
    const ve::SoftwareRasterizer::Texture texture{texels.data(), 5, 3};
    // Products of two such coordinates exceed the range of a float, which ends near 3.4e38.
    const float huge = 1e30f, nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* name;
        ve::SoftwareRasterizer::Vertex a, b, c;
    };
    auto V = [](float x, float y, float u, float v) { return ve::SoftwareRasterizer::Vertex{x, y, u, v, WHITE}; };
    const Case cases[] = {
        {"covering everything", V(-100, -100, 0, 0), V(300, -100, 1, 0), V(-100, 300, 0, 1)},
        {"far away corners", V(-huge, -huge, 0, 0), V(huge, -huge, 1, 0), V(0, huge, 0.5f, 1)},
        {"a sliver", V(0, 0, 0, 0), V(24, 20, 1, 1), V(24.00001f, 20, 0, 1)},
        {"a sliver with wild coordinates", V(0, 0, -1e20f, 1e20f), V(24, 20, 1e20f, -1e20f), V(24, 20.0001f, 0, 1)},
        {"coordinates beyond the texture", V(0, 0, -3, -2), V(24, 0, 5, -2), V(0, 20, -3, 7)},
        {"coordinates at the far ends", V(0, 0, 1, 1), V(24, 0, 1, 1), V(0, 20, 1, 1)},
        {"no area", V(0, 0, 0, 0), V(10, 10, 1, 1), V(20, 20, 0, 1)},
        {"not a number", V(0, 0, nan, 0), V(24, 0, 1, 0), V(0, 20, 0, 1)},
        {"infinite", V(0, 0, 0, 0), V(inf, 0, 1, 0), V(0, 20, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int pitch = (w + 4) * 4;
        std::vector<std::uint8_t> buffer(std::size_t(pitch) * (h + 2), untouched);
        // The picture starts one row down and two pixels in, leaving a margin on all sides that
        // shows writes outside it. A row is 28 pixels or 112 bytes, and the buffer has 22 rows.
        ve::SoftwareRasterizer raster(buffer.data() + pitch + 8, w, h, pitch);
        raster.setClip(clip);
        // Both blends draw into the same buffer; with opaque texels each must leave plain texel
        // colours.
        for (auto blend : {ve::SoftwareRasterizer::Blend::Over, ve::SoftwareRasterizer::Blend::Replace})
            raster.drawTriangle(&texture, c.a, c.b, c.c, blend);
        // Walks the margins as well: (-2, -1) is byte 0, and (25, 20) is 21 * 112 + 27 * 4 = 2460,
        // the last pixel of the 2464 bytes.
        for (int y = -1; y <= h; ++y)
            for (int x = -2; x < w + 2; ++x) {
                const std::uint8_t* px = buffer.data() + std::size_t((y + 1) * pitch + (x + 2) * 4);
                std::array<std::uint8_t, 4> value{px[0], px[1], px[2], px[3]};
                bool inClip = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                bool unchanged = value == std::array<std::uint8_t, 4>{untouched, untouched, untouched, untouched};
                if (!inClip) ASSERT_TRUE(unchanged) << "outside the clip at " << x << "," << y;
                else ASSERT_TRUE(unchanged || palette.count(value)) << "not a texel at " << x << "," << y;
            }
    }
}

} // namespace
