// The single gate for the game's music and sound effects, on top of the installed audio engine.
// It adds a paused flag that silences new requests, loops tracked by file name (started once, stopped by
// name), and the reaction to the application leaving and re-entering the foreground. Decoding, mixing and
// what pitch, pan and gain mean are the audio engine's business. Main thread only.
#pragma once
#include <string>
#include <vector>

class GameSoundManager {
public:
    static GameSoundManager* getInstance();

    // The paused flag's accessors are the first virtual operations; the destructor follows them.
    virtual bool getIsPauseSound() const { return _isPauseSound; }
    virtual void setIsPauseSound(bool paused) { _isPauseSound = paused; }
    virtual ~GameSoundManager() = default;

    // Sets the paused flag and pauses the music; effects already running go on.
    void pauseSound();
    void resumeSound();
    void playEffect(const std::string& name);
    // Starts a loop unless one of exactly this name is already tracked.
    void playLoopEffect(const std::string& name);
    void stopLoopEffect(const std::string& name);
    // Forgets every tracked loop, then stops every effect, tracked or not.
    void stopAllEffect();
    void playBgSound(const std::string& name);
    void DidEnterBackground();
    // Resumes the music only; paused effects stay paused (and tracked loops stay tracked).
    void WillEnterForeground();

    // Back to the start of the run: no tracked loops, not paused. The audio engine is not called.
    void reset();

    // The tracked loops, position by position.
    const std::vector<unsigned>& getLoopEffectIds() const { return _loopEffectIds; }
    const std::vector<std::string>& getLoopEffectNames() const { return _loopEffectNames; }

protected:
    GameSoundManager() = default;

private:
    std::vector<unsigned> _loopEffectIds;
    std::vector<std::string> _loopEffectNames;
    bool _isPauseSound = false;
};
