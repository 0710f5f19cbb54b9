// A picture the renderer can draw: the pixels (an image of its own, or one it shares and shows as it is)
// plus a version the renderer uses to know when to upload again. Updating in place keeps the object (and
// every sprite using it) and bumps the version. A texture may also be made before its pixels exist, from
// a decode under way: its size is known at once and the pixels are waited for when first asked for.
// Renderers read the texture's own pixels rather than a copy; one that holds a draw not yet done
// registers as a pixel reader and is told before the pixels change, so that draw shows the old ones.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/scene/Image.h"

namespace ve {

class Texture2D : public Ref {
public:
    class PixelReader {
    public:
        virtual void textureWillChange(const Texture2D& texture) = 0;

    protected:
        ~PixelReader() = default;
    };

    // Pixels still to come: take() waits for them and moves them into `image`; false when they could
    // not be made (the deliverer has said why). start() asks for work not begun yet to begin now.
    // takeSummary() hands over what a renderer asked to have worked out from the pixels as they were
    // made (see PictureDecoder::setSummary), if anything.
    class PendingPixels {
    public:
        virtual ~PendingPixels() = default;
        virtual bool take(Image& image) = 0;
        virtual void start() {}
        virtual void takeSummary(std::vector<std::int32_t>&) {}
    };

    Texture2D() = default;
    ~Texture2D() override;
    // Copies the image's pixels; fails on an empty image.
    bool initWithImage(const Image* image);
    // Shows the image's own pixels without a copy (the texture holds a reference on it). Whoever changes
    // those pixels calls willChange() before and markChanged() after. Fails on an empty image.
    bool initWithSharedImage(Image* image);
    bool initWithData(const std::uint8_t* rgba, int width, int height);
    // A width × height texture whose pixels `pending` delivers when they are first asked for.
    bool initWithPendingPixels(int width, int height, std::shared_ptr<PendingPixels> pending);
    // Replaces all pixels (size may change).
    bool updateWithImage(const Image* image);
    // Replaces a sub-rectangle (top-left origin, in pixels) of the pixels.
    void updateRegion(int x, int y, int width, int height, const std::uint8_t* rgba);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(getPixelsWide()), float(getPixelsHigh())); }
    // The pixels (waiting for a pending decode first); empty when there are none.
    const Image& getPixels() const;
    bool isPending() const { return _pending != nullptr; }
    // The pixels are about to be wanted: a pending decode not begun yet begins.
    void startDecoding() const;
    bool sharesImage(const Image* image) const { return image && _image.get() == image; }
    std::uint64_t getVersion() const { return _version; }
    // Unique for the life of the process, for renderer caches keyed by texture.
    std::uint64_t getUniqueId() const { return _uniqueId; }
    // What the decoder worked out from the pixels it made (empty if nothing), valid while the version is
    // the one it came with: `version` says which.
    const std::vector<std::int32_t>& getDecodedSummary(std::uint64_t& version) const {
        version = _summaryVersion;
        return _summary;
    }

    // Tells the pixel readers that the pixels are about to change.
    void willChange();
    // The shared image's pixels (or size) changed: a new version.
    void markChanged();
    void addPixelReader(PixelReader* reader) const;
    void removePixelReader(PixelReader* reader) const;

    // Name the texture was loaded under (empty for generated ones), for dumps.
    const std::string& getFileName() const { return _fileName; }
    void setFileName(const std::string& name) { _fileName = name; }

    // Premultiplied pixels are drawn with the premultiplied blend; ours are straight unless said.
    bool hasPremultipliedAlpha() const { return false; }

private:
    void setImage(RefPtr<Image> image);

    mutable RefPtr<Image> _image;
    mutable std::shared_ptr<PendingPixels> _pending;
    mutable std::vector<std::int32_t> _summary;
    mutable std::uint64_t _summaryVersion = 0;
    int _width = 0, _height = 0;
    std::uint64_t _version = 0;
    std::uint64_t _uniqueId = 0;
    std::string _fileName;
    mutable std::vector<PixelReader*> _readers;
};

} // namespace ve
