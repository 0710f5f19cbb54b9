// Decoded RGBA pictures.
#include "engine/scene/Image.h"

#include <algorithm>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PngCodec.h"

namespace ve {

bool Image::initWithImageFile(const std::string& name) {
    // Emptied before anything can fail, so a failed load does not leave the previous picture
    // behind.
    _data.clear();
    _width = _height = 0;
    auto bytes = FileUtils::getInstance().getDataFromFile(name);
    if (!bytes) {
        // A file that is there but was refused has had its line from the reader.
        if (!FileUtils::getInstance().isFileExist(name)) log::enginef("missing picture %s", name.c_str());
        return false;
    }
    if (!PngCodec::decode(bytes->data(), bytes->size(), _data, _width, _height)) {
        // The decoder writes straight into the members, so whatever it left there is dropped and
        // isEmpty() holds after a failure.
        _data.clear();
        _width = _height = 0;
        log::enginef("malformed picture %s", name.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const std::uint8_t* bytes, std::size_t length) {
    _data.clear();
    _width = _height = 0;
    if (!PngCodec::decode(bytes, length, _data, _width, _height)) {
        _data.clear();
        _width = _height = 0;
        log::enginef("malformed picture data (%zu bytes)", length);
        return false;
    }
    return true;
}

bool Image::initWithRawData(const std::uint8_t* rgba, int width, int height) {
    // Unlike the decoding loaders, a refusal here leaves the picture already held as it was.
    if (!rgba || width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _data.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    return true;
}

bool Image::initWithPixels(std::vector<std::uint8_t>&& rgba, int width, int height) {
    // Tested before the move, so refused bytes stay with the caller. A 2 × 3 picture needs exactly
    // 24.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) return false;
    _width = width;
    _height = height;
    _data = std::move(rgba);
    return true;
}

bool Image::initWithColor(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _data.resize(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < _data.size(); i += 4) {
        _data[i] = r;
        _data[i + 1] = g;
        _data[i + 2] = b;
        _data[i + 3] = a;
    }
    return true;
}

bool Image::saveToFile(const std::string& path) const {
    if (isEmpty()) return false;
    return PngCodec::encodeToFile(_data.data(), _width, _height, path);
}

void blendPixelOver(std::uint8_t* p, const Color4B& c, float coverage) {
    if (coverage <= 0.f) return;
    const float sa = c.a / 255.f * std::min(coverage, 1.f), da = p[3] / 255.f;
    // Red 200 at alpha 255 and coverage 0.5 over an opaque red 100: sa is 0.5, da is 1, oa is 1,
    // and the new red is 200 · 0.5 + 100 · 0.5 = 150.
    const float oa = sa + da * (1.f - sa);
    // Nothing shows in either colour, and the division by oa below would be by zero.
    if (oa <= 0.f) return;
    const std::uint8_t src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        const float v = (src[i] * sa + p[i] * da * (1.f - sa)) / oa;
        // The cast cuts off the fraction, so the added half rounds to nearest; the minimum keeps
        // 255.5 in range.
        p[i] = static_cast<std::uint8_t>(std::min(255.f, v + 0.5f));
    }
    p[3] = static_cast<std::uint8_t>(std::min(255.f, oa * 255.f + 0.5f));
}

} // namespace ve
