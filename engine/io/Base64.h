// Base64 decoding (whitespace ignored) and gzip/zlib inflation, for data embedded in asset files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ve {

std::optional<std::vector<std::uint8_t>> base64Decode(const std::string& text);
std::string base64Encode(const std::uint8_t* bytes, std::size_t length);
// Accepts gzip or zlib streams; none on corrupt data, or on data inflating past 64 MiB.
std::optional<std::vector<std::uint8_t>> inflateAny(const std::uint8_t* bytes, std::size_t length);

} // namespace ve
