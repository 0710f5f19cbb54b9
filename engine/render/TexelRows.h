// What each row of a texture holds, for the software rasteriser: where its clear ends stop and its
// longest opaque run lies (see SoftwareRasterizer::TexelRow).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/SoftwareRasterizer.h"

namespace ve {

// One entry per row of the `width` × `height` RGBA texels (rows packed, top first).
void scanTexelRows(const std::uint8_t* rgba, int width, int height, std::vector<SoftwareRasterizer::TexelRow>& rows);

// The same as four numbers a row (firstShown, lastShown, opaqueFirst, opaqueLast), for the picture
// decoder to work out on its workers (PictureDecoder::Summary) before the rasteriser first needs it.
void summariseTexelRows(const std::uint8_t* rgba, int width, int height, std::vector<std::int32_t>& out);
// Rows from such a summary of a picture `height` rows high; false (and none) when it is not one.
bool texelRowsFromSummary(const std::vector<std::int32_t>& summary, int height,
                          std::vector<SoftwareRasterizer::TexelRow>& rows);

} // namespace ve
