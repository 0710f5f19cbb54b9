// A picture being drawn by the asset generator: anti-aliased filled and outlined shapes given as signed
// distance functions, vertical gradients, and labels in the built-in pixel font. Coordinates are
// picture pixels with the origin at the top-left corner and y growing downwards (as the PNG rows run).
// It deliberately has no paths, curves or images: placeholder art is made of simple shapes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace ve {
class Image;
}

namespace gen {

struct P2 {
    float x = 0, y = 0;
};

// Signed distance in pixels: negative inside the shape, positive outside.
using Distance = std::function<float(float x, float y)>;

// An axis-aligned box the shape lies in, so drawing only visits the pixels that can change.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape {
    Distance distance;
    Box bounds;
};

namespace shapes {
Shape roundRect(float x, float y, float w, float h, float radius);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape circle(float cx, float cy, float r);
// A thick line with round ends.
Shape capsule(P2 a, P2 b, float radius);
Shape polygon(std::vector<P2> points);
// A star with `points` tips between the two radii, first tip straight up.
Shape star(float cx, float cy, float outer, float inner, int points);
Shape heart(float cx, float cy, float size);
// Everything within `width` of the other shape's edge.
Shape ring(const Shape& shape, float width);
Shape intersect(const Shape& a, const Shape& b);
// The part of `a` outside `b`.
Shape subtract(const Shape& a, const Shape& b);
// The half of the plane on the side the normal (nx, ny) points to from (px, py).
Shape halfPlane(float px, float py, float nx, float ny);
} // namespace shapes

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }

    void fill(const Shape& shape, const ve::Color4B& color);
    // An outline of the given width centred on the shape's edge.
    void stroke(const Shape& shape, float width, const ve::Color4B& color);
    // A filled shape with a darker outline inside its edge: the look of every placeholder object.
    void body(const Shape& shape, const ve::Color4B& color, float outline);
    void gradient(int y0, int y1, const ve::Color4B& top, const ve::Color4B& bottom);
    void clear(const ve::Color4B& color);

    // Text centred on (cx, cy) at an integer pixel scale, with a one-step outline for legibility.
    void label(const std::string& text, float cx, float cy, int scale, const ve::Color4B& color,
               const ve::Color4B& outline);
    // The largest pixel-font scale (1..maxScale) at which the text fits in the given width.
    static int fitScale(const std::string& text, float width, int maxScale);

    bool save(const std::string& path) const;
    const std::uint8_t* pixels() const;
    // Copies another canvas into this one with its top-left corner at (x, y), no blending.
    void blit(const Canvas& source, int x, int y);
    // Draws another canvas over this one, turned, scaled and moved so that its points `fromA` and
    // `fromB` land on `toA` and `toB` (when the two source points coincide, only moved), sampled
    // smoothly and blended over what is there.
    void drawPlaced(const Canvas& source, P2 fromA, P2 fromB, P2 toA, P2 toB);

private:
    void blend(int x, int y, const ve::Color4B& color, float coverage);
    int _width, _height;
    ve::Image* _image;
};

// "#rgb", "#rrggbb" or "#rrggbbaa".
ve::Color4B parseColor(const std::string& text);
ve::Color4B shade(const ve::Color4B& color, float factor);
ve::Color4B mix(const ve::Color4B& a, const ve::Color4B& b, float t);
// Colour with its hue turned by `degrees`.
ve::Color4B turnHue(const ve::Color4B& color, float degrees);
float luminance(const ve::Color4B& color);

} // namespace gen
