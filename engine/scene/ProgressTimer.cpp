// Progress timer: the uncovered part of the sprite as a quad (bar) or a triangle fan (radial).
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Create.h"
#include "engine/scene/Renderer.h"

namespace ve {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAutoreleased<ProgressTimer>(sprite); }

// Fails on a null sprite. The content size is copied from the sprite only here, so a later change
// of the sprite's size leaves the timer's box as it was; draw centres the picture in that box.
bool ProgressTimer::init(Sprite* sprite) {
    if (!Node::init() || !sprite) return false;
    // The sprite is not a child, so this reference is what keeps it alive; the destructor gives it
    // back.
    sprite->retain();
    _sprite = sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(sprite->getContentSize());
    return true;
}

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

void ProgressTimer::setPercentage(float percentage) {
    // A NaN would pass through std::clamp, since its comparisons are all false, so the previous
    // percentage stays.
    if (std::isnan(percentage)) return;
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

std::string ProgressTimer::getPictureName() const { return _sprite ? _sprite->getPictureName() : std::string(); }

std::string ProgressTimer::getDumpExtraJson() const {
    char text[48];
    std::snprintf(text, sizeof text, "\"percentage\":%g", double(_percentage));
    return text;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
                         const Color3B& displayedColor) {
    if (!_sprite || _percentage <= 0) return;
    Texture2D* texture = _sprite->getTexture();
    const Rect& rect = _sprite->getTextureRect();
    if (!texture || rect.size.width <= 0 || rect.size.height <= 0) return;
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;

    // Fractions of the shown picture (y up) to node points and texture coordinates.
    const Size& box = getContentSize();
    // Centres the picture in the box: a box 100 wide with a picture 80 wide starts at x0 = 10.
    float x0 = (box.width - rect.size.width) * 0.5f, y0 = (box.height - rect.size.height) * 0.5f;
    bool rotated = _sprite->isTextureRectRotated();
    bool flipX = _sprite->isFlippedX(), flipY = _sprite->isFlippedY();
    const Color3B& tint = _sprite->getColor();
    Color4B colour(std::uint8_t(displayedColor.r * tint.r / 255), std::uint8_t(displayedColor.g * tint.g / 255),
                   std::uint8_t(displayedColor.b * tint.b / 255),
                   std::uint8_t(displayedOpacity * _sprite->getOpacity() / 255));
    const BlendFunc& blend = _sprite->getBlendFunc();
    // With a source factor of ONE the blend does not multiply by alpha, so the colour must carry
    // it: r 200 at alpha 128 becomes 100. Without this a fading timer would not dim.
    if (blend.src == BlendFunc::ONE) {
        colour.r = std::uint8_t(colour.r * colour.a / 255);
        colour.g = std::uint8_t(colour.g * colour.a / 255);
        colour.b = std::uint8_t(colour.b * colour.a / 255);
    }
    auto vertex = [&](Vec2 f) {
        TexturedVertex v;
        v.position = nodeToWorld.apply(Vec2(x0 + f.x * rect.size.width, y0 + f.y * rect.size.height));
        // Flipping changes only the texture coordinates, so the picture is mirrored while the
        // uncovered shape stays put.
        float fx = flipX ? 1 - f.x : f.x, fy = flipY ? 1 - f.y : f.y;
        if (rotated) {
            // A rotated frame lies on its side in the texture: a picture 30 wide and 50 high takes
            // 50 texels across and 30 down, so fy drives u and fx drives v.
            v.uv = Vec2((rect.origin.x + fy * rect.size.height) / tw, (rect.origin.y + fx * rect.size.width) / th);
        } else {
            v.uv = Vec2((rect.origin.x + fx * rect.size.width) / tw,
                        (rect.origin.y + (1 - fy) * rect.size.height) / th);
        }
        v.color = colour;
        return v;
    };

    float alpha = _percentage / 100.0f;
    if (_type == Type::BAR || alpha >= 1) {
        Vec2 lo(0, 0), hi(1, 1);
        if (_type == Type::BAR) {
            // The bar grows from the midpoint along the change rate; an axis with rate 0 stays whole.
            Vec2 half((1 - _barChangeRate.x + alpha * _barChangeRate.x) * 0.5f,
                      (1 - _barChangeRate.y + alpha * _barChangeRate.y) * 0.5f);
            Vec2 m(std::clamp(_midpoint.x, 0.0f, 1.0f), std::clamp(_midpoint.y, 0.0f, 1.0f));
            lo = m - half;
            hi = m + half;
            // What spills over one edge is added at the other, keeping the bar's length: midpoint
            // 0, rate 1 and 40% give -0.2..0.2, shifted to 0..0.4.
            if (lo.x < 0) { hi.x -= lo.x; lo.x = 0; }
            if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
            if (lo.y < 0) { hi.y -= lo.y; lo.y = 0; }
            if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
            lo = Vec2(std::max(0.0f, lo.x), std::max(0.0f, lo.y));
            hi = Vec2(std::min(1.0f, hi.x), std::min(1.0f, hi.y));
        }
        // A change rate above 1 can make the half extent negative at low percentages, which leaves
        // nothing to draw.
        if (hi.x <= lo.x || hi.y <= lo.y) return;
        TexturedVertex corners[4] = {vertex(lo), vertex(Vec2(hi.x, lo.y)), vertex(Vec2(lo.x, hi.y)), vertex(hi)};
        renderer.drawQuad(texture, corners, blend);
        return;
    }

    // Radial: a sweep clockwise from twelve o'clock around the midpoint (anticlockwise when reversed).
    Vec2 m(std::clamp(_midpoint.x, 0.0f, 1.0f), std::clamp(_midpoint.y, 0.0f, 1.0f));
    // Angles are taken in picture fractions, not points, so from a central midpoint 12.5% ends
    // exactly at the top right corner whatever the picture's proportions.
    float sweep = alpha * kTwoPi;
    // Follows a ray from the midpoint to the nearest edge of the unit square. Near-zero components
    // are skipped to avoid dividing by them.
    auto boundaryAt = [&m](float angle) {
        Vec2 dir(std::sin(angle), std::cos(angle));
        float t = 1e9f;
        if (dir.x > 1e-6f) t = std::min(t, (1 - m.x) / dir.x);
        if (dir.x < -1e-6f) t = std::min(t, -m.x / dir.x);
        if (dir.y > 1e-6f) t = std::min(t, (1 - m.y) / dir.y);
        if (dir.y < -1e-6f) t = std::min(t, -m.y / dir.y);
        return Vec2(m.x + dir.x * t, m.y + dir.y * t);
    };
    // Clockwise angle from straight up of a point as seen from the midpoint, in [0, 2π).
    auto angleOf = [&m, this](const Vec2& p) {
        // Swapping atan2's arguments puts zero straight up and makes angles grow clockwise.
        float a = std::atan2(p.x - m.x, p.y - m.y);
        if (_reverse) a = -a;
        if (a < 0) a += kTwoPi;
        return a;
    };
    // Corners the sweep has passed, needed so the fan follows the picture's outline: from the
    // centre at 40% the sweep is 144 degrees, taking in the corners at 45 and 135.
    std::vector<std::pair<float, Vec2>> rim;
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const Vec2& c : corners) {
        // A corner under the midpoint has no direction, and is already the fan's hub.
        if (c == m) continue;
        float a = angleOf(c);
        if (a > 0 && a < sweep) rim.emplace_back(a, c);
    }
    // The fan joins neighbouring points, so they must follow the sweep's order, which differs from
    // the list's.
    std::sort(rim.begin(), rim.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    auto along = [this, &boundaryAt](float a) { return boundaryAt(_reverse ? -a : a); };

    std::vector<TexturedVertex> vertices;
    vertices.push_back(vertex(m));
    vertices.push_back(vertex(along(0)));
    for (const auto& point : rim) vertices.push_back(vertex(point.second));
    vertices.push_back(vertex(along(sweep)));
    std::vector<std::uint16_t> indices;
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(std::uint16_t(i));
        indices.push_back(std::uint16_t(i + 1));
    }
    renderer.drawTriangles(texture, vertices, indices, blend);
}

} // namespace ve
