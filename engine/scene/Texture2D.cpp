// Textures: a CPU copy of the pixels and a version for the renderer's upload cache.
#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace ve {
namespace {
std::uint64_t nextTextureId() {
    static std::uint64_t counter = 0;
    return ++counter;
}
} // namespace

Texture2D::~Texture2D() = default;

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->isEmpty()) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const std::uint8_t* rgba, int width, int height) {
    if (!_pixels.initWithRawData(rgba, width, height)) return false;
    if (_uniqueId == 0) _uniqueId = nextTextureId();
    ++_version;
    return true;
}

bool Texture2D::updateWithImage(const Image* image) { return initWithImage(image); }

void Texture2D::updateRegion(int x, int y, int width, int height, const std::uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0 || _pixels.isEmpty()) return;
    int texW = _pixels.getWidth(), texH = _pixels.getHeight();
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, texW), y1 = std::min(y + height, texH);
    if (x0 >= x1 || y0 >= y1) return;
    std::uint8_t* dst = _pixels.getData();
    for (int row = y0; row < y1; ++row) {
        const std::uint8_t* src = rgba + (std::size_t(row - y) * std::size_t(width) + std::size_t(x0 - x)) * 4;
        std::memcpy(dst + (std::size_t(row) * std::size_t(texW) + std::size_t(x0)) * 4, src,
                    std::size_t(x1 - x0) * 4);
    }
    ++_version;
}

} // namespace ve
