// Small valid files of every asset format, built in code so that each mutation starts from something
// the readers accept in full: PNG pictures of several colour types, sheet and particle property lists,
// a scene file, a skeleton with its atlas. The same bytes every run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

std::string asText(const std::vector<std::uint8_t>& bytes);

// An RGBA picture with a pattern in every channel, through the engine's own encoder.
std::string pngRgba(int width, int height);
// Other kinds libpng decodes through other paths: a palette with transparency, 1-bit gray,
// 16-bit gray with alpha, interlaced RGB.
enum class PngKind { PALETTE, GRAY1, GRAY_ALPHA16, INTERLACED_RGB };
std::string pngOfKind(PngKind kind, int width, int height);
// A black 8-bit gray picture packed as tightly as deflate goes (about a thousand pixels a byte).
std::string flatPng(int width, int height);
// The bytes with every chunk's checksum recomputed, so damage inside a chunk reaches the decoder.
std::string withPngChecksums(std::string png);
// A PNG whose header says width × height (and bit depth, colour type, interlace) with a valid checksum,
// followed by the rest of `png` unchanged.
std::string withPngHeader(const std::string& png, std::uint32_t width, std::uint32_t height, int bitDepth = 8,
                          int colorType = 6, int interlace = 0);

std::string gzip(const std::string& bytes);
// A gzip stream of about a megabyte that inflates to 300 MiB of zeros (made once, then kept).
const std::string& gzipBomb();

// A sheet of four frames on "sheet.png" (16 × 16) in the given layout (0 to 3).
std::string sheetPlist(int format);
// A gravity emitter with its texture embedded as base64 gzip PNG (or named, when `textureFile` is given).
std::string particlePlist(const std::string& textureFile = "");
// A tree with a plain node, a picture sprite ("pic.png"), a sheet-frame sprite ("sheet.plist"),
// a node of the registered class "gadget", and every common field somewhere.
std::string sceneJson();
// Three bones, three slots with region attachments, animations with every timeline kind and curve.
std::string skeletonJson();
// The atlas of skeletonJson: one 16 × 16 page "skeleton.png" with plain, rotated and trimmed regions.
std::string atlasText();

} // namespace fuzz
