/*
 * Plays one piece of background music and any number of effects through SDL_mixer, starting from
 * file bytes held in memory. Music has a single slot whose bytes stay alive beside the decoder,
 * while an effect is decoded whole, cached by file name and put on the first idle channel. Effects
 * are known outside by id: _channelIds and _channelGains are parallel arrays indexed by mixer
 * channel, so they must be resized together. init() has to succeed before anything sounds; until
 * then _deviceOpen keeps the playback calls away from the mixer, though volumes are still
 * remembered.
 */
#include "engine/audio/SdlMixerAudioEngine.h"

#include <climits>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace ve {

namespace {

// NaN needs its own test because std::clamp would hand it back unchanged, and rounding NaN to an
// integer gives no defined volume.
float clamp01(float value) { return std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f); }

// Scales 0..1 to the mixer's 0..128 steps, so 0.5 gives 64 and 0.3 gives 38 (38.4 rounded).
int mixerVolume(float volume) { return int(std::lround(clamp01(volume) * MIX_MAX_VOLUME)); }

} // namespace

SdlMixerAudioEngine::SdlMixerAudioEngine() = default;

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    if (_deviceOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Music and chunks are freed while the mixer is still open, and only after playback has
    // halted, so nothing is reading them.
    freeMusic();
    for (auto& entry : _chunks)
        if (entry.second) Mix_FreeChunk(entry.second);
    _chunks.clear();
    if (_deviceOpen) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    // Has its own flag because init() can start the subsystem and then fail to open the device.
    if (_audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioEngine::init() {
    if (_deviceOpen) return true;
    // After a failed open the subsystem stays up, so a second init() must not start it again: SDL
    // counts the starts and the destructor undoes just one.
    if (!_audioSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::enginef("audio: no audio subsystem (%s); sound is off", SDL_GetError());
            return false;
        }
        _audioSubsystem = true;
    }
    // Decoders that fail to load only matter for files in their format, which then log on load.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::enginef("audio: cannot open the audio device (%s); sound is off", Mix_GetError());
        Mix_Quit();
        return false;
    }
    _deviceOpen = true;
    // An argument of -1 changes nothing and returns the current channel count, which sizes both
    // per-channel arrays.
    int channels = Mix_AllocateChannels(-1);
    _channelIds.assign(std::size_t(std::max(channels, 0)), 0);
    _channelGains.assign(_channelIds.size(), 1.f);
    // Applies a volume that was set before the device opened.
    Mix_VolumeMusic(mixerVolume(_musicVolume));
    return true;
}

// The stream borrows the bytes without copying them, so the caller must keep them alive as long as
// it is read.
SDL_RWops* SdlMixerAudioEngine::memorySource(const std::uint8_t* bytes, std::size_t size, const std::string& file) {
    if (size == 0 || size > std::size_t(INT_MAX)) {
        log::enginef("audio: %s is %zu bytes, which the mixer cannot read from memory", file.c_str(), size);
        return nullptr;
    }
    return SDL_RWFromConstMem(bytes, int(size));
}

// One line for a sound that gave no bytes to decode. A file refused by the reader (too large, unreadable)
// has had its line there.
void SdlMixerAudioEngine::reportUnread(const char* kind, const std::string& file, bool empty) {
    if (empty)
        log::enginef("audio: cannot decode %s %s (the file is empty)", kind, file.c_str());
    else if (FileUtils::getInstance().wasMissing(file))
        log::enginef("audio: %s file not found: %s", kind, file.c_str());
}

// ---- background music ----

void SdlMixerAudioEngine::freeMusic() {
    // The decoder goes first, since resetting _music also drops the bytes it reads from.
    if (_music.music) Mix_FreeMusic(_music.music);
    _music = Music{};
    _musicFile.clear();
}

// Makes `file` the loaded music. The previous music is halted and dropped before the new file is
// read, so a failed load leaves none. A failed file is read again at the next request; _badMusic
// holds back only the repeated report.
bool SdlMixerAudioEngine::loadMusic(const std::string& file) {
    // The same file is kept as it is, so preloading music that is already playing does not
    // interrupt it.
    if (_music.music && _musicFile == file) return true;
    if (_deviceOpen) Mix_HaltMusic();
    freeMusic();
    if (!_deviceOpen) return false;
    auto bytes = FileUtils::getInstance().getDataFromFile(file);
    if (!bytes || bytes->empty()) {
        if (_badMusic.insert(file).second) reportUnread("music", file, bytes.has_value());
        return false;
    }
    // Stored in the member rather than left in the local, because decoding goes on during
    // playback, long after this method returns.
    _music.bytes = std::move(*bytes);
    // From memory, so the format is found by its content, whatever the name's extension says.
    SDL_RWops* source = memorySource(_music.bytes.data(), _music.bytes.size(), file);
    // The argument 1 passes ownership of the stream to the mixer, so it is not closed here.
    _music.music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
    if (!_music.music) {
        if (_badMusic.insert(file).second)
            log::enginef("audio: cannot decode music %s (%s)", file.c_str(), Mix_GetError());
        _music = Music{};
        return false;
    }
    _musicFile = file;
    return true;
}

void SdlMixerAudioEngine::preloadBackgroundMusic(const std::string& file) { loadMusic(file); }

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!loadMusic(file)) return;
    Mix_VolumeMusic(mixerVolume(_musicVolume));
    // For music the count is the number of plays, so 1 plays once; Mix_PlayChannel below counts
    // extra repeats, so there 0 plays once.
    if (Mix_PlayMusic(_music.music, loop ? -1 : 1) != 0)
        log::enginef("audio: cannot play music %s (%s)", file.c_str(), Mix_GetError());
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    if (_deviceOpen) Mix_HaltMusic();
}

