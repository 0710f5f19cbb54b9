// Valid samples of every asset format; see Samples.h.
#include "fuzz/Samples.h"

#include <png.h>
#include <zlib.h>

#include <stdexcept>

#include "engine/io/Base64.h"
#include "engine/io/PngCodec.h"

namespace fuzz {
namespace {

// The caller must make sure that four bytes exist from this position. Each char goes through
// uint8_t first because a signed char of 0x80 or more would widen with its upper bits set and
// spoil the other bytes. The bytes 00 00 01 2C give 300.
std::uint32_t readBigEndian(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

void writeBigEndian(std::string& b, std::size_t at, std::uint32_t v) {
    // The shifts are 24, 16, 8 and 0, so the highest byte lands first. The four bytes are
    // overwritten in place and the string keeps its length.
    for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = char((v >> (24 - 8 * k)) & 0xFF);
}

// Rows hold bytes as PNG packs them, not pixels, and each must be as long as the width, depth and
// colour type require, because libpng gets bare pointers without lengths. An empty palette or
// transparency list leaves its chunk out.
std::string encodeWithLibpng(int width, int height, int bitDepth, int colorType, int interlace,
                             const std::vector<std::vector<std::uint8_t>>& rows, const std::vector<png_color>& palette,
                             const std::vector<png_byte>& transparency, int level = Z_DEFAULT_COMPRESSION) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_compression_level(png, level);
    // A lambda without captures can serve as libpng's plain function pointer, so the output string
    // travels as the io pointer and is fetched back inside.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    // The header, palette and transparency must all be set before png_write_info, which writes
    // them out ahead of the pixels.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!transparency.empty()) png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    // The API takes pointers to non-const bytes though it only reads them here. Rows are handed
    // over whole even for an interlaced picture, since png_write_image makes the passes itself.
    for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string pngRgba(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    // The sum wraps to a byte, giving a fixed but uneven pattern: i = 9 gives 261 + 1 = 262,
    // stored as 6.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 29 + (i >> 3));
    std::vector<std::uint8_t> png;
    if (!ve::PngCodec::encode(rgba.data(), width, height, png)) throw std::runtime_error("PNG encoding failed");
    return asText(png);
}

std::string pngOfKind(PngKind kind, int width, int height) {
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
    // The length is in bytes, not pixels, so each kind below works out its own. All rows must be
    // filled before encoding, as they start out empty.
    auto fill = [&](std::size_t rowBytes) {
        for (int y = 0; y < height; ++y) {
            rows[std::size_t(y)].resize(rowBytes);
            for (std::size_t x = 0; x < rowBytes; ++x) rows[std::size_t(y)][x] = std::uint8_t(x * 37 + std::size_t(y) * 11);
        }
    };
    switch (kind) {
    case PngKind::PALETTE: {
        fill(std::size_t(width));
        // Each byte is a palette index and the palette has four entries, so larger values would
        // point outside it. At x = 3, y = 1 the pattern gives 122, which becomes index 2, blue.
        for (auto& row : rows)
            for (auto& v : row) v %= 4;
        std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
        // The transparency list covers the first two entries, one clear and one about half opaque;
        // PNG treats the entries beyond the list as fully opaque.
        return encodeWithLibpng(width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, rows, palette, {0, 128});
    }
    case PngKind::GRAY1:
        // Eight pixels share a byte, rounded up: a width of 11 needs 2 bytes, and the last 5 bits
        // of the second are unused.
        fill((std::size_t(width) + 7) / 8);
        return encodeWithLibpng(width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, rows, {}, {});
    case PngKind::GRAY_ALPHA16:
        // Two channels of two bytes each make four bytes a pixel.
        fill(std::size_t(width) * 4);
        return encodeWithLibpng(width, height, 16, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, rows, {}, {});
    case PngKind::INTERLACED_RGB:
        fill(std::size_t(width) * 3);
        return encodeWithLibpng(width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, rows, {}, {});
    }
    // Reached only by a kind that has no case above; the result is then an empty string, not a
    // picture.
    return {};
}

std::string flatPng(int width, int height) {
    // The inner vectors start as zeros, one gray byte a pixel. Such rows pack close to deflate's
    // limit of roughly 1000 to 1, so a genuine picture looks as suspicious by its ratio as a
    // forged one.
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height),
                                                std::vector<std::uint8_t>(static_cast<std::size_t>(width)));
    return encodeWithLibpng(width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, rows, {}, {}, Z_BEST_COMPRESSION);
}

// Walks the chunks by their own length fields and rewrites each checksum. A damaged length that
// still fits moves the walk with it, and the checksum is written where that length says the chunk
// ends.
std::string withPngChecksums(std::string png) {
    std::size_t at = 8;
    // The signature takes 8 bytes, and a chunk takes 12 besides its data: length, type and
    // checksum. A tail shorter than that is left as it is.
    while (at + 12 <= png.size()) {
        std::uint32_t length = readBigEndian(png, at);
        // The loop condition keeps this subtraction from going below zero. With 20 bytes left a
        // length of up to 8 fits; a larger one ends the walk, and this chunk and all after it keep
        // their old checksums.
        if (length > png.size() - at - 12) break;
        // The checksum covers the type and the data but not the length field, hence the start at 4
        // and the 4 extra bytes.
        std::uint32_t crc = std::uint32_t(
            crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), uInt(length + 4)));
        writeBigEndian(png, at + 8 + length, crc);
        at += 12 + length;
    }
    return png;
}

