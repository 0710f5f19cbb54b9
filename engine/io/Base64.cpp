// Base64 and zlib/gzip inflation.
#include "engine/io/Base64.h"

#include <zlib.h>

namespace ve {
namespace {

// Embedded data are small pictures; a stream that inflates past this is a bomb, not an asset.
constexpr std::size_t kMaxInflated = std::size_t(64) << 20;

// A character's position is its 6-bit value; decodeChar is the inverse and must agree with it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::optional<std::vector<std::uint8_t>> base64Decode(const std::string& text) {
    std::vector<std::uint8_t> out;
    // Four symbols carry three bytes; whitespace and padding only make this estimate larger than
    // needed.
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    int padCount = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padding = true;
            ++padCount;
            ++symbols;
            continue;
        }
        if (padding) return std::nullopt;  // data after padding
        int v = decodeChar(c);
        if (v < 0) return std::nullopt;
        ++symbols;
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Emits the oldest eight pending bits and keeps the rest. For "TQ", the values 19 and
            // 16 give 12 bits: the top eight are 77, and four bits remain.
            out.push_back(std::uint8_t((buffer >> bits) & 0xFF));
        }
    }
    if (padCount > 2) return std::nullopt;
    // Padding may be left out, but if present it must fill the last group of four: "TQ" and "TQ=="
    // decode to the same byte, "TQ=" fails.
    if (padding && symbols % 4 != 0) return std::nullopt;
    if (bits >= 6) return std::nullopt;  // a lone trailing symbol carries no whole byte
    return out;
}

std::string base64Encode(const std::uint8_t* bytes, std::size_t length) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need 8 characters.
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        // Up to three bytes are packed into 24 bits, with zeros for the absent ones. The single
        // byte 77 gives the values 19 and 16 and then two pads, "TQ==".
        unsigned n = unsigned(bytes[i]) << 16;
        if (i + 1 < length) n |= unsigned(bytes[i + 1]) << 8;
        if (i + 2 < length) n |= bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < length ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < length ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> inflateAny(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length == 0) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;  // +32: detect gzip or zlib headers
    std::vector<std::uint8_t> out;
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = uInt(length);
    int result = Z_OK;
    std::uint8_t chunk[16384];
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        // Only the part of the chunk that inflate filled is kept.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Tested after each chunk, so the output overshoots the limit by at most one chunk before
        // the loop stops.
        if (out.size() > kMaxInflated) {
            result = Z_MEM_ERROR;
            break;
        }
        // A full chunk may mean that zlib still holds output, so the loop goes round again even
        // when the input is used up.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            result = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&stream);
    // All ways out of the loop pass through inflateEnd above, and output gathered before an error
    // is discarded.
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

} // namespace ve
