// The room's long-running particle effects (fire, bubbles, a spray that follows a tool), started for a
// node of the room, moved with it and stopped by naming it, so a room never holds a particle system.
// One layer per room build; the stopped systems stay in the scene graph until their particles are gone
// with the room. The layer keeps each listed system alive while it is listed, so a system whose parent
// left the stage early cannot leave a dangling record behind.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"

namespace ve {
class ParticleSystemQuad;
}

// One live effect: the room's node it belongs to (a search key only) and its running particle system.
struct EFFECTPARTICLE {
    ve::Node* keyNode = nullptr;
    ve::ParticleSystemQuad* particle = nullptr;
};

class GameEffectLayer : public ve::Layer {
public:
    static GameEffectLayer* create();
    // The current layer; a new empty one when there is none.
    static GameEffectLayer* getInstance();
    static GameEffectLayer* _s_instance;

    ~GameEffectLayer() override;

    // Loads the effect, adds it to `parent` (or to this layer at depth -1), places, turns, scales it by
    // the window's small scale (x mirrored when asked) and restarts it. A missing file starts nothing.
    void addParticleSystemQuad(std::string file, ve::Node* keyNode, ve::Vec2 position, ve::Node* parent, bool mirror,
                               float rotation);
    // Moves the first effect of the key; nothing when there is none.
    void moveParticleSystemQuad(ve::Node* keyNode, const ve::Vec2& position);
    // Stops the first still-active effect of the key and forgets it; finished ones are passed over.
    void removeParticleSystemQuad(ve::Node* keyNode);

    const std::vector<EFFECTPARTICLE>& getEffects() const { return _particleVector; }

private:
    std::vector<EFFECTPARTICLE> _particleVector;  // in the order the effects were added
};