std::string withPngHeader(const std::string& png, std::uint32_t width, std::uint32_t height, int bitDepth,
                          int colorType, int interlace) {
    // Signature (8), then IHDR: length (4), type (4), width, height, depth, colour, compression, filter,
    // interlace (13), checksum (4).
    std::string out = png;
    // The sample must begin with a complete IHDR, 33 bytes with the signature, because these
    // offsets are fixed. Values go in without a range check, so that headers PNG forbids can be
    // made.
    writeBigEndian(out, 16, width);
    writeBigEndian(out, 20, height);
    out[24] = char(bitDepth);
    out[25] = char(colorType);
    out[28] = char(interlace);
    // The 17 bytes are the type (4) and the header fields (13), starting at 12, so the checksum
    // belongs at 12 + 17 = 29.
    std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + 12), 17));
    writeBigEndian(out, 29, crc);
    return out;
}

std::string gzip(const std::string& bytes) {
    z_stream z{};
    // Window bits of 31 mean the largest window, 15, plus 16, which asks zlib for a gzip wrapper
    // instead of its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized for the worst case so that a single deflate call with Z_FINISH can take
    // all the input and end the stream.
    std::string out(deflateBound(&z, uLong(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Without this cut the unused zeros of the buffer would follow the gzip trailer.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

const std::string& gzipBomb() {
    // Built on the first call and kept, so later calls share one string and the reference stays
    // good until the program ends.
    static const std::string bomb = [] {
        z_stream z{};
        deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
        const std::string zeros(std::size_t(1) << 20, '\0');
        std::string out;
        char buffer[65536];
        // Rounds 0 to 299 each feed the same 1 MiB of zeros, 314572800 bytes in all; round 300
        // feeds nothing and only finishes the stream.
        for (int megabyte = 0; megabyte <= 300; ++megabyte) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = megabyte < 300 ? uInt(zeros.size()) : 0;
            int flush = megabyte < 300 ? Z_NO_FLUSH : Z_FINISH;
            // A completely filled buffer may mean that more output is waiting, so deflate is
            // called again until it leaves some room. Stopping earlier would lose data or leave
            // the stream without its end.
            do {
                z.next_out = reinterpret_cast<Bytef*>(buffer);
                z.avail_out = sizeof buffer;
                deflate(&z, flush);
                out.append(buffer, sizeof buffer - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        return out;
    }();
    return bomb;
}

std::string sheetPlist(int format) {
    struct Frame {
        const char* name;
        int x, y, w, h;
        bool rotated;
        int offsetX, offsetY, sourceW, sourceH;
    };
    // Everything fits the 16 x 16 sheet. Frame b is the rotated one, and c is trimmed: 6 x 7
    // pixels are left of an 8 x 8 source, with an offset.
    const Frame frames[] = {{"a.png", 0, 0, 8, 8, false, 0, 0, 8, 8},
                            {"b.png", 8, 0, 8, 8, true, 0, 0, 8, 8},
                            {"c.png", 0, 8, 6, 7, false, 1, -1, 8, 8},
                            {"d.png", 8, 8, 8, 8, false, 0, 0, 8, 8}};
    auto integer = [](const char* key, int v) {
        return std::string("<key>") + key + "</key><integer>" + std::to_string(v) + "</integer>";
    };
    auto text = [](const char* key, const std::string& v) {
        return std::string("<key>") + key + "</key><string>" + v + "</string>";
    };
    auto pair = [](int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; };
    // Nests two pairs, so frame b gives {{8,0},{8,8}}.
    auto rect = [&](const Frame& f) { return "{" + pair(f.x, f.y) + "," + pair(f.w, f.h) + "}"; };

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const Frame& f : frames) {
        s += std::string("<key>") + f.name + "</key><dict>";
        switch (format) {
        case 0:
            // Format 0 spreads the numbers over separate keys. The appended .5 turns the x offsets
            // 0 and 1 into 0.5 and 1.5, so that a fraction is read too. Rotation is not written
            // here.
            s += integer("x", f.x) + integer("y", f.y) + integer("width", f.w) + integer("height", f.h) +
                 "<key>offsetX</key><real>" + std::to_string(f.offsetX) + ".5</real>" + integer("offsetY", f.offsetY) +
                 integer("originalWidth", f.sourceW) + integer("originalHeight", f.sourceH);
            break;
        case 1:
        case 2:
            s += text("frame", rect(f)) + text("offset", pair(f.offsetX, f.offsetY)) +
                 text("sourceSize", pair(f.sourceW, f.sourceH));
            // Formats 1 and 2 share their keys except this one, so in format 1 frame b carries no
            // sign of its rotation.
            if (format == 2) s += std::string("<key>rotated</key>") + (f.rotated ? "<true/>" : "<false/>");
            break;
        default:
            // Any format other than 0, 1 and 2 gets these keys, while the metadata below still
            // records the number that was passed.
            s += text("textureRect", rect(f)) + text("spriteOffset", pair(f.offsetX, f.offsetY)) +
                 text("spriteSourceSize", pair(f.sourceW, f.sourceH)) + "<key>textureRotated</key>" +
                 (f.rotated ? "<true/>" : "<false/>") + "<key>aliases</key><array><string>" + f.name +
                 ".alias</string></array>";
            break;
        }
        s += "</dict>";
    }
    s += "</dict><key>metadata</key><dict>" + integer("format", format);
    if (format != 0) s += text("textureFileName", "sheet.png");
    s += text("size", "{16,16}") + "</dict></dict></plist>\n";
    return s;
}

std::string particlePlist(const std::string& textureFile) {
    auto real = [](const char* key, const char* v) {
        return std::string("<key>") + key + "</key><real>" + v + "</real>";
    };
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    // Settings for both emitter types are written whatever the type, so withEmitterType needs to
    // change one digit only. At 80 particles a second living about 0.5 seconds, some 40 are alive
    // at once, which is also maxParticles.
    s += real("maxParticles", "40") + real("angle", "90") + real("angleVariance", "30") + real("duration", "-1") +
         "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>" +
         real("startColorRed", "1") + real("startColorGreen", "0.5") + real("startColorBlue", "0.25") +
         real("startColorAlpha", "1") + real("startColorVarianceRed", "0.1") + real("startColorVarianceGreen", "0") +
         real("startColorVarianceBlue", "0") + real("startColorVarianceAlpha", "0") + real("finishColorRed", "0") +
         real("finishColorGreen", "0") + real("finishColorBlue", "1") + real("finishColorAlpha", "0") +
         real("finishColorVarianceRed", "0") + real("finishColorVarianceGreen", "0") +
         real("finishColorVarianceBlue", "0") + real("finishColorVarianceAlpha", "0") +
         real("startParticleSize", "12") + real("startParticleSizeVariance", "4") +
         real("finishParticleSize", "2") + real("finishParticleSizeVariance", "1") + real("sourcePositionx", "20") +
         real("sourcePositiony", "20") + real("sourcePositionVariancex", "5") + real("sourcePositionVariancey", "5") +
         real("speed", "60") + real("speedVariance", "20") + real("gravityx", "0") + real("gravityy", "-40") +
         real("radialAcceleration", "3") + real("radialAccelVariance", "1") + real("tangentialAcceleration", "2") +
         real("tangentialAccelVariance", "1") + real("maxRadius", "30") + real("maxRadiusVariance", "5") +
         real("minRadius", "2") + real("minRadiusVariance", "1") + real("rotatePerSecond", "90") +
         real("rotatePerSecondVariance", "10") + real("rotationStart", "0") + real("rotationStartVariance", "15") +
         real("rotationEnd", "180") + real("rotationEndVariance", "15") +
         "<key>emitterType</key><integer>0</integer><key>positionType</key><integer>0</integer>" +
         real("particleLifespan", "0.5") + real("particleLifespanVariance", "0.2") + real("emissionRate", "80");
    if (textureFile.empty()) {
        // The picture is packed as PNG, then gzip, then base64, the layers that the
        // embedded-texture test damages one by one.
        std::string picture = gzip(pngRgba(4, 4));
        s += "<key>textureFileName</key><string>spark.png</string><key>textureImageData</key><string>" +
             ve::base64Encode(reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size()) + "</string>";
    } else {
        // The name goes into the XML unescaped, so it must not hold < or &.
        s += "<key>textureFileName</key><string>" + textureFile + "</string>";
    }
    s += "</dict></plist>\n";
    return s;
}

std::string sceneJson() {
    // The frames a.png and b.png are names that sheetPlist writes. The tree also holds a class
    // called gadget with data of its own, a node without a class and an empty child list, so
    // damage can start from these less usual shapes as well.
    return R"({"version":1,"root":{"class":"node","name":"root","tag":1,"w":100,"h":80,"children":[
{"class":"sprite","name":"pic","picture":"pic.png","x":10,"y":20,"anchorX":0.5,"anchorY":0.5,"sx":2,"sy":0.5,
 "rotation":30,"skewX":5,"skewY":-5,"opacity":200,"color":[255,128,0],"flipX":true,"flipY":false,"z":2,
 "userData":"u","userInt":3,"userFloat":1.5},
{"class":"sprite","name":"framed","plist":"sheet.plist","frame":"b.png","scale":1.5,"visible":false},
{"class":"sprite","name":"cached","frame":"a.png","w":3,"h":4},
{"class":"gadget","name":"g","tag":9,"extra":{"list":[1,2,3]}},
{"name":"group","children":[{"name":"leaf","x":-5,"children":[]}]}]}})";
}

std::string skeletonJson() {
    // The attachments lead to the regions torso, hand and cap of atlasText, directly or through
    // name and path, so renaming one there breaks the link here. Curves appear as a word, as a
    // list of four and as separate fields; rotation keys use angle in one animation and value in
    // the other; colours have eight digits or six.
    return R"({"skeleton":{"width":40,"height":60},
"bones":[{"name":"root"},{"name":"body","parent":"root","y":10,"length":20,"rotation":5},
 {"name":"arm","parent":"body","x":4,"y":12,"rotation":-30,"scaleX":1.2,"scaleY":0.8}],
"slots":[{"name":"bodySlot","bone":"body","attachment":"torso"},
 {"name":"armSlot","bone":"arm","attachment":"hand","color":"ff8080cc","blend":"additive"},
 {"name":"hatSlot","bone":"body","attachment":"hat","blend":"multiply"}],
"skins":{"default":{"bodySlot":{"torso":{"x":0,"y":5,"width":8,"height":8}},
 "armSlot":{"hand":{"x":2,"rotation":90,"width":8,"height":6,"scaleX":0.5},
  "fist":{"name":"hand","width":4,"height":4,"color":"00ff00ff"}},
 "hatSlot":{"hat":{"path":"cap","width":6,"height":7},"box":{"type":"boundingbox","vertexCount":1}}}},
"animations":{"wave":{"bones":{"arm":{
  "rotate":[{"time":0,"angle":0,"curve":"stepped"},{"time":0.5,"angle":90,"curve":[0.25,0,0.75,1]},{"time":1,"angle":-45}],
  "translate":[{"time":0,"x":0,"y":0},{"time":0.4,"x":3,"y":-2,"curve":0.3,"c2":0.1,"c3":0.6,"c4":0.9},{"time":0.9}],
  "scale":[{"time":0.2,"x":1,"y":1},{"time":0.6,"x":2,"y":0.5}]}},
 "slots":{"armSlot":{"attachment":[{"time":0,"name":"hand"},{"time":0.3,"name":"fist"},{"time":0.6,"name":null}],
  "color":[{"time":0,"color":"ffffffff"},{"time":0.8,"color":"ff000080","curve":"stepped"}]}}},
 "idle":{"bones":{"body":{"rotate":[{"time":0,"value":0},{"time":2,"value":10}]}},
  "slots":{"hatSlot":{"rgba":[{"time":0,"color":"ffffffff"},{"time":1,"color":"000000"}]}}}}})";
}

std::string atlasText() {
    // Regions are written in both styles, with xy, size, orig and offset or with bounds and
    // offsets. The cap keeps 5 x 6 pixels of an original 6 x 7, the size its attachment has in
    // skeletonJson. The empty line separates the first page from the second.
    return "skeleton.png\n"
           "size: 16,16\n"
           "format: RGBA8888\n"
           "filter: Linear,Linear\n"
           "repeat: none\n"
           "torso\n"
           "  rotate: false\n"
           "  xy: 0, 0\n"
           "  size: 8, 8\n"
           "  orig: 8, 8\n"
           "  offset: 0, 0\n"
           "  index: -1\n"
           "hand\n"
           "  rotate: true\n"
           "  xy: 8, 0\n"
           "  size: 8, 6\n"
           "  orig: 8, 6\n"
           "  offset: 0, 0\n"
           "  index: -1\n"
           "cap\n"
           "  bounds: 0, 8, 5, 6\n"
           "  offsets: 1, 0, 6, 7\n"
           "\n"
           "skeleton2.png\n"
           "size: 8,8\n"
           "spare\n"
           "  xy: 0, 0\n"
           "  size: 8, 8\n";
}

} // namespace fuzz
