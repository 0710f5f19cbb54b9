// The audio engine on SDL2_mixer: one background music stream and effects on mixer channels.
// Sounds are read through the asset look-up and handed to the mixer as memory, so the mixer tells the
// format from the bytes and never from the file name (our pack keeps WAV data under ".mp3" names).
// Effects are cached per file for the life of the engine. When no audio device can be opened every call
// still answers (effect ids included) and nothing is heard.
// Left out: pitch (the mixer cannot resample a playing channel; effects always play at pitch 1.0),
// streaming effects, and any thread of our own (the mixer's device thread is the mixer's business).
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;
struct SDL_RWops;

namespace ve {

class SdlMixerAudioEngine : public AudioEngine {
public:
    SdlMixerAudioEngine();
    ~SdlMixerAudioEngine() override;
    SdlMixerAudioEngine(const SdlMixerAudioEngine&) = delete;
    SdlMixerAudioEngine& operator=(const SdlMixerAudioEngine&) = delete;

    // A read-only SDL stream over sound bytes in memory; none (with a log line) for sizes the stream's
    // int length cannot hold, which a cast would cut or turn negative.
    static SDL_RWops* memorySource(const std::uint8_t* bytes, std::size_t size, const std::string& file);

    // Opens the audio device; false (one log line) when there is none, and the engine stays silent.
    bool init();
    bool isDeviceOpen() const { return _deviceOpen; }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // Playing and not paused.
    bool isBackgroundMusicPlaying() const override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    // Pitch is ignored (see above); pan is -1 (left) .. 1 (right), gain 0 .. 1.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    float getEffectsVolume() const override { return _effectsVolume; }
    void setEffectsVolume(float volume) override;

    // The mixer channel an effect id is on while it plays (paused counts), else -1.
    int channelOf(unsigned id) const;
    // The file of the current background music (empty when none is loaded).
    const std::string& currentMusic() const { return _musicFile; }

private:
    struct Music {
        Mix_Music* music = nullptr;
        std::vector<std::uint8_t> bytes;  // the mixer reads from this memory while the music lives
    };
    // Null when the file is missing or undecodable (logged once per file).
    Mix_Chunk* chunkFor(const std::string& file);
    bool loadMusic(const std::string& file);
    // The one line for a sound file that gave no bytes; `empty` when it was read and held nothing.
    static void reportUnread(const char* kind, const std::string& file, bool empty);
    void freeMusic();
    void applyChannelVolume(int channel);

    bool _deviceOpen = false;
    bool _audioSubsystem = false;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::set<std::string> _badMusic;  // files already reported as unplayable
    Music _music;
    std::string _musicFile;
    float _musicVolume = 1, _effectsVolume = 1;
    unsigned _nextId = 1;
    // Per mixer channel: the id last started on it (0 for none) and that effect's gain.
    std::vector<unsigned> _channelIds;
    std::vector<float> _channelGains;
};

} // namespace ve
