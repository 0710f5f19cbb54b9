// Frame animations and the action that plays one on a sprite.
#include "engine/action/Animation.h"

#include <algorithm>

#include "engine/core/Create.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace ve {

// Builds frame lists from sprite frames or picture files, and plays them by turning progress into
// a frame index. Animate keeps the Animation alive and reads its frames on each update, while its
// own duration is fixed at init(), so set the frames, delay and loops first.
Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

Animation* Animation::createWithNumberedFiles(const std::string& pattern, int first, int last, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    // Replaced as text rather than formatted, so a pattern is never read as a format string.
    std::size_t at = pattern.find("%d");
    // Both ends are included, and first > last gives an animation without frames. A pattern
    // without "%d" names the same file each time.
    for (int i = first; i <= last; ++i) {
        std::string name = pattern;
        if (at != std::string::npos) name.replace(at, 2, std::to_string(i));
        animation->addSpriteFrameWithFile(name);
    }
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);  // logs a missing picture
    if (!texture) return;
    Size size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
}

void Animation::addSpriteFrame(SpriteFrame* frame) { _frames.pushBack(frame); }

// Four frames at 0.1 s with 2 loops last 0.8 s; 0 loops count as one.
float Animation::getDuration() const { return float(_frames.size()) * _delayPerUnit * float(std::max(1u, _loops)); }

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    if (!initWithDuration(animation->getDuration())) return false;
    animation->retain();
    _animation = animation;
    return true;
}

Animate::~Animate() {
    if (_originalFrame) _originalFrame->release();
    if (_animation) _animation->release();
}

Animate* Animate::clone() const { return create(_animation); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A restart without a stop() in between still holds the frame from the earlier start, so that
    // reference is dropped first.
    if (_originalFrame) {
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = sprite->getSpriteFrame();
        if (_originalFrame) _originalFrame->retain();
    }
    // No frame has index -1, so the first update always sets one.
    _currentFrame = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    // Each loop shows every frame for one delay; t = 1 stays on the last frame.
    std::size_t count = frames.size();
    std::size_t units = count * std::max(1u, _animation->getLoops());
    // With 4 frames and 2 loops there are 8 units: t = 0.5 gives unit 4, which is frame 0 of the
    // second loop, and t = 1 gives 8, capped to 7, which is frame 3. The lower bound keeps a
    // negative t from an overshooting curve out of the unsigned conversion.
    std::size_t unit = std::min(units - 1, std::size_t(std::max(0.0f, t) * float(units)));
    int index = int(unit % count);
    if (index != _currentFrame) {
        sprite->setSpriteFrame(frames.at(std::size_t(index)));
        _currentFrame = index;
    }
}

// Restores the frame before calling the base stop(), which clears _target. Without the restore
// setting the sprite keeps the frame shown last.
void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite && _originalFrame && _animation->getRestoreOriginalFrame()) sprite->setSpriteFrame(_originalFrame);
    if (_originalFrame) {
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    ActionInterval::stop();
}

} // namespace ve
