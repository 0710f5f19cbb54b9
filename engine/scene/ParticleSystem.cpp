// Particle systems: reading the settings, the emitter, the per-particle simulation and the quads.
// Each particle is a quad drawn on its own; joining quads into batches is the renderer's business.
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlistReader.h"
#include "engine/io/PngCodec.h"
#include "engine/io/Value.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/NodeActions.h"
#include "engine/scene/SceneServices.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace ve {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
// A finish size of this value means "the same as the start size".
constexpr float kSizeSameAsStart = -1.0f;
// More than any effect needs; a file asking for more is capped rather than trusted with the memory.
constexpr int kMostParticles = 100000;

// State of one live particle. The delta fields are rates per second, fixed at birth so that a
// value moves in a straight line from its start to its end over the particle's life. addParticle
// fills the gravity or the radius fields according to the mode, and leaves the other group at its
// defaults.
struct Particle {
    Vec2 pos;        // offset from the emitter's origin, in the system's own space
    Vec2 startPos;   // FREE: emitter origin in the world; RELATIVE: emitter position in its parent
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // gravity emitter
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // radius emitter
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Every channel gets its own random draw, so the hue can shift as well as the brightness. A base
// of 0.9 with variance 0.3 can reach 1.2, which is cut to 1.
Color4F variedColor(const Color4F& base, const Color4F& var) {
    return Color4F(clamp01(base.r + var.r * Random::minus1To1()), clamp01(base.g + var.g * Random::minus1To1()),
                   clamp01(base.b + var.b * Random::minus1To1()), clamp01(base.a + var.a * Random::minus1To1()));
}

// Keeps the closing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Settings and running state are kept apart: resetSystem clears the second group and leaves the
// first, so an effect can be replayed with the same settings.
struct ParticleSystemQuad::Impl {
    // settings
    Mode mode = Mode::GRAVITY;
    PositionType positionType = PositionType::FREE;
    int totalParticles = 0;
    float duration = DURATION_INFINITY;
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float startSize = 0, startSizeVar = 0, endSize = kSizeSameAsStart, endSizeVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0}, endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Vec2 sourcePosition, posVar;
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    // Particles per second. It is derived from the count and the life at initialisation, unless
    // the settings file or setEmissionRate gives another value.
    float emissionRate = 0;
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    RefPtr<Texture2D> texture;
    bool autoRemove = false;

    // running state
    std::vector<Particle> particles;
    bool emitting = true;
    float elapsed = 0;
    // Seconds of emission time not yet turned into particles; update spends one interval of it per
    // particle.
    float emitCounter = 0;
    // Set once the removal has been asked for. The node stays in the tree until the action step,
    // so without this flag another update before then would queue a second removal.
    bool removalQueued = false;
};

ParticleSystemQuad::ParticleSystemQuad() : _impl(std::make_unique<Impl>()) {}

