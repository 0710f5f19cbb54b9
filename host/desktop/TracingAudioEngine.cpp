/*
 * Decorates an audio engine: each method that acts records an "audio" event and forwards the same
 * arguments to the inner engine. The event goes first, and the trace flushes each line, so a call
 * that brings the program down is still on record. playEffect is the exception, as its event needs
 * the returned id. The volume and playing queries are forwarded untraced.
 */
#include "host/desktop/TracingAudioEngine.h"

#include "host/desktop/Trace.h"

namespace {
// Fields for calls without arguments. The inner braces form one key and value pair, which the JSON
// library reads as an object with a single field.
Trace::Fields op(const char* name) { return Trace::Fields{{"op", name}}; }
} // namespace

void TracingAudioEngine::preloadBackgroundMusic(const std::string& file) {
    _trace.event("audio", {{"op", "preloadMusic"}, {"file", file}});
    _inner.preloadBackgroundMusic(file);
}

void TracingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    _trace.event("audio", {{"op", "playMusic"}, {"file", file}, {"loop", loop}});
    _inner.playBackgroundMusic(file, loop);
}

void TracingAudioEngine::stopBackgroundMusic() {
    _trace.event("audio", op("stopMusic"));
    _inner.stopBackgroundMusic();
}

void TracingAudioEngine::pauseBackgroundMusic() {
    _trace.event("audio", op("pauseMusic"));
    _inner.pauseBackgroundMusic();
}

void TracingAudioEngine::resumeBackgroundMusic() {
    _trace.event("audio", op("resumeMusic"));
    _inner.resumeBackgroundMusic();
}

// The trace holds the volume as requested, before the inner engine sees it.
void TracingAudioEngine::setBackgroundMusicVolume(float volume) {
    _trace.event("audio", {{"op", "musicVolume"}, {"value", volume}});
    _inner.setBackgroundMusicVolume(volume);
}

void TracingAudioEngine::preloadEffect(const std::string& file) {
    _trace.event("audio", {{"op", "preloadEffect"}, {"file", file}});
    _inner.preloadEffect(file);
}

unsigned TracingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // The id is only known once the back end has started the effect.
    const unsigned id = _inner.playEffect(file, loop, pitch, pan, gain);
    // Pitch, pan and gain reach the inner engine but are left out of the event. The id lets a
    // reader match later pause, resume and stop events to this one.
    _trace.event("audio", {{"op", "playEffect"}, {"file", file}, {"loop", loop}, {"id", id}});
    return id;
}

void TracingAudioEngine::pauseEffect(unsigned id) {
    _trace.event("audio", {{"op", "pauseEffect"}, {"id", id}});
    _inner.pauseEffect(id);
}

void TracingAudioEngine::resumeEffect(unsigned id) {
    _trace.event("audio", {{"op", "resumeEffect"}, {"id", id}});
    _inner.resumeEffect(id);
}

void TracingAudioEngine::stopEffect(unsigned id) {
    _trace.event("audio", {{"op", "stopEffect"}, {"id", id}});
    _inner.stopEffect(id);
}

void TracingAudioEngine::pauseAllEffects() {
    _trace.event("audio", op("pauseAllEffects"));
    _inner.pauseAllEffects();
}

void TracingAudioEngine::resumeAllEffects() {
    _trace.event("audio", op("resumeAllEffects"));
    _inner.resumeAllEffects();
}

void TracingAudioEngine::stopAllEffects() {
    _trace.event("audio", op("stopAllEffects"));
    _inner.stopAllEffects();
}

void TracingAudioEngine::setEffectsVolume(float volume) {
    _trace.event("audio", {{"op", "effectsVolume"}, {"value", volume}});
    _inner.setEffectsVolume(volume);
}
