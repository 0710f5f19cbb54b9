// Textures: the pixels (own, shared or still being decoded), a version for the renderer's caches, and
// the readers to warn before the pixels change.
#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/PictureDecoder.h"

namespace ve {
namespace {
std::uint64_t nextTextureId() {
    static std::uint64_t counter = 0;
    // Counts from 1, which leaves 0 to mean "no id yet" in Texture2D.
    return ++counter;
}

RefPtr<Image> adopt(Image* image) {
    // `held` takes a reference of its own, then the one from `new` is given up, so the returned
    // pointer is the sole owner.
    RefPtr<Image> held(image);
    image->release();
    return held;
}

// One shared empty image lets getPixels() return a reference even when a texture has no pixels.
const Image& noPixels() {
    static const Image* empty = new Image();
    return *empty;
}
} // namespace

Texture2D::~Texture2D() {
    // A picture's megabytes go back to the system off the frame.
    PictureDecoder::getInstance().release(std::move(_image));
}

void Texture2D::setImage(RefPtr<Image> image) {
    // Readers are told while the old pixels are still in place, since a draw they hold has to show
    // those. Moving this below the assignment would leave them nothing to read.
    willChange();
    // A decode still under way is dropped, or getPixels() would later put its result over the new
    // image.
    _pending = nullptr;
    _image = std::move(image);
    _width = _image->getWidth();
    _height = _image->getHeight();
    // The id is given once and survives later replacements; only the version moves, so renderer
    // caches can update their entry instead of starting another.
    if (_uniqueId == 0) _uniqueId = nextTextureId();
    ++_version;
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->isEmpty()) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithSharedImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    setImage(RefPtr<Image>(image));
    return true;
}

bool Texture2D::initWithData(const std::uint8_t* rgba, int width, int height) {
    RefPtr<Image> pixels = adopt(new Image());
    // The new image is filled before the texture is touched, so bad data leaves the old pixels,
    // size and version as they were.
    if (!pixels->initWithRawData(rgba, width, height)) return false;
    setImage(std::move(pixels));
    return true;
}

bool Texture2D::initWithPendingPixels(int width, int height, std::shared_ptr<PendingPixels> pending) {
    if (width <= 0 || height <= 0 || !pending) return false;
    willChange();
    _image = nullptr;
    _pending = std::move(pending);
    _width = width;
    _height = height;
    if (_uniqueId == 0) _uniqueId = nextTextureId();
    // The version rises here and not when the pixels arrive, because getPixels() is const and
    // delivers what this version already stands for.
    ++_version;
    return true;
}

const Image& Texture2D::getPixels() const {
    if (_pending) {
        // Taken out of the member first, so the delivery is asked for once; after a failure later
        // calls go straight to the empty image.
        std::shared_ptr<PendingPixels> pending = std::move(_pending);
        _pending = nullptr;
        RefPtr<Image> pixels = adopt(new Image());
        // A picture that cannot be decoded keeps its size and shows nothing.
        if (pending->take(*pixels)) {
            _image = std::move(pixels);
            pending->takeSummary(_summary);
            // Ties the summary to these pixels: the next change raises `_version` and the two no
            // longer match.
            _summaryVersion = _version;
        }
    }
    return _image ? *_image : noPixels();
}

void Texture2D::startDecoding() const {
    if (_pending) _pending->start();
}

bool Texture2D::updateWithImage(const Image* image) { return initWithImage(image); }

void Texture2D::updateRegion(int x, int y, int width, int height, const std::uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0) return;
    // Waits for a pending decode, so that `_image` exists and the region lands on top of the
    // decoded picture.
    const Image& current = getPixels();
    if (current.isEmpty()) return;
    int texW = current.getWidth(), texH = current.getHeight();
    // Clips the region to the texture. For a 4×4 texture and a 3×3 region at (-1, 2), columns 0 to
    // 1 and rows 2 to 3 remain.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, texW), y1 = std::min(y + height, texH);
    if (x0 >= x1 || y0 >= y1) return;
    // Told only after the early returns, so a region that changes nothing does not disturb the
    // readers.
    willChange();
    std::uint8_t* dst = _image->getData();
    for (int row = y0; row < y1; ++row) {
        // `src` steps by the full width of the given region, not the clipped one. In the 4×4
        // example row 2 starts at source byte 4, skipping the column cut off on the left, and goes
        // to byte 32 of the texture, 8 bytes long.
        const std::uint8_t* src = rgba + (std::size_t(row - y) * std::size_t(width) + std::size_t(x0 - x)) * 4;
        std::memcpy(dst + (std::size_t(row) * std::size_t(texW) + std::size_t(x0)) * 4, src,
                    std::size_t(x1 - x0) * 4);
    }
    ++_version;
}

void Texture2D::willChange() {
    // A reader stops reading when told, and may deregister while being told.
    std::vector<PixelReader*> readers = _readers;
    for (PixelReader* reader : readers) reader->textureWillChange(*this);
}

void Texture2D::markChanged() {
    if (_image && !_image->isEmpty()) {
        // The shared image may have changed its size too; an emptied one leaves the last known
        // size standing.
        _width = _image->getWidth();
        _height = _image->getHeight();
    }
    ++_version;
}

void Texture2D::addPixelReader(PixelReader* reader) const {
    // Registering twice has no effect, so a reader is told once per change. The list holds plain
    // pointers: a reader has to remove itself before it goes away.
    if (std::find(_readers.begin(), _readers.end(), reader) == _readers.end()) _readers.push_back(reader);
}

void Texture2D::removePixelReader(PixelReader* reader) const {
    _readers.erase(std::remove(_readers.begin(), _readers.end(), reader), _readers.end());
}

} // namespace ve
