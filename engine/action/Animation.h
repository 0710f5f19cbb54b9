// Frame animation: a list of sprite frames shown one after another on a sprite.
#pragma once
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/RefVector.h"
#include "engine/scene/SpriteFrame.h"

namespace ve {

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    // One frame per picture file from first to last, the file named by `pattern` with its "%d"
    // replaced by the number ("hand%d.png": hand1.png, hand2.png...). Missing files add nothing.
    static Animation* createWithNumberedFiles(const std::string& pattern, int first, int last, float delayPerUnit,
                                              unsigned loops = 1);
    bool init() { return true; }
    // Adds a frame showing a whole picture file; a missing file adds nothing (the engine logs it).
    void addSpriteFrameWithFile(const std::string& fileName);
    void addSpriteFrame(SpriteFrame* frame);
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    // 0 or 1: once; n: n times. Loop without end by wrapping the Animate in RepeatForever.
    void setLoops(unsigned loops) { _loops = loops; }
    unsigned getLoops() const { return _loops; }
    // Show the sprite's original frame again when the animation stops.
    void setRestoreOriginalFrame(bool restore) { _restore = restore; }
    bool getRestoreOriginalFrame() const { return _restore; }
    const RefVector<SpriteFrame>& getFrames() const { return _frames; }
    float getDuration() const;

private:
    RefVector<SpriteFrame> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restore = false;
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return _animation; }
    int getCurrentFrameIndex() const { return _currentFrame; }

private:
    Animation* _animation = nullptr;       // retained
    SpriteFrame* _originalFrame = nullptr;  // retained while running
    int _currentFrame = -1;
};

} // namespace ve
