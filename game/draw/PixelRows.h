// The blend rules over a run of neighbouring pixels in 512-bit registers, or 256-bit ones, for processors
// that have them (the build targets older ones, so callers ask first). The same single-precision products and sum per
// byte as blendPixel, and the same whole-number clear step as clearBlend, so the same bytes; a run's last
// pixels are read and written under a mask, so a run of any length is one loop.
#pragma once
#include <cstdint>

namespace pixelrows {

// True where the processor runs the functions below (and no test holds the code to narrower registers).
bool hasWideRows();

// blendPixel on n pixels, pixel p of the run with keep[p] and weight[p]. `clamp` false skips holding the
// sums to 0..255, which changes nothing when every weight is within 0..1 and keep = 1 - weight: the sum
// then stays below 256.
void coverRun(std::uint8_t* to, const std::uint8_t* from, const float* keep, const float* weight, std::int64_t n,
              bool clamp);

// clearBlend on `bytes` bytes.
void clearRun(std::uint8_t* to, const std::uint8_t* from, std::int64_t bytes);

// The same two in 256-bit registers, where the processor has them (and no test holds the code to
// narrower ones). coverEights does eight pixels at a time, the last few too where both pictures' memory
// reaches eight pixels on (toEnd, fromEnd: where it ends), the pixels past the run written back as they
// were; it returns how many pixels it did.
bool hasAvx2Rows();
std::int64_t coverEights(std::uint8_t* to, const std::uint8_t* from, const float* keep, const float* weight,
                         std::int64_t n, bool clamp, const std::uint8_t* toEnd, const std::uint8_t* fromEnd);
void clearRunAvx2(std::uint8_t* to, const std::uint8_t* from, std::int64_t bytes);

} // namespace pixelrows
