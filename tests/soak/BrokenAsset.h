// The three ways an asset file is broken for the corruption runs: cut to half its length, bytes
// flipped here and there (the same ones for the same file), every byte zero at the same length.
#pragma once
#include <string>

namespace soak {

enum class Breakage { TRUNCATED, FLIPPED, ZEROS };
constexpr Breakage kBreakages[] = {Breakage::TRUNCATED, Breakage::FLIPPED, Breakage::ZEROS};
const char* breakageName(Breakage way);

std::string broken(const std::string& bytes, Breakage way);

} // namespace soak
