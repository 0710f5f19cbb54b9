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
// clearRunAvx2 likewise does its last pixels at once (the bytes past the run put back as they were)
// where both pictures' memory reaches 32 bytes on.
void clearRunAvx2(std::uint8_t* to, const std::uint8_t* from, std::int64_t bytes, const std::uint8_t* toEnd,
                  const std::uint8_t* fromEnd);

// A round dab whose rows all lie inside both pictures: row dy (1 - rows .. rows - 1) runs from
// half[|dy|] pixels left of the centre to as many right of it, rowBytes · dy bytes before the centre's.
struct DabRows {
    std::uint8_t* to;          // the centre pixel of the init picture
    const std::uint8_t* from;  // and of the draw picture
    std::int64_t rowBytes;
    const std::int64_t* half;
    std::int64_t rows;
    const std::uint8_t* toEnd;  // where each picture's memory ends
    const std::uint8_t* fromEnd;
};
// How many rows on a dab's walk asks for memory: three was measured quicker here than the batch walk's two.
constexpr int DAB_LOOK_AHEAD = 3;
// coverEights without the clamp and clearRunAvx2 on every row of a dab, in one call so that a dab's
// rows cost no set-up each. Row |dy|'s keep and weight for the centre pixel are tableRow · |dy| floats
// on from keepCentre and weightCentre, its neighbours' beside them.
void coverDabAvx2(const DabRows& dab, const float* keepCentre, const float* weightCentre, std::int64_t tableRow);
void clearDabAvx2(const DabRows& dab);

} // namespace pixelrows