// Here, where Impl is complete.
ParticleSystemQuad::~ParticleSystemQuad() = default;

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystemQuad>(plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    auto* system = new ParticleSystemQuad();
    // The object joins the autorelease pool only after a successful start, so a failed one can be
    // deleted directly.
    if (system->initWithTotalParticles(count)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool ParticleSystemQuad::init(const std::string& plistFile) { return initWithFile(plistFile); }

// Sets the capacity and puts the emitter at its beginning. The rate is computed from the current
// life, so a caller that wants another life to count must set it before this call.
bool ParticleSystemQuad::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    Impl& s = *_impl;
    s.totalParticles = std::clamp(count, 0, kMostParticles);
    s.particles.clear();
    // Reserves for at most 1024 particles at first; a larger system grows its vector as particles
    // are really emitted.
    s.particles.reserve(std::size_t(std::min(s.totalParticles, 1024)));
    s.emitting = true;
    s.elapsed = 0;
    s.emitCounter = 0;
    // At this rate the system just about fills up and stays full: 200 particles living 2 seconds
    // give 100 per second. With a life of zero the count itself serves as the rate, which avoids a
    // division by zero.
    s.emissionRate = s.life > 0 ? float(s.totalParticles) / s.life : float(s.totalParticles);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile) {
    auto dictionary = PlistReader::load(plistFile);  // logs a missing or malformed file itself
    if (!dictionary) return false;
    // A file can be well formed and still hold something else, so the presence of maxParticles is
    // what marks it as a particle file.
    if (!dictionary->isMap() || (*dictionary)["maxParticles"].isNull()) {
        log::enginef("particle file %s has no particle settings", plistFile.c_str());
        return false;
    }
    return initWithDictionary(*dictionary, directoryOf(plistFile));
}

// Fills the settings from the dictionary, then finds the texture. Missing keys get fallbacks, so a
// sparse dictionary still gives a working system, and a texture that cannot be found does not make
// the call fail.
bool ParticleSystemQuad::initWithDictionary(const Value& d, const std::string& dirForTexture) {
    // A missing key or a number that is not finite gives the fallback, which keeps NaN and
    // infinity out of the clamps and the simulation.
    auto num = [&d](const char* key, float fallback = 0) {
        const Value& v = d[key];
        float f = v.isNull() ? fallback : v.asFloat();
        return std::isfinite(f) ? f : fallback;
    };
    // Some editors spell the acceleration variances out, most abbreviate them.
    auto numEither = [&](const char* key, const char* other) {
        // The abbreviated key wins when both spellings are present.
        return d[key].isNull() ? num(other) : num(key);
    };
    auto color = [&](const std::string& prefix) {
        return Color4F(num((prefix + "Red").c_str()), num((prefix + "Green").c_str()),
                       num((prefix + "Blue").c_str()), num((prefix + "Alpha").c_str()));
    };

    // Clamped while still a float, so that the conversion to int below is in range whatever the
    // file asks for.
    float maxParticles = std::clamp(num("maxParticles"), 0.0f, float(kMostParticles));
    Impl& s = *_impl;
    // Life has to be stored before initWithTotalParticles, which divides by it to get the emission
    // rate.
    s.life = std::max(0.0f, num("particleLifespan"));
    s.lifeVar = num("particleLifespanVariance");
    if (!initWithTotalParticles(int(maxParticles))) return false;

    s.duration = num("duration", DURATION_INFINITY);
    s.angle = num("angle");
    s.angleVar = num("angleVariance");
    s.startSize = num("startParticleSize");
    s.startSizeVar = num("startParticleSizeVariance");
    // Without a finish size the particles keep the size they start with, rather than shrinking to
    // zero.
    s.endSize = num("finishParticleSize", kSizeSameAsStart);
    s.endSizeVar = num("finishParticleSizeVariance");
    s.startColor = color("startColor");
    s.startColorVar = color("startColorVariance");
    s.endColor = color("finishColor");
    s.endColorVar = color("finishColorVariance");
    s.startSpin = num("rotationStart");
    s.startSpinVar = num("rotationStartVariance");
    s.endSpin = num("rotationEnd");
    s.endSpinVar = num("rotationEndVariance");
    s.posVar = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));
    // The source position in the file becomes the node's own position, so a caller who wants the
    // effect elsewhere sets the position after loading.
    setPosition(Vec2(num("sourcePositionx"), num("sourcePositiony")));

    // Whole-number settings convert through the value, which keeps any number in the int range; casting
    // an out-of-range float would be undefined.
    auto whole = [&d](const char* key, int fallback) {
        const Value& v = d[key];
        return v.isNull() ? fallback : v.asInt();
    };
    // Every value other than 1 selects the gravity emitter.
    s.mode = whole("emitterType", 0) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    s.gravity = Vec2(num("gravityx"), num("gravityy"));
    s.speed = num("speed");
    s.speedVar = num("speedVariance");
    s.radialAccel = num("radialAcceleration");
    s.radialAccelVar = numEither("radialAccelVariance", "radialAccelerationVariance");
    s.tangentialAccel = num("tangentialAcceleration");
    s.tangentialAccelVar = numEither("tangentialAccelVariance", "tangentialAccelerationVariance");
    // The radius emitter starts at maxRadius and ends at minRadius, so usual settings draw the
    // particles inwards.
    s.startRadius = num("maxRadius");
    s.startRadiusVar = num("maxRadiusVariance");
    s.endRadius = num("minRadius");
    s.endRadiusVar = num("minRadiusVariance");
    s.rotatePerSecond = num("rotatePerSecond");
    s.rotatePerSecondVar = num("rotatePerSecondVariance");

    switch (whole("positionType", 0)) {
    case 1: s.positionType = PositionType::RELATIVE; break;
    case 2: s.positionType = PositionType::GROUPED; break;
    default: s.positionType = PositionType::FREE; break;
    }
    // A rate given in the file replaces the one derived from count and life. A negative rate
    // becomes zero, which emits nothing.
    if (!d["emissionRate"].isNull()) s.emissionRate = std::max(0.0f, num("emissionRate"));

    s.blend.src = unsigned(whole("blendFuncSource", int(BlendFunc::SRC_ALPHA)));
    s.blend.dst = unsigned(whole("blendFuncDestination", int(BlendFunc::ONE_MINUS_SRC_ALPHA)));

    std::string textureName = d["textureFileName"].asText();
    std::string embedded = d["textureImageData"].asText();
    Texture2D* texture = nullptr;
    auto& cache = TextureCache::getInstance();
    auto& files = FileUtils::getInstance();
    // The named picture is looked for beside the settings file, then under the name as given, then
    // among textures already cached under that name. The first hit wins, and the embedded picture
    // is used only when all three fail.
    if (!textureName.empty()) {
        if (files.isFileExist(dirForTexture + textureName)) texture = cache.addImage(dirForTexture + textureName);
        else if (files.isFileExist(textureName)) texture = cache.addImage(textureName);
        else texture = cache.getTextureForKey(textureName);
    }
    if (!texture && !embedded.empty()) {
        auto packed = base64Decode(embedded);
        std::optional<std::vector<std::uint8_t>> inflated;
        if (packed) inflated = inflateAny(packed->data(), packed->size());
        // The embedded bytes may be compressed or a plain PNG: when inflating fails, the decoded
        // base64 itself is tried as the picture. If the base64 is bad too, png stays null and the
        // decoder is not called.
        const std::vector<std::uint8_t>* png = inflated ? &*inflated : (packed ? &*packed : nullptr);
        // Decoded here rather than by the image, which would log a second line for the same picture.
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        auto* image = new Image();
        if (png && PngCodec::decode(png->data(), png->size(), rgba, width, height) &&
            image->initWithRawData(rgba.data(), width, height)) {
            texture = cache.addImage(image, textureName.empty() ? "particle-texture:" + dirForTexture : textureName);
        } else {
            log::enginef("particle texture %s: embedded picture cannot be decoded", textureName.c_str());
        }
        // Gives back the reference that came with new, whether or not the picture could be used.
        image->release();
    } else if (!texture && !textureName.empty()) {
        texture = cache.addImage(textureName);  // writes the missing-picture line
    }
    setTexture(texture);
    return true;
}