void SdlMixerAudioEngine::pauseBackgroundMusic() {
    if (_deviceOpen) Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeBackgroundMusic() {
    if (_deviceOpen) Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic also answers yes for paused music, hence the second test.
    return _deviceOpen && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    if (_deviceOpen) Mix_VolumeMusic(mixerVolume(_musicVolume));
}

// ---- effects ----

Mix_Chunk* SdlMixerAudioEngine::chunkFor(const std::string& file) {
    auto found = _chunks.find(file);
    // May be a cached null: a file that failed once is not read or reported again, even if it
    // turns up later.
    if (found != _chunks.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    if (auto bytes = FileUtils::getInstance().getDataFromFile(file); !bytes || bytes->empty()) {
        reportUnread("effect", file, bytes.has_value());
    } else {
        // The chunk loader looks at the bytes' magic numbers, not at the name.
        SDL_RWops* source = memorySource(bytes->data(), bytes->size(), file);
        // Decoding finishes inside this call and the chunk has its own samples, so `bytes` may go
        // at the end of the branch.
        chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
        if (!chunk) log::enginef("audio: cannot decode effect %s (%s)", file.c_str(), Mix_GetError());
    }
    _chunks.emplace(file, chunk);
    return chunk;
}

void SdlMixerAudioEngine::preloadEffect(const std::string& file) {
    if (_deviceOpen) chunkFor(file);
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                         float gain) {
    (void)pitch;  // the mixer plays every chunk at its own rate: pitch stays 1.0
    // The game keeps whatever id comes back, so an effect that cannot sound still gets its own id.
    unsigned id = _nextId++;
    // 0 marks a channel without an effect, so when the counter wraps after 4294967295 it skips to
    // 1.
    if (_nextId == 0) _nextId = 1;
    if (!_deviceOpen) return id;
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return id;

    int channel = -1;
    for (std::size_t c = 0; c < _channelIds.size(); ++c)
        if (!Mix_Playing(int(c))) { channel = int(c); break; }
    if (channel < 0) {
        // Every channel is busy: grow the mixer rather than cut a sound short.
        int old = int(_channelIds.size());
        // Doubles the channels with a floor of 8: 8 become 16, and none become 8. The first new
        // channel has the index `old`.
        int grown = Mix_AllocateChannels(std::max(8, old * 2));
        if (grown <= old) {
            log::enginef("audio: no free channel for %s", file.c_str());
            return id;
        }
        _channelIds.resize(std::size_t(grown), 0);
        _channelGains.resize(std::size_t(grown), 1.f);
        channel = old;
    }

    _channelIds[std::size_t(channel)] = id;
    // The gain must be stored before applyChannelVolume, which reads it; volume and panning are
    // set before playback so the sound starts with them.
    _channelGains[std::size_t(channel)] = clamp01(gain);
    applyChannelVolume(channel);
    float p = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    // Only the side away from the pan is lowered: pan 0.5 gives left 128 (127.5 rounded) and right
    // 255, pan -1 gives left 255 and right 0.
    auto left = Uint8(std::lround(p > 0 ? 255 * (1 - p) : 255));
    auto right = Uint8(std::lround(p < 0 ? 255 * (1 + p) : 255));
    // Full volume on both sides removes the panning left by the channel's previous sound.
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log::enginef("audio: cannot play effect %s (%s)", file.c_str(), Mix_GetError());
        // Nothing started, so the id is taken off the channel; the caller still receives it and
        // later calls with it do nothing.
        _channelIds[std::size_t(channel)] = 0;
    }
    return id;
}

int SdlMixerAudioEngine::channelOf(unsigned id) const {
    // Id 0 would otherwise match the first channel that holds no effect.
    if (id == 0 || !_deviceOpen) return -1;
    // An effect that ends by itself leaves its id in the array, so a match counts only while the
    // mixer still plays that channel.
    for (std::size_t c = 0; c < _channelIds.size(); ++c)
        if (_channelIds[c] == id) return Mix_Playing(int(c)) ? int(c) : -1;
    return -1;
}

void SdlMixerAudioEngine::applyChannelVolume(int channel) {
    // The effect's own gain and the overall volume multiply: 0.5 and 0.5 give 0.25, which is 32 of
    // 128.
    Mix_Volume(channel, mixerVolume(_channelGains[std::size_t(channel)] * _effectsVolume));
}

void SdlMixerAudioEngine::pauseEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioEngine::resumeEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioEngine::stopEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) {
        Mix_HaltChannel(channel);
        _channelIds[std::size_t(channel)] = 0;
    }
}

void SdlMixerAudioEngine::pauseAllEffects() {
    if (_deviceOpen) Mix_Pause(-1);
}

void SdlMixerAudioEngine::resumeAllEffects() {
    // Also resumes effects that were paused one by one through pauseEffect.
    if (_deviceOpen) Mix_Resume(-1);
}

void SdlMixerAudioEngine::stopAllEffects() {
    if (!_deviceOpen) return;
    Mix_HaltChannel(-1);
    std::fill(_channelIds.begin(), _channelIds.end(), 0u);
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    if (!_deviceOpen) return;
    // Uses the stored gains, so the effects keep their relative loudness. Channels whose effect
    // has ended may be set too, but playEffect sets the volume again on reuse.
    for (std::size_t c = 0; c < _channelIds.size(); ++c)
        if (_channelIds[c] != 0) applyChannelVolume(int(c));
}

} // namespace ve
