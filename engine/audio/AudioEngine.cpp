// The installed audio back end, and the silent one used until the host installs a real one.
#include "engine/audio/AudioEngine.h"

namespace ve {
namespace {

// Keeps just the two volumes, stored as given without clamping, and an id counter that starts at
// 1, so callers still get ids though nothing sounds.
class SilentAudioEngine : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    float getBackgroundMusicVolume() const override { return _musicVolume; }
    void setBackgroundMusicVolume(float volume) override { _musicVolume = volume; }
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return _nextId++; }
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    float getEffectsVolume() const override { return _effectsVolume; }
    void setEffectsVolume(float volume) override { _effectsVolume = volume; }

private:
    float _musicVolume = 1, _effectsVolume = 1;
    unsigned _nextId = 1;
};

AudioEngine* s_installed = nullptr;

// Created on first use and never deleted, so the pointer stays valid until the process ends, even
// while static objects are being destroyed.
AudioEngine* silent() {
    static SilentAudioEngine* engine = new SilentAudioEngine();
    return engine;
}

} // namespace

AudioEngine* AudioEngine::getInstance() { return s_installed ? s_installed : silent(); }

// Just swaps the pointer: the previous engine is neither stopped nor deleted, its volumes are not
// carried over, and a caller that kept an earlier getInstance() result goes on using that engine.
void AudioEngine::setInstance(AudioEngine* engine) { s_installed = engine; }

} // namespace ve
