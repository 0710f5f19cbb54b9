/*
 * Turns a JSON sound description into the bytes of a WAV file. Note text becomes frequencies and
 * lengths, each voice is rendered as float samples added into one shared buffer, and the buffer is
 * then written as 16-bit integers behind a 44-byte header. The bass starts again at sample 0, so
 * it sounds together with the melody. No changeable state is kept between calls.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace gen {

namespace {

struct Note {
    float from = 0, to = 0;  // Hz; 0 for a rest, -1 for noise
    float beats = 1;
};

// Counts semitones from C, then converts with A4 = note 69 = 440 Hz. "C5" gives 12 * 6 + 0 = 72,
// three semitones above A4, about 523 Hz.
float pitch(const std::string& name) {
    if (name == "r") return 0;
    if (name == "n") return -1;
    static const std::string letters = "CDEFGAB";
    static const int semis[] = {0, 2, 4, 5, 7, 9, 11};
    const std::size_t l = letters.find(static_cast<char>(std::toupper(name.at(0))));
    if (l == std::string::npos) throw std::runtime_error("bad note \"" + name + "\"");
    std::size_t i = 1;
    int semi = semis[l];
    if (i < name.size() && name[i] == '#') ++semi, ++i;
    else if (i < name.size() && name[i] == 'b') --semi, ++i;
    const int octave = std::stoi(name.substr(i));
    const int midi = 12 * (octave + 1) + semi;
    return 440.f * std::pow(2.f, (midi - 69) / 12.f);
}

// For "C5-G5:2" the colon splits off 2 beats and the dash splits the tone into its two ends.
// Without a colon, substr takes the whole token and the length stays 1 beat.
std::vector<Note> parseNotes(const std::string& text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        Note n;
        const std::size_t colon = token.find(':');
        const std::string tone = token.substr(0, colon);
        if (colon != std::string::npos) n.beats = std::stof(token.substr(colon + 1));
        const std::size_t dash = tone.find('-');
        n.from = pitch(tone.substr(0, dash));
        n.to = dash == std::string::npos ? n.from : pitch(tone.substr(dash + 1));
        notes.push_back(n);
    }
    return notes;
}

// A small deterministic noise source, so the pack is the same on every build.
struct Noise {
    // Must not be zero: shifts and XORs would then yield zero forever.
    std::uint32_t state = 0x2545F491u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 16 bits, 0 to 65535, map onto -1 to 1.
        return (state & 0xFFFF) / 32767.5f - 1.f;
    }
};

// Adds one voice to `out`, which grows when needed but is never cleared, so a second call mixes
// over the first.
void render(std::vector<float>& out, const std::vector<Note>& notes, const std::string& wave, float beat, float volume) {
    Noise noise;
    std::size_t at = 0;
    // Both carry over from note to note, so the waveform continues where the last note left it.
    float phase = 0, low = 0;
    for (const Note& n : notes) {
        const std::size_t len = static_cast<std::size_t>(n.beats * beat * SAMPLE_RATE);
        if (out.size() < at + len) out.resize(at + len, 0.f);
        // The rise takes 6 ms, about 132 samples, or a fifth of the note if that is shorter.
        const float attack = std::min(0.006f * SAMPLE_RATE, len * 0.2f);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / SAMPLE_RATE, u = static_cast<float>(i) / std::max<std::size_t>(1, len);
            float env = std::min(1.f, i / std::max(1.f, attack));
            float v = 0;
            // A rest adds nothing, but the buffer has already grown and `at` still advances, so
            // its time is kept as silence.
            if (n.from == 0) continue;
            if (n.from < 0 || wave == "noise") {
                // Noise, softened by a one-pole filter unless it is meant to hiss.
                const float raw = noise.next();
                low += (raw - low) * (wave == "hiss" ? 0.9f : 0.35f);
                v = low;
                env *= std::exp(-u * 3.f);
            } else {
                const float f = n.from + (n.to - n.from) * u;
                phase += f / SAMPLE_RATE;
                // Phase counts cycles; keeping only the fraction stops a long voice from losing
                // float precision.
                phase -= std::floor(phase);
                if (wave == "square") v = (phase < 0.5f ? 0.6f : -0.6f);
                else if (wave == "triangle") v = 4.f * std::fabs(phase - 0.5f) - 1.f;
                else if (wave == "pluck") {
                    v = std::sin(2 * static_cast<float>(M_PI) * phase) + 0.4f * std::sin(4 * static_cast<float>(M_PI) * phase);
                    // Decays by seconds, unlike the noise above, whose decay stretches with the
                    // note's length.
                    env *= std::exp(-t * 7.f);
                } else if (wave == "drum") {
                    v = std::sin(2 * static_cast<float>(M_PI) * phase) + 0.3f * noise.next() * std::exp(-t * 40.f);
                    env *= std::exp(-t * 9.f);
                } else {
                    v = std::sin(2 * static_cast<float>(M_PI) * phase);
                }
            }
            // Every note fades out over its last fifth, so notes never click.
            env *= std::min(1.f, (1.f - u) * 5.f);
            out[at + i] += v * env * volume;
        }
        at += len;
    }
}

// Low byte first, as WAV requires; masking keeps negative samples in two's complement.
void put16(std::vector<std::uint8_t>& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

} // namespace

std::vector<std::uint8_t> synthesize(const nlohmann::json& sound) {
    const float beat = sound.value("beat", 0.12f);
    const float volume = sound.value("volume", 0.5f);
    std::vector<float> mixBuffer;
    render(mixBuffer, parseNotes(sound.at("notes").get<std::string>()), sound.value("wave", std::string("sine")), beat,
           volume);
    if (sound.contains("bass"))
        render(mixBuffer, parseNotes(sound.at("bass").get<std::string>()), sound.value("bassWave", std::string("triangle")),
               beat, volume * 0.6f);
    // The length of the longer voice.
    const std::size_t count = mixBuffer.size();
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + count * 2);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The file size less the 8 bytes of the tag and this field.
    put32(wav, static_cast<std::uint32_t>(36 + count * 2));
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, 1);  // mono
    put32(wav, SAMPLE_RATE);
    put32(wav, SAMPLE_RATE * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(wav, static_cast<std::uint32_t>(count * 2));
    // Mixed voices can exceed 1, so they are clamped before scaling; 0.5 becomes 16000.
    for (float v : mixBuffer) put16(wav, static_cast<int>(std::lround(std::clamp(v, -1.f, 1.f) * 32000.f)));
    return wav;
}

} // namespace gen
