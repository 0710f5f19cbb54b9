// An audio engine that writes each call into the trace and passes it on to the back end that plays.
// The trace sees what the game asked for, whichever back end (silent, SDL2_mixer) does the work.
#pragma once
#include "engine/audio/AudioEngine.h"

class Trace;

class TracingAudioEngine : public ve::AudioEngine {
public:
    // Neither is owned; both must outlive this engine.
    TracingAudioEngine(ve::AudioEngine& inner, Trace& trace) : _inner(inner), _trace(trace) {}

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return _inner.isBackgroundMusicPlaying(); }
    float getBackgroundMusicVolume() const override { return _inner.getBackgroundMusicVolume(); }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    float getEffectsVolume() const override { return _inner.getEffectsVolume(); }
    void setEffectsVolume(float volume) override;

private:
    ve::AudioEngine& _inner;
    Trace& _trace;
};
