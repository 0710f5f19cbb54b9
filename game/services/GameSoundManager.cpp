/*
 * Passes sound requests on to the audio engine unless the paused flag is set, and keeps the loops
 * it has started in two parallel lists, names and engine ids. The same position in both lists
 * means the same loop, so the two must change together. Stopping ignores the flag, so a loop can
 * be ended while paused.
 */
#include "game/services/GameSoundManager.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"

namespace {
ve::AudioEngine& audio() { return *ve::AudioEngine::getInstance(); }
constexpr float PITCH = 1.0f, PAN = 0.0f, GAIN = 1.0f;
} // namespace

GameSoundManager* GameSoundManager::getInstance() {
    static GameSoundManager* instance = new GameSoundManager();
    return instance;
}

void GameSoundManager::pauseSound() {
    setIsPauseSound(true);
    audio().pauseBackgroundMusic();
}

void GameSoundManager::resumeSound() {
    setIsPauseSound(false);
    audio().resumeBackgroundMusic();
}

void GameSoundManager::playEffect(const std::string& name) {
    if (getIsPauseSound()) return;
    audio().playEffect(name, false, PITCH, PAN, GAIN);
}

void GameSoundManager::playLoopEffect(const std::string& name) {
    if (getIsPauseSound()) return;
    // A repeated start would play the sound twice, and a later stop by name would end just the
    // first.
    if (std::find(_loopEffectNames.begin(), _loopEffectNames.end(), name) != _loopEffectNames.end()) return;
    const unsigned id = audio().playEffect(name, true, PITCH, PAN, GAIN);
    _loopEffectNames.push_back(name);
    _loopEffectIds.push_back(id);
}

void GameSoundManager::stopLoopEffect(const std::string& name) {
    auto it = std::find(_loopEffectNames.begin(), _loopEffectNames.end(), name);
    if (it == _loopEffectNames.end()) return;
    const auto index = it - _loopEffectNames.begin();
    const unsigned id = _loopEffectIds[index];
    _loopEffectNames.erase(it);
    _loopEffectIds.erase(_loopEffectIds.begin() + index);
    audio().stopEffect(id);
}

void GameSoundManager::stopAllEffect() {
    _loopEffectIds.clear();
    _loopEffectNames.clear();
    audio().stopAllEffects();
}

void GameSoundManager::playBgSound(const std::string& name) {
    // A request made while paused is dropped, not stored, so resumeSound will not start this track
    // later.
    if (getIsPauseSound()) return;
    audio().playBackgroundMusic(name, true);
}

void GameSoundManager::DidEnterBackground() {
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
}

void GameSoundManager::WillEnterForeground() {
    // Music that pauseSound stopped before the application left stays paused on return.
    if (!getIsPauseSound()) audio().resumeBackgroundMusic();
}

void GameSoundManager::reset() {
    _loopEffectIds.clear();
    _loopEffectNames.clear();
    _isPauseSound = false;
}
