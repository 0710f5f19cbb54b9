// An audio back end that plays nothing and remembers every call, with the state a real engine would
// have (music playing or paused, effect ids, volumes), so tests can ask what the game requested.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace ve {

class RecordingAudioEngine : public AudioEngine {
public:
    struct Call {
        std::string op;    // "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "playEffect", ...
        std::string file;  // for play calls
        bool loop = false;
        unsigned id = 0;   // for effect calls
        float value = 0;   // volume for volume calls; gain for playEffect
        float pitch = 1, pan = 0;
    };
    enum class EffectState { PLAYING, PAUSED, STOPPED };

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    float getEffectsVolume() const override { return _effectsVolume; }
    void setEffectsVolume(float volume) override;

    const std::vector<Call>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    const std::string& currentMusic() const { return _music; }
    bool isMusicPaused() const { return _musicPaused; }
    EffectState effectState(unsigned id) const;
    // Ids of effects that are playing (not paused, not stopped), in id order.
    std::vector<unsigned> playingEffects() const;

private:
    std::vector<Call> _calls;
    std::string _music;
    bool _musicPlaying = false, _musicPaused = false;
    float _musicVolume = 1, _effectsVolume = 1;
    unsigned _nextId = 1;
    std::map<unsigned, EffectState> _effects;
};

} // namespace ve
