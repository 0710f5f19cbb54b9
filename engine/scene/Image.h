// Decoded pixels: always 4 bytes per pixel, red, green, blue, alpha (straight alpha), top row first.
// The bytes are writable; a texture made from the image copies them (update it to show changes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace ve {

class Image : public Ref {
public:
    Image() = default;
    // Reads and decodes a picture found through the asset look-up. On failure the image is left empty
    // (no pixels, data length 0), one log line is written, and false is returned.
    bool initWithImageFile(const std::string& name);
    bool initWithImageData(const std::uint8_t* bytes, std::size_t length);
    // Copies width × height × 4 bytes of RGBA.
    bool initWithRawData(const std::uint8_t* rgba, int width, int height);
    // Takes width × height × 4 bytes of RGBA over without a copy; false (and the bytes left alone) when
    // the sizes do not match.
    bool initWithPixels(std::vector<std::uint8_t>&& rgba, int width, int height);
    // A width × height picture filled with one colour.
    bool initWithColor(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    std::size_t getDataLen() const { return _data.size(); }
    std::uint8_t* getData() { return _data.data(); }
    const std::uint8_t* getData() const { return _data.data(); }
    bool hasAlpha() const { return true; }
    bool isEmpty() const { return _data.empty(); }
    // Writes a PNG with alpha to a real file path (not through the asset look-up).
    bool saveToFile(const std::string& path) const;

private:
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _data;
};

// Draws a colour over one RGBA pixel ("source over" with straight alpha), its alpha scaled by coverage in
// 0..1, so a colour drawn on a transparent picture keeps its own colour.
void blendPixelOver(std::uint8_t* pixel, const Color4B& colour, float coverage = 1.0f);

} // namespace ve
