// PNG decode and encode through libpng. libpng reports errors by jumping back to setjmp; everything
// that must survive the jump lives in the caller's frame, and no C++ object is created between the
// jump point and libpng calls.
#include "engine/io/PngCodec.h"

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace ve {
namespace {

// Larger pictures than any asset of ours; the limit keeps a forged header from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;

struct ReadSource {
    const std::uint8_t* data;
    std::size_t length;
    std::size_t position;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<ReadSource*>(png_get_io_ptr(png));
    if (src->length - src->position < count) png_error(png, "truncated");
    std::memcpy(out, src->data + src->position, count);
    src->position += count;
}

void writeBytes(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flushNothing(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }

void onWarning(png_structp, png_const_charp) {}

bool readInto(png_structp png, png_infop info, ReadSource* source, std::vector<std::uint8_t>& rgba,
              std::vector<png_bytep>& rows, int& width, int& height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, readBytes);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // A header may claim any size within the limit. Before room is reserved for the pixels, the rest of
    // the file must be able to hold them: every row takes at least its bytes plus a filter byte, and
    // deflate packs at most 1032 bytes into one.
    std::size_t rawBytes = std::size_t(h) * (png_get_rowbytes(png, info) + 1);
    if (rawBytes / 1032 > source->length - source->position) return false;
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) return false;
    rgba.resize(std::size_t(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + std::size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    width = int(w);
    height = int(h);
    return true;
}

bool writeFrom(png_structp png, png_infop info, std::vector<std::uint8_t>* out, const std::vector<png_bytep>& rows,
               int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, writeBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool PngCodec::decode(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& rgba, int& width,
                      int& height) {
    rgba.clear();
    width = height = 0;
    if (!bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ReadSource source{bytes, length, 0};
    std::vector<png_bytep> rows;
    int w = 0, h = 0;
    bool ok = readInto(png, info, &source, rgba, rows, w, h);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        rgba.clear();
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool PngCodec::readHeader(const std::uint8_t* bytes, std::size_t length, int& width, int& height) {
    width = height = 0;
    // Signature, then the header chunk: length 13, "IHDR", width, height, depth, colour type,
    // compression, filter, interlace, and its CRC.
    constexpr std::size_t HEADER_END = 8 + 8 + 13 + 4;
    if (!bytes || length < HEADER_END || png_sig_cmp(bytes, 0, 8) != 0) return false;
    auto word = [bytes](std::size_t at) {
        return png_uint_32(bytes[at]) << 24 | png_uint_32(bytes[at + 1]) << 16 | png_uint_32(bytes[at + 2]) << 8 |
               png_uint_32(bytes[at + 3]);
    };
    if (word(8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    const png_uint_32 w = word(16), h = word(20);
    const int depth = bytes[24], colourType = bytes[25];
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    if (bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1) return false;
    int channels = 0;
    bool depthFits = false;
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: channels = 1, depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case PNG_COLOR_TYPE_PALETTE: channels = 1, depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case PNG_COLOR_TYPE_RGB: channels = 3, depthFits = depth == 8 || depth == 16; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2, depthFits = depth == 8 || depth == 16; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4, depthFits = depth == 8 || depth == 16; break;
    default: break;
    }
    if (!depthFits) return false;
    // The same bound as decode(): every row's bytes and filter byte, deflated at most 1032 to one.
    const std::size_t rowBytes = (std::size_t(w) * std::size_t(channels) * std::size_t(depth) + 7) / 8;
    if (std::size_t(h) * (rowBytes + 1) / 1032 > length - HEADER_END) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool PngCodec::encode(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& png) {
    png.clear();
    if (!rgba || width <= 0 || height <= 0) return false;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!writer) return false;
    png_infop info = png_create_info_struct(writer);
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(rgba + std::size_t(y) * std::size_t(width) * 4);
    bool ok = writeFrom(writer, info, &png, rows, width, height);
    png_destroy_write_struct(&writer, &info);
    if (!ok) png.clear();
    return ok;
}

bool PngCodec::encodeToFile(const std::uint8_t* rgba, int width, int height, const std::string& path) {
    // Only a regular file (or a link, which is replaced) is ever replaced: a pipe or a device at the path
    // is someone's way of reading the picture, or no picture place at all, and renaming over it would
    // leave a plain file in its place.
    if (struct stat existing {}; ::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
                                 !S_ISLNK(existing.st_mode))
        return false;
    std::vector<std::uint8_t> png;
    if (!encode(rgba, width, height, png)) return false;
    // Written beside the target under a name of its own and renamed over it only once complete, so a
    // full disk or a crash leaves the old file (or none), never half a picture. rename() replaces a
    // link at the path rather than writing through it.
    const std::size_t slash = path.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".picture-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < png.size();) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    // Readable by all like any picture of the user's, not mkostemp's owner-only 0600.
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace ve