// Starts the effect again with the settings unchanged. Live particles vanish at once, and clearing
// removalQueued lets the new run ask for its own removal when it ends.
void ParticleSystemQuad::resetSystem() {
    Impl& s = *_impl;
    s.emitting = true;
    s.elapsed = 0;
    s.emitCounter = 0;
    s.particles.clear();
    s.removalQueued = false;
}

// Ends emission only; particles already in the air live out their time, so isActive can stay true
// for a while afterwards.
void ParticleSystemQuad::stopSystem() {
    Impl& s = *_impl;
    s.emitting = false;
    s.elapsed = s.duration;
    s.emitCounter = 0;
}

bool ParticleSystemQuad::isActive() const { return _impl->emitting || !_impl->particles.empty(); }
bool ParticleSystemQuad::isEmitting() const { return _impl->emitting; }
int ParticleSystemQuad::getParticleCount() const { return int(_impl->particles.size()); }
void ParticleSystemQuad::setAutoRemoveOnFinish(bool remove) { _impl->autoRemove = remove; }

float ParticleSystemQuad::getEmissionRate() const { return _impl->emissionRate; }
void ParticleSystemQuad::setEmissionRate(float perSecond) { _impl->emissionRate = std::max(0.0f, perSecond); }
float ParticleSystemQuad::getLife() const { return _impl->life; }
// Affects particles emitted from now on. The emission rate is not derived again, so call
// setEmissionRate as well if the system should stay evenly filled.
void ParticleSystemQuad::setLife(float seconds) { _impl->life = std::max(0.0f, seconds); }
float ParticleSystemQuad::getLifeVar() const { return _impl->lifeVar; }
void ParticleSystemQuad::setLifeVar(float seconds) { _impl->lifeVar = seconds; }
float ParticleSystemQuad::getSpeed() const { return _impl->speed; }
void ParticleSystemQuad::setSpeed(float speed) { _impl->speed = speed; }
float ParticleSystemQuad::getSpeedVar() const { return _impl->speedVar; }
void ParticleSystemQuad::setSpeedVar(float speed) { _impl->speedVar = speed; }
float ParticleSystemQuad::getStartSize() const { return _impl->startSize; }
void ParticleSystemQuad::setStartSize(float size) { _impl->startSize = size; }
float ParticleSystemQuad::getStartSizeVar() const { return _impl->startSizeVar; }
void ParticleSystemQuad::setStartSizeVar(float size) { _impl->startSizeVar = size; }
float ParticleSystemQuad::getEndSize() const { return _impl->endSize; }
// A value of -1 means "keep the start size", as when the file has no finish size.
void ParticleSystemQuad::setEndSize(float size) { _impl->endSize = size; }
float ParticleSystemQuad::getDuration() const { return _impl->duration; }
void ParticleSystemQuad::setDuration(float seconds) { _impl->duration = seconds; }
float ParticleSystemQuad::getAngle() const { return _impl->angle; }
void ParticleSystemQuad::setAngle(float degrees) { _impl->angle = degrees; }
Vec2 ParticleSystemQuad::getGravity() const { return _impl->gravity; }
void ParticleSystemQuad::setGravity(const Vec2& gravity) { _impl->gravity = gravity; }
Vec2 ParticleSystemQuad::getPosVar() const { return _impl->posVar; }
void ParticleSystemQuad::setPosVar(const Vec2& variance) { _impl->posVar = variance; }
int ParticleSystemQuad::getTotalParticles() const { return _impl->totalParticles; }
void ParticleSystemQuad::setTotalParticles(int count) {
    _impl->totalParticles = std::clamp(count, 0, kMostParticles);
    if (int(_impl->particles.size()) > _impl->totalParticles) {
        // Drops particles from the end of the vector. These are not necessarily the youngest,
        // since update moves the last particle into gaps.
        _impl->particles.resize(std::size_t(_impl->totalParticles));
    }
}
ParticleSystemQuad::Mode ParticleSystemQuad::getEmitterMode() const { return _impl->mode; }
ParticleSystemQuad::PositionType ParticleSystemQuad::getPositionType() const { return _impl->positionType; }
void ParticleSystemQuad::setPositionType(PositionType type) { _impl->positionType = type; }
void ParticleSystemQuad::setStartColor(const Color4F& color) { _impl->startColor = color; }
void ParticleSystemQuad::setEndColor(const Color4F& color) { _impl->endColor = color; }
const Color4F& ParticleSystemQuad::getStartColor() const { return _impl->startColor; }
const Color4F& ParticleSystemQuad::getEndColor() const { return _impl->endColor; }
void ParticleSystemQuad::setBlendFunc(const BlendFunc& blend) { _impl->blend = blend; }
const BlendFunc& ParticleSystemQuad::getBlendFunc() const { return _impl->blend; }
void ParticleSystemQuad::setTexture(Texture2D* texture) { _impl->texture = texture; }
Texture2D* ParticleSystemQuad::getTexture() const { return _impl->texture.get(); }

