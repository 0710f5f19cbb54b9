// Vector, rectangle and affine-transform arithmetic.
#include "engine/core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ve {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const AffineTransform AffineTransform::IDENTITY{};

float Vec2::length() const { return std::sqrt(x * x + y * y); }

float Vec2::distance(const Vec2& o) const { return (*this - o).length(); }

// The zero vector has no direction, so it comes back as ZERO instead of dividing by a length of 0.
Vec2 Vec2::normalized() const {
    float len = length();
    return len > 0 ? Vec2(x / len, y / len) : Vec2::ZERO;
}

float Vec2::angle() const { return std::atan2(y, x); }

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

// An empty rectangle still counts as a point: Rect(5, 5, 1, 1) joined with Rect::ZERO gives (0, 0,
// 6, 6).
Rect Rect::unionWithRect(const Rect& r) const {
    float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
    float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Vec2 AffineTransform::apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }

// Rotation or a negative scale can make a different corner the extreme one, so all four are
// mapped. With b = 1, c = -1 and a = d = 0 (a quarter turn), Rect(0, 0, 2, 1) becomes (-1, 0, 1,
// 2).
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The inner translation goes through this transform's linear part before tx and ty are added, so
// the order of the operands matters. For a scale of 2 with tx = 10 around an inner tx = 3, the
// result has tx = 2 * 3 + 10 = 16.
AffineTransform AffineTransform::concat(const AffineTransform& in) const {
    AffineTransform r;
    r.a = a * in.a + c * in.b;
    r.b = b * in.a + d * in.b;
    r.c = a * in.c + c * in.d;
    r.d = b * in.c + d * in.d;
    r.tx = a * in.tx + c * in.ty + tx;
    r.ty = b * in.tx + d * in.ty + ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        // A collapsed transform (a zero scale) has no inverse: every point maps to NaN, which no
        // rectangle contains, so nothing collapsed can be hit.
        float nan = std::numeric_limits<float>::quiet_NaN();
        AffineTransform r;
        r.a = r.b = r.c = r.d = 0;
        r.tx = r.ty = nan;
        return r;
    }
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The translation is undone in the inverted axes. With a = d = 2 and tx = 6, det is 4, r.a is
    // 0.5 and r.tx is -12 / 4 = -3, so x = 10 goes back to 2.
    r.tx = (c * ty - d * tx) / det;
    r.ty = (b * tx - a * ty) / det;
    return r;
}

} // namespace ve
