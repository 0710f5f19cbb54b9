// A picture the renderer can draw: a CPU copy of the pixels plus a version the renderer uses to know
// when to upload again. Updating in place keeps the object (and every sprite using it) and bumps the version.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Image.h"

namespace ve {

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;
    // Copies the image's pixels; fails on an empty image.
    bool initWithImage(const Image* image);
    bool initWithData(const std::uint8_t* rgba, int width, int height);
    // Replaces all pixels (size may change).
    bool updateWithImage(const Image* image);
    // Replaces a sub-rectangle (top-left origin, in pixels) of the pixels.
    void updateRegion(int x, int y, int width, int height, const std::uint8_t* rgba);

    int getPixelsWide() const { return _pixels.getWidth(); }
    int getPixelsHigh() const { return _pixels.getHeight(); }
    Size getContentSize() const { return Size(float(getPixelsWide()), float(getPixelsHigh())); }
    const Image& getPixels() const { return _pixels; }
    std::uint64_t getVersion() const { return _version; }
    // Unique for the life of the process, for renderer caches keyed by texture.
    std::uint64_t getUniqueId() const { return _uniqueId; }

    // Name the texture was loaded under (empty for generated ones), for dumps.
    const std::string& getFileName() const { return _fileName; }
    void setFileName(const std::string& name) { _fileName = name; }

    // Premultiplied pixels are drawn with the premultiplied blend; ours are straight unless said.
    bool hasPremultipliedAlpha() const { return false; }

private:
    Image _pixels;
    std::uint64_t _version = 0;
    std::uint64_t _uniqueId = 0;
    std::string _fileName;
};

} // namespace ve