// Scheduled on every entry: a system taken off the stage with cleanup and added again goes on.
void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Creates one particle by drawing each setting around its base value, within plus or minus its
// variance. Rates are worked out from the drawn start and end values, so later changes to the
// settings leave live particles alone.
void ParticleSystemQuad::addParticle() {
    Impl& s = *_impl;
    Particle p;
    p.timeToLive = std::max(0.0f, s.life + s.lifeVar * Random::minus1To1());
    p.pos = Vec2(s.posVar.x * Random::minus1To1(), s.posVar.y * Random::minus1To1());

    Color4F start = variedColor(s.startColor, s.startColorVar);
    Color4F end = variedColor(s.endColor, s.endColorVar);
    p.color = start;
    // Stands in for a life of zero in the divisions below. The particle still has timeToLive 0 and
    // is dropped by the loop in the same update.
    float ttl = p.timeToLive > 0 ? p.timeToLive : 1;
    // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                           (end.a - start.a) / ttl);

    p.size = std::max(0.0f, s.startSize + s.startSizeVar * Random::minus1To1());
    if (s.endSize == kSizeSameAsStart) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, s.endSize + s.endSizeVar * Random::minus1To1());
        // For example, from 10 to 30 over 4 seconds is 5 points per second.
        p.deltaSize = (endSize - p.size) / ttl;
    }
    float startSpin = s.startSpin + s.startSpinVar * Random::minus1To1();
    float endSpin = s.endSpin + s.endSpinVar * Random::minus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;

    // The space of startPos depends on the position type, and draw reads it by the same rule.
    // GROUPED particles store none, because they follow the emitter's present place.
    if (s.positionType == PositionType::FREE) {
        p.startPos = convertToWorldSpace(getAnchorPointInPoints());
    } else if (s.positionType == PositionType::RELATIVE) {
        p.startPos = getPosition();
    }

    // One angle serves both modes: the direction of flight for gravity, the starting place on the
    // circle for radius.
    float a = (s.angle + s.angleVar * Random::minus1To1()) * kDegToRad;
    if (s.mode == Mode::GRAVITY) {
        float v = s.speed + s.speedVar * Random::minus1To1();
        p.dir = Vec2(std::cos(a) * v, std::sin(a) * v);
        p.radialAccel = s.radialAccel + s.radialAccelVar * Random::minus1To1();
        p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * Random::minus1To1();
    } else {
        float startRadius = s.startRadius + s.startRadiusVar * Random::minus1To1();
        float endRadius = s.endRadius + s.endRadiusVar * Random::minus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = a;
        // The stored value is in radians per second despite the field's name, to match p.angle,
        // which update feeds straight to cos and sin.
        p.degreesPerSecond = (s.rotatePerSecond + s.rotatePerSecondVar * Random::minus1To1()) * kDegToRad;
    }
    s.particles.push_back(p);
}

