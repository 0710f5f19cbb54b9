// A progress display over a sprite. The bar type shows the part of the sprite that the percentage
// uncovers, growing from the midpoint in the directions of the bar change rate; the radial type sweeps
// clockwise from twelve o'clock around the midpoint (anticlockwise when reversed; reversing only
// concerns the radial type). The sprite is drawn in the timer's own space; its position is ignored.
// The actions that move the percentage are in engine/action/ProgressActions.h.
#pragma once
#include "engine/scene/Sprite.h"

namespace ve {

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };
    static ProgressTimer* create(Sprite* sprite);
    using Node::init;
    bool init(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Kept within 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setMidpoint(const Vec2& midpoint) { _midpoint = midpoint; }
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    Sprite* getSprite() const { return _sprite; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
              const Color3B& displayedColor) override;
    std::string getPictureName() const override;
    std::string getDumpExtraJson() const override;

private:
    Sprite* _sprite = nullptr;  // retained, not a child
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;
};

} // namespace ve
