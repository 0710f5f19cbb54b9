// What each row of a texture holds, for the software rasteriser: where its clear ends stop and its
// longest opaque run lies (see SoftwareRasterizer::TexelRow).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/SoftwareRasterizer.h"

namespace ve {

// One entry per row of the `width` × `height` RGBA texels (rows packed, top first).
void scanTexelRows(const std::uint8_t* rgba, int width, int height, std::vector<SoftwareRasterizer::TexelRow>& rows);

} // namespace ve
