/*
 * Builds shapes as closures that return a signed distance, each paired with a bounding box, and
 * rasterises them into an RGBA image with soft edges. The combining functions copy the distances
 * of their inputs into a new closure, so a result does not depend on how long its inputs live.
 * fill() turns distance into coverage and passes it to blend(); stroke() and body() reach the
 * image through fill() with altered distances, while clear() and blit() overwrite bytes without
 * blending. The colour helpers at the end work on plain values and share no state with a canvas.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/PixelFont.h"
#include "engine/scene/Image.h"

namespace gen {

namespace {

// The argument order turns a NaN into 0, so a shape with an undefined distance at some pixel
// paints nothing there.
float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

// Projects the point onto the line and clamps to the ends. For a = (0,0), b = (10,0) and the point
// (13,4), t is 1.3 clamped to 1, which leaves (3,4) and a distance of 5. When a equals b, t stays
// 0 and the result is the distance to that one point.
float segmentDistance(float px, float py, P2 a, P2 b) {
    const float bax = b.x - a.x, bay = b.y - a.y;
    const float pax = px - a.x, pay = py - a.y;
    const float len2 = bax * bax + bay * bay;
    const float t = len2 > 0 ? clamp01((pax * bax + pay * bay) / len2) : 0.f;
    const float dx = pax - bax * t, dy = pay - bay * t;
    return std::sqrt(dx * dx + dy * dy);
}

// An empty list leaves the box inverted (minimum above maximum), and the loops in fill() then
// visit no pixel.
Box boundsOf(const std::vector<P2>& points) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const P2& p : points) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Box grow(Box b, float by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

} // namespace

namespace shapes {

// The radius is cut to half the shorter side so the inner half-extents hx and hy cannot go
// negative through it. A 100 by 40 rectangle with radius 30 gets r = 20, hx = 30 and hy = 0, a
// pill.
Shape roundRect(float x, float y, float w, float h, float radius) {
    const float r = std::min(radius, std::min(w, h) * 0.5f);
    const float cx = x + w * 0.5f, cy = y + h * 0.5f, hx = w * 0.5f - r, hy = h * 0.5f - r;
    return {[=](float px, float py) {
                const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
                const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
                // Outside the inner rectangle the square root gives the distance to it; inside,
                // the min() term gives the negative distance to its nearest side. Subtracting r
                // then rounds the corners.
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
            },
            {x, y, x + w, y + h}};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    // The lower limit keeps the divisions by rx and ry below finite for flat or zero-sized
    // ellipses.
    rx = std::max(rx, 0.5f);
    ry = std::max(ry, 0.5f);
    return {[=](float px, float py) {
                const float nx = (px - cx) / rx, ny = (py - cy) / ry;
                // Scaling the unit-circle distance by the gradient length keeps edges one pixel soft.
                const float k = std::sqrt(nx * nx + ny * ny);
                const float gx = nx / rx, gy = ny / ry;
                const float g = std::sqrt(gx * gx + gy * gy);
                // This is exact for a circle: with both radii 10 and a point 15 from the centre, k
                // is 1.5, g is 0.15 and the result 5. For other ellipses it is an approximation
                // that is still zero on the edge. At the centre g is 0, so the smaller radius
                // stands in.
                return g > 0 ? (k - 1.f) * k / g : -std::min(rx, ry);
            },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape circle(float cx, float cy, float r) {
    return {[=](float px, float py) { return std::hypot(px - cx, py - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

Shape capsule(P2 a, P2 b, float radius) {
    return {[=](float px, float py) { return segmentDistance(px, py, a, b) - radius; },
            grow(boundsOf({a, b}), radius)};
}

Shape polygon(std::vector<P2> points) {
    // Taken before the points are moved into the closure, which leaves the parameter unusable for
    // measuring.
    const Box box = boundsOf(points);
    return {[pts = std::move(points)](float px, float py) {
                float best = 1e9f;
                bool inside = false;
                // j trails i by one and starts at the last point, so the outline closes itself
                // without repeating the first point.
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    best = std::min(best, segmentDistance(px, py, pts[j], pts[i]));
                    const P2 &a = pts[i], &b = pts[j];
                    // Even-odd test: each edge crossed to the right of the point flips the flag,
                    // so overlapping parts of an outline can become holes. The first condition
                    // also rules out horizontal edges, for which the division would be by zero.
                    if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
                }
                return inside ? -best : best;
            },
            box};
}

Shape star(float cx, float cy, float outer, float inner, int points) {
    std::vector<P2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        // The half turn is split by the tip count, so 5 tips give 10 corners 36 degrees apart.
        // Subtracting a quarter turn starts at the top, because y grows downwards.
        const float a = static_cast<float>(M_PI) * i / points - static_cast<float>(M_PI) / 2;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(std::move(pts));
}

Shape heart(float cx, float cy, float size) {
    std::vector<P2> pts;
    for (int i = 0; i < 48; ++i) {
        const float t = 2.f * static_cast<float>(M_PI) * i / 48;
        const float x = 16 * std::pow(std::sin(t), 3.f);
        // The curve's lowest value is -17 at t = pi, so after the flip and the division by 34 the
        // bottom tip lies size / 2 below cy.
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({cx + x * size / 34.f, cy - y * size / 34.f});
    }
    return polygon(std::move(pts));
}

Shape ring(const Shape& shape, float width) {
    const Distance inner = shape.distance;
    // The edge moves to width / 2 on both sides of the old one: for width 4, a point 1 pixel off
    // the edge gives -1 and one 3 pixels off gives 1. Growing the bounds by the full width more
    // than covers that.
    return {[=](float px, float py) { return std::fabs(inner(px, py)) - width * 0.5f; }, grow(shape.bounds, width)};
}

Shape intersect(const Shape& a, const Shape& b) {
    const Distance da = a.distance, db = b.distance;
    // The overlap of both boxes is enough, since the result lies in both shapes. Boxes far apart
    // give an inverted box, which draws nothing.
    const Box box{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
                  std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    return {[=](float x, float y) { return std::max(da(x, y), db(x, y)); }, box};
}

Shape subtract(const Shape& a, const Shape& b) {
    const Distance da = a.distance, db = b.distance;
    // Negating b swaps its inside and outside. The bounds of a still hold, because cutting can
    // only make it smaller.
    return {[=](float x, float y) { return std::max(da(x, y), -db(x, y)); }, a.bounds};
}

Shape halfPlane(float px, float py, float nx, float ny) {
    // The normal must not be zero. Scaling it to length 1 keeps the result in pixels, which the
    // soft edge in fill() relies on.
    const float len = std::hypot(nx, ny);
    nx /= len;
    ny /= len;
    // With the normal (0,1) at y = 50, a point at y = 60 gives -10, so the inside is below the
    // line. The bounds are large but finite because fill() converts them to int.
    return {[=](float x, float y) { return -((x - px) * nx + (y - py) * ny); }, {-1e6f, -1e6f, 1e6f, 1e6f}};
}

} // namespace shapes

Canvas::Canvas(int width, int height) : _width(std::max(1, width)), _height(std::max(1, height)), _image(new ve::Image) {
    if (!_image->initWithColor(_width, _height, 0, 0, 0, 0)) throw std::runtime_error("cannot make a picture");
}

// The canvas holds its own reference from the constructor, and copying is deleted, so there is
// exactly one matching release.
Canvas::~Canvas() { _image->release(); }

const std::uint8_t* Canvas::pixels() const { return _image->getData(); }

// Pixels outside the canvas are dropped here, so callers may pass any position.
void Canvas::blend(int x, int y, const ve::Color4B& c, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    ve::blendPixelOver(_image->getData() + (static_cast<std::size_t>(y) * _width + x) * 4, c, coverage);
}

void Canvas::fill(const Shape& shape, const ve::Color4B& color) {
    // The extra pixel on each side makes room for the soft edge, which reaches half a pixel beyond
    // the shape. Clamping to the canvas keeps huge bounds such as those of halfPlane() cheap.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.bounds.x0)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.bounds.y0)) - 1);
    const int x1 = std::min(_width - 1, static_cast<int>(std::ceil(shape.bounds.x1)) + 1);
    const int y1 = std::min(_height - 1, static_cast<int>(std::ceil(shape.bounds.y1)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) blend(x, y, color, clamp01(0.5f - shape.distance(x + 0.5f, y + 0.5f)));
}

void Canvas::stroke(const Shape& shape, float width, const ve::Color4B& color) { fill(shapes::ring(shape, width), color); }

void Canvas::body(const Shape& shape, const ve::Color4B& color, float outline) {
    if (outline <= 0) {
        fill(shape, color);
        return;
    }
    // The darker shade covers the whole shape first, and the inset copy below leaves it showing as
    // a rim.
    fill(shape, shade(color, 0.62f));
    const Distance d = shape.distance;
    // Adding to the distance pulls the edge inwards. With outline 3, a point 2 pixels inside
    // becomes 1 and stays dark, while one 5 pixels inside becomes -2 and gets the main colour.
    fill({[=](float x, float y) { return d(x, y) + outline; }, shape.bounds}, color);
    // A soft highlight along the upper part makes flat shapes read as objects.
    const Box b = shape.bounds;
    const float top = b.y0, h = b.y1 - b.y0;
    fill({[=](float x, float y) { return std::max(d(x, y) + outline * 2.f, y - (top + h * 0.38f)); }, b},
         ve::Color4B(255, 255, 255, 46));
}

void Canvas::gradient(int y0, int y1, const ve::Color4B& top, const ve::Color4B& bottom) {
    // Rows are clipped before the ratio is computed, so the full change of colour is spread over
    // the visible rows. The row y1 is excluded; five rows get 0, 0.25, 0.5, 0.75 and 1, and a
    // single row gets the top colour.
    y0 = std::max(0, y0);
    y1 = std::min(_height, y1);
    for (int y = y0; y < y1; ++y) {
        const ve::Color4B c = mix(top, bottom, y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0.f);
        for (int x = 0; x < _width; ++x) blend(x, y, c, 1.f);
    }
}

void Canvas::clear(const ve::Color4B& color) {
    std::uint8_t* p = _image->getData();
    for (int i = 0; i < _width * _height; ++i, p += 4) {
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        p[3] = color.a;
    }
}

int Canvas::fitScale(const std::string& text, float width, int maxScale) {
    // The 2 * s leaves room for the outline label() adds on both sides, which is at most s pixels
    // wide each. Scale 1 is returned without measuring, so the text may still be too wide then.
    for (int s = maxScale; s > 1; --s)
        if (ve::PixelFont::measure(text, s).width + 2 * s <= width) return s;
    return 1;
}

void Canvas::label(const std::string& text, float cx, float cy, int scale, const ve::Color4B& color,
                   const ve::Color4B& outline) {
    if (text.empty()) return;
    // Each line is centred on its own, so a two-line label reads as one block.
    std::vector<std::string> lines{""};
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    const ve::Size size = ve::PixelFont::measure(text, scale);
    const int top = static_cast<int>(std::lround(cy - size.height * 0.5f));
    // Gives 1, 1, 2 and 3 for scales 1 to 4. It must be at least 1, because the loops below step
    // by it and would not end with 0.
    const int o = std::max(1, scale / 2 + (scale > 2 ? 1 : 0));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but still takes up its row, since y is computed from i.
        if (lines[i].empty()) continue;
        const float w = ve::PixelFont::measure(lines[i], scale).width;
        const int x = static_cast<int>(std::lround(cx - w * 0.5f));
        const int y = top + static_cast<int>(i) * ve::PixelFont::LINE_HEIGHT * scale;
        // Eight shifted copies form the outline, drawn before the text so that the text ends up on
        // top.
        for (int dy = -o; dy <= o; dy += o)
            for (int dx = -o; dx <= o; dx += o)
                if (dx || dy) ve::PixelFont::drawText(*_image, x + dx, y + dy, lines[i], outline, scale);
        ve::PixelFont::drawText(*_image, x, y, lines[i], color, scale);
    }
}

bool Canvas::save(const std::string& path) const { return _image->saveToFile(path); }

// Copies alpha too, so transparent source pixels erase what was there. Parts outside this canvas
// are skipped.
void Canvas::blit(const Canvas& source, int x, int y) {
    for (int row = 0; row < source._height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= _height) continue;
        for (int col = 0; col < source._width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= _width) continue;
            const std::uint8_t* s = source.pixels() + (static_cast<std::size_t>(row) * source._width + col) * 4;
            std::uint8_t* d = _image->getData() + (static_cast<std::size_t>(ty) * _width + tx) * 4;
            std::copy(s, s + 4, d);
        }
    }
}

void Canvas::drawPlaced(const Canvas& source, P2 fromA, P2 fromB, P2 toA, P2 toB) {
    // The similarity that takes source points to target points, inverted per target pixel.
    const float sx = fromB.x - fromA.x, sy = fromB.y - fromA.y, tx = toB.x - toA.x, ty = toB.y - toA.y;
    const float sourceLength = std::sqrt(sx * sx + sy * sy), targetLength = std::sqrt(tx * tx + ty * ty);
    float cs = 1, sn = 0;  // target = toA + (cs, -sn; sn, cs) * (source - fromA)
    // If either pair of points nearly coincides there is no usable direction or length, so the
    // picture is moved without turning or scaling.
    if (sourceLength > 1e-3f && targetLength > 1e-3f) {
        const float scale = targetLength / sourceLength;
        const float turn = std::atan2(ty, tx) - std::atan2(sy, sx);
        cs = std::cos(turn) * scale;
        sn = std::sin(turn) * scale;
    }
    // The square of the scale. Dividing the reversed rotation by it undoes the scale: with scale
    // 2, a target offset of 10 leads back to a source offset of 5.
    const float det = cs * cs + sn * sn;
    const std::uint8_t* src = source.pixels();
    auto texel = [&](int x, int y, int channel) -> float {
        // Reading outside the source as transparent makes its borders fade out smoothly.
        if (x < 0 || y < 0 || x >= source._width || y >= source._height) return 0;
        return src[(static_cast<std::size_t>(y) * source._width + x) * 4 + channel];
    };
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            const float dx = x + 0.5f - toA.x, dy = y + 0.5f - toA.y;
            // The half pixel converts between pixel centres and texel indices. For a plain move to
            // x = 5, target pixel 5 gives u = 0, exactly the first texel.
            const float u = (cs * dx + sn * dy) / det + fromA.x - 0.5f, v = (-sn * dx + cs * dy) / det + fromA.y - 0.5f;
            if (u < -1 || v < -1 || u > source._width || v > source._height) continue;
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const float fu = u - u0, fv = v - v0;
            float premultiplied[3] = {0, 0, 0}, alpha = 0;
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of the corner picks the column and bit 1 the row, so corner 2 is the texel
                // below (u0, v0).
                const int cu = u0 + (corner & 1), cv = v0 + (corner >> 1);
                const float weight = ((corner & 1) ? fu : 1 - fu) * ((corner >> 1) ? fv : 1 - fv);
                const float a = texel(cu, cv, 3) * weight;
                alpha += a;
                // Colour is weighted by alpha so that transparent neighbours do not darken edges.
                // Half opaque red and half transparent black gives alpha 127.5 but still a red of
                // 255 after the division.
                for (int c = 0; c < 3; ++c) premultiplied[c] += texel(cu, cv, c) * a;
            }
            // Also keeps the divisions by alpha below away from zero.
            if (alpha < 0.5f) continue;
            const ve::Color4B colour(static_cast<std::uint8_t>(premultiplied[0] / alpha + 0.5f),
                                     static_cast<std::uint8_t>(premultiplied[1] / alpha + 0.5f),
                                     static_cast<std::uint8_t>(premultiplied[2] / alpha + 0.5f), 255);
            blend(x, y, colour, std::min(1.f, alpha / 255.f));
        }
}

ve::Color4B parseColor(const std::string& text) {
    std::string h = text.substr(0, 1) == "#" ? text.substr(1) : text;
    // Doubles each digit, so "1af" becomes "11aaff".
    if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
    if (h.size() != 6 && h.size() != 8) throw std::runtime_error("bad colour \"" + text + "\"");
    auto byte = [&](int i) { return static_cast<std::uint8_t>(std::stoi(h.substr(i * 2, 2), nullptr, 16)); };
    return {byte(0), byte(1), byte(2), h.size() == 8 ? byte(3) : std::uint8_t(255)};
}

ve::Color4B shade(const ve::Color4B& c, float f) {
    auto ch = [&](std::uint8_t v) {
        // Up to 1 the factor scales towards black; above 1 it moves towards white, which is
        // reached at 2. A channel of 100 with factor 1.5 becomes 177.
        const float r = f <= 1.f ? v * f : v + (255 - v) * (f - 1.f);
        return static_cast<std::uint8_t>(std::min(255.f, std::max(0.f, r)));
    };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

ve::Color4B mix(const ve::Color4B& a, const ve::Color4B& b, float t) {
    // Expects t between 0 and 1, as nothing is clamped. Going from 200 to 100 with t = 0.25 gives
    // 175.
    auto ch = [&](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + (y - x) * t + 0.5f); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

ve::Color4B turnHue(const ve::Color4B& c, float degrees) {
    // Rotation about the grey axis in RGB space: cheap and good enough for telling items apart.
    const float a = degrees * static_cast<float>(M_PI) / 180.f;
    const float cs = std::cos(a), sn = std::sin(a), k = (1.f - cs) / 3.f, q = std::sqrt(1.f / 3.f) * sn;
    // Each row sums to 1, so greys keep their value. At 120 degrees the matrix just passes the
    // channels on, and red becomes green.
    const float m[3][3] = {{cs + k, k - q, k + q}, {k + q, cs + k, k - q}, {k - q, k + q, cs + k}};
    const float in[3] = {float(c.r), float(c.g), float(c.b)};
    std::uint8_t out[3];
    for (int i = 0; i < 3; ++i) {
        const float v = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
        // Strong colours can leave the byte range: red turned by 60 degrees gives a negative blue,
        // which is cut to 0.
        out[i] = static_cast<std::uint8_t>(std::min(255.f, std::max(0.f, v)));
    }
    return {out[0], out[1], out[2], c.a};
}

// The weights sum to 1, so the result runs from 0 to 1. Alpha is ignored.
float luminance(const ve::Color4B& c) { return (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.f; }

} // namespace gen
