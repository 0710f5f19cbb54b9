// The simple audio engine: one background music and any number of effects by id.
// Back ends: the SDL2_mixer one (host/desktop), a silent one, and a recording one for tests.
// The game reaches the installed back end through AudioEngine::getInstance().
#pragma once
#include <string>

namespace ve {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The installed back end; a silent one until the host installs another. Not owned by the caller.
    static AudioEngine* getInstance();
    // Installs a back end (not owned; it must outlive its use). Null restores the silent one.
    static void setInstance(AudioEngine* engine);

    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    // Returns the effect's id (never 0 for an effect that plays).
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

} // namespace ve