// Emits first, then ages and moves all particles, then checks whether the finished system should
// leave the tree. New particles therefore take part in the same frame's step with the full dt.
void ParticleSystemQuad::update(float dt) {
    Impl& s = *_impl;
    if (dt < 0) dt = 0;

    if (s.emitting) {
        if (s.emissionRate > 0) {
            float interval = 1.0f / s.emissionRate;
            if (int(s.particles.size()) < s.totalParticles) s.emitCounter += dt;
            // Several particles can be due in one frame. At 100 per second the interval is 0.01; a
            // counter of 0.007 plus a dt of 0.016 gives 0.023, so two are emitted and 0.003 is
            // carried over.
            while (int(s.particles.size()) < s.totalParticles && s.emitCounter >= interval) {
                addParticle();
                s.emitCounter -= interval;
            }
            // A full system does not save up emissions for a burst later.
            if (int(s.particles.size()) >= s.totalParticles) s.emitCounter = std::min(s.emitCounter, interval);
        }
        s.elapsed += dt;
        // Checked after emission, so the frame in which the duration runs out still emits its
        // share.
        if (s.duration != DURATION_INFINITY && s.elapsed >= s.duration) stopSystem();
    }

    for (std::size_t i = 0; i < s.particles.size();) {
        Particle& p = s.particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest. The index stays put
            // because the moved particle has not been updated yet. Drawing order is thus not the
            // order of age.
            p = s.particles.back();
            s.particles.pop_back();
            continue;
        }
        if (s.mode == Mode::GRAVITY) {
            // A particle exactly at the centre has no outward direction, so its radial and
            // tangential accelerations are zero for this step.
            Vec2 radial = (p.pos.x != 0 || p.pos.y != 0) ? p.pos.normalized() : Vec2();
            // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial = radial * p.radialAccel;
            Vec2 accel = radial + tangential + s.gravity;
            // Velocity is updated before position, so the new velocity already moves the particle
            // in this step.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is computed afresh from angle and radius, which replaces the random
            // offset given at birth. With the minus signs, angle 0 lies to the left of the centre.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Kept at zero or above, since a negative size would turn the quad inside out.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // All conditions must hold: emission has ended, the last particle is gone, and there is still
    // a parent to be removed from.
    if (s.autoRemove && !s.emitting && s.particles.empty() && !s.removalQueued && getParent()) {
        // Removing ourselves from inside our own update is left to the action step of this frame.
        s.removalQueued = true;
        SceneServices::get()->getActionManager()->addRemovalOf(this, true);
    }
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity,
                              const Color3B& displayedColor) {
    const Impl& s = *_impl;
    if (s.particles.empty()) return;
    // Particles are simulated around the anchor; the linear part of the node's transform sizes, turns and
    // mirrors them, while FREE and RELATIVE particles keep the origin they were emitted from.
    AffineTransform linear = nodeToWorld;
    // The translation is dropped because every particle adds its own origin in world space;
    // keeping it would count the node's position twice.
    linear.tx = linear.ty = 0;
    // A zero determinant means the quads have no area. Returning here also ensures that the node's
    // transform can be inverted for RELATIVE below.
    if (linear.a * linear.d - linear.b * linear.c == 0) return;  // scaled to nothing
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 anchorWorld = nodeToWorld.apply(anchor);
    AffineTransform parentToWorld = AffineTransform::IDENTITY;
    if (s.positionType == PositionType::RELATIVE) {
        // Undoing the node's own transform leaves the parent's, which is needed to place the
        // stored parent-space positions in the world.
        parentToWorld = nodeToWorld.concat(getNodeToParentTransform().inverse());
    }
    float opacity = displayedOpacity / 255.0f;
    float cr = displayedColor.r / 255.0f, cg = displayedColor.g / 255.0f, cb = displayedColor.b / 255.0f;
    // Colour channels are not clamped during the simulation, so the clamp here keeps them within a
    // byte; 0.5 becomes 128.
    auto byte = [](float v) { return std::uint8_t(std::lround(clamp01(v) * 255.0f)); };

    for (const Particle& p : s.particles) {
        Vec2 origin;
        switch (s.positionType) {
        case PositionType::FREE: origin = p.startPos; break;
        // Example with an unmoved parent: emitted at (10, 0), emitter and anchor now at (30, 0).
        // The bracket is zero and the origin stays at (10, 0), so the particle is left behind.
        case PositionType::RELATIVE:
            // The emitter's position at emission, carried along with the parent as it is now.
            origin = parentToWorld.apply(p.startPos) + (anchorWorld - parentToWorld.apply(getPosition()));
            break;
        case PositionType::GROUPED: origin = anchorWorld; break;
        }
        float half = p.size * 0.5f;
        float cosR = 1, sinR = 0;
        if (p.rotation != 0) {
            float r = -p.rotation * kDegToRad;  // particle rotation is clockwise
            cosR = std::cos(r);
            sinR = std::sin(r);
        }
        // Corners run lower left, lower right, upper left, upper right. The texture coordinates
        // below follow the same order with v pointing down, so the lower corners have v = 1.
        const Vec2 local[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        const float alpha = p.color.a * opacity;
        // A blend whose source factor is one expects colours already scaled by their alpha, as sprites give them.
        const float rgbScale = s.blend.src == BlendFunc::ONE ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
        Color4B colour(byte(p.color.r * cr * rgbScale), byte(p.color.g * cg * rgbScale), byte(p.color.b * cb * rgbScale),
                       byte(alpha));
        TexturedVertex corners[4];
        for (int k = 0; k < 4; ++k) {
            // The corner is turned about the particle's centre and then offset by its position,
            // both in the system's own space. The linear part is applied afterwards, so the node's
            // scale changes the spread of the particles along with their size.
            Vec2 q(p.pos.x + local[k].x * cosR - local[k].y * sinR, p.pos.y + local[k].x * sinR + local[k].y * cosR);
            corners[k].position = origin + linear.apply(q);
            corners[k].uv = uv[k];
            corners[k].color = colour;
        }
        renderer.drawQuad(s.texture.get(), corners, s.blend);
    }
}

std::string ParticleSystemQuad::getDumpExtraJson() const {
    // The longest text, with "false" and a count of 100000, is 33 characters and fits easily.
    char text[64];
    std::snprintf(text, sizeof text, "\"active\":%s,\"particles\":%d", isActive() ? "true" : "false",
                  getParticleCount());
    return text;
}

} // namespace ve
