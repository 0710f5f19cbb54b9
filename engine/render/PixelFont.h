// A small built-in bitmap font (5 × 7 glyphs, printable ASCII) for placeholder labels and host dialogs,
// so that nothing needs a font file. Unknown characters draw as a box.
#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace ve {

class Image;

class PixelFont {
public:
    static constexpr int GLYPH_WIDTH = 5, GLYPH_HEIGHT = 7, ADVANCE = 6, LINE_HEIGHT = 9;
    // Size of a text at an integer pixel scale ('\n' starts a new line).
    static Size measure(const std::string& text, int scale);
    // Draws into an image with its top-left corner at (x, y) (image pixels, top row 0), blending by alpha.
    static void drawText(Image& image, int x, int y, const std::string& text, const Color4B& color, int scale);
    // Whether pixel (col, row) of a glyph is set.
    static bool glyphPixel(char c, int col, int row);
};

} // namespace ve
