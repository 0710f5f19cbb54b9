// Short tones and little tunes for the placeholder sounds, written as 22050 Hz mono 16-bit WAV data.
// The audio back end decodes by content, so the data is stored under the game's ".mp3" names.
//
// A sound is a list of notes, "C5:1 E5:1 G5:2 r:1", each a pitch (or "r" for a rest, "n" for noise,
// "C5-G5" for a glide) and a length in beats; "wave" picks the timbre (sine, triangle, square, pluck,
// noise, drum) and "beat" the seconds per beat. An optional second voice ("bass") plays along.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gen {

constexpr int SAMPLE_RATE = 22050;

// The WAV file bytes of a sound description; throws std::runtime_error on a malformed note list.
std::vector<std::uint8_t> synthesize(const nlohmann::json& sound);

} // namespace gen
