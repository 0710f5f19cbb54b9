// Particle systems loaded from the usual particle property list (gravity and radius emitters).
// Keys read (numbers unless said; a "Variance" key spreads its value by ± that much at random):
//   maxParticles, duration (-1: for ever), particleLifespan(Variance), emissionRate (default
//   maxParticles / particleLifespan), emitterType (0 gravity, 1 radius), angle(Variance) in degrees,
//   sourcePositionx/y (the node's position), sourcePositionVariancex/y, positionType (0 free,
//   1 relative, 2 grouped), start/finishParticleSize(Variance) (finish -1: as the start),
//   start/finishColorRed|Green|Blue|Alpha and start/finishColorVarianceRed|..., rotationStart/End(Variance),
//   blendFuncSource/Destination (GL constants), textureFileName, textureImageData (base64 of a gzip or
//   zlib packed PNG, or of a plain PNG);
//   gravity: speed(Variance), gravityx/y, radialAcceleration, radialAccelVariance, tangentialAcceleration,
//   tangentialAccelVariance; radius: maxRadius(Variance) (the start), minRadius(Variance) (the end),
//   rotatePerSecond(Variance).
// The picture named is looked for beside the list, then by its name; the embedded one is used when
// neither exists. Positions: FREE particles stay where they were emitted in the world; RELATIVE ones
// follow the system's parent; GROUPED ones move with the system itself. The node's scale and rotation
// size, turn and mirror the particles. Not here: batching systems together, and per-particle textures.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"

namespace ve {

class Texture2D;
class Value;

class ParticleSystemQuad : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;

    // None (and one log line) when the file is missing or malformed.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // A system with room for `count` particles (at most 100,000) and default settings, for code-built effects.
    static ParticleSystemQuad* createWithTotalParticles(int count);
    using Node::init;
    bool init(const std::string& plistFile);
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const Value& dictionary, const std::string& dirForTexture);
    bool initWithTotalParticles(int count);
    ParticleSystemQuad();
    ~ParticleSystemQuad() override;

    // Starts emitting again from nothing.
    void resetSystem();
    // No new particles; living ones finish their lives.
    void stopSystem();
    // True while emitting or while any particle lives.
    bool isActive() const;
    // True until stopped or until the duration has run out.
    bool isEmitting() const;
    int getParticleCount() const;
    void setAutoRemoveOnFinish(bool remove);

    float getEmissionRate() const;
    void setEmissionRate(float perSecond);
    float getLife() const;
    void setLife(float seconds);
    float getLifeVar() const;
    void setLifeVar(float seconds);
    float getSpeed() const;
    void setSpeed(float speed);
    float getSpeedVar() const;
    void setSpeedVar(float speed);
    float getStartSize() const;
    void setStartSize(float size);
    float getStartSizeVar() const;
    void setStartSizeVar(float size);
    float getEndSize() const;
    void setEndSize(float size);
    float getDuration() const;
    void setDuration(float seconds);
    float getAngle() const;
    void setAngle(float degrees);
    Vec2 getGravity() const;
    void setGravity(const Vec2& gravity);
    Vec2 getPosVar() const;
    void setPosVar(const Vec2& variance);
    int getTotalParticles() const;
    void setTotalParticles(int count);
    Mode getEmitterMode() const;
    PositionType getPositionType() const;
    void setPositionType(PositionType type);
    void setStartColor(const Color4F& color);
    void setEndColor(const Color4F& color);
    const Color4F& getStartColor() const;
    const Color4F& getEndColor() const;
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const;
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const;

    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
              const Color3B& displayedColor) override;
    std::string getDumpExtraJson() const override;

private:
    void addParticle();

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace ve
