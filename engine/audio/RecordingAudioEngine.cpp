// The recording audio back end: every call in order, plus the state a real engine would keep.
#include "engine/audio/RecordingAudioEngine.h"

namespace ve {
namespace {
// Leaves everything but the name at the Call defaults, so a field that the calling method does not
// fill reads as false, 0, an empty file or pitch 1.
RecordingAudioEngine::Call op(const char* name) {
    RecordingAudioEngine::Call call;
    call.op = name;
    return call;
}
} // namespace

// Goes into the log only: the current music and its playing state stay as they are.
void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) {
    Call call = op("preloadMusic");
    call.file = file;
    _calls.push_back(call);
}

// The new track replaces the current one and clears the pause flag, so a pause of the earlier
// music does not carry over.
void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Call call = op("playMusic");
    call.file = file;
    call.loop = loop;
    _calls.push_back(call);
    _music = file;
    _musicPlaying = true;
    _musicPaused = false;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    _calls.push_back(op("stopMusic"));
    _music.clear();
    _musicPlaying = false;
    _musicPaused = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    _calls.push_back(op("pauseMusic"));
    // The call is logged even when no music plays, but the flag changes only with music, so a
    // pause before playBackgroundMusic leaves nothing paused.
    if (_musicPlaying) _musicPaused = true;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    _calls.push_back(op("resumeMusic"));
    if (_musicPlaying) _musicPaused = false;
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const { return _musicPlaying && !_musicPaused; }

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    Call call = op("musicVolume");
    call.value = volume;
    _calls.push_back(call);
    // The log keeps the volume as requested while the state keeps it clamped: 1.5 is logged as 1.5
    // and read back as 1.
    _musicVolume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    Call call = op("preloadEffect");
    call.file = file;
    _calls.push_back(call);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    unsigned id = _nextId++;
    Call call = op("playEffect");
    call.file = file;
    call.loop = loop;
    call.id = id;
    call.value = gain;
    call.pitch = pitch;
    call.pan = pan;
    _calls.push_back(call);
    // Nothing here ends an effect by itself, so even one that does not loop stays PLAYING until it
    // is paused or stopped.
    _effects[id] = EffectState::PLAYING;
    return id;
}

void RecordingAudioEngine::pauseEffect(unsigned id) {
    Call call = op("pauseEffect");
    call.id = id;
    _calls.push_back(call);
    auto it = _effects.find(id);
    // Unknown and stopped ids are logged but change nothing. The lookup uses find because
    // operator[] would add an entry for an unknown id.
    if (it != _effects.end() && it->second == EffectState::PLAYING) it->second = EffectState::PAUSED;
}

void RecordingAudioEngine::resumeEffect(unsigned id) {
    Call call = op("resumeEffect");
    call.id = id;
    _calls.push_back(call);
    auto it = _effects.find(id);
    // Only a paused effect resumes. STOPPED is final for an id, as a new playEffect takes the next
    // id.
    if (it != _effects.end() && it->second == EffectState::PAUSED) it->second = EffectState::PLAYING;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    Call call = op("stopEffect");
    call.id = id;
    _calls.push_back(call);
    auto it = _effects.find(id);
    if (it != _effects.end()) it->second = EffectState::STOPPED;
}

void RecordingAudioEngine::pauseAllEffects() {
    // The log gets this one entry, not one pauseEffect per effect changed.
    _calls.push_back(op("pauseAllEffects"));
    for (auto& [id, state] : _effects)
        if (state == EffectState::PLAYING) state = EffectState::PAUSED;
}

void RecordingAudioEngine::resumeAllEffects() {
    _calls.push_back(op("resumeAllEffects"));
    for (auto& [id, state] : _effects)
        if (state == EffectState::PAUSED) state = EffectState::PLAYING;
}

void RecordingAudioEngine::stopAllEffects() {
    _calls.push_back(op("stopAllEffects"));
    // Paused effects stop too, so a later resumeAllEffects brings none of them back.
    for (auto& [id, state] : _effects) state = EffectState::STOPPED;
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    Call call = op("effectsVolume");
    call.value = volume;
    _calls.push_back(call);
    _effectsVolume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
}

RecordingAudioEngine::EffectState RecordingAudioEngine::effectState(unsigned id) const {
    auto it = _effects.find(id);
    // An id that was never handed out reads the same as a stopped one.
    return it == _effects.end() ? EffectState::STOPPED : it->second;
}

std::vector<unsigned> RecordingAudioEngine::playingEffects() const {
    std::vector<unsigned> ids;
    for (auto& [id, state] : _effects)
        if (state == EffectState::PLAYING) ids.push_back(id);
    return ids;
}

} // namespace ve
