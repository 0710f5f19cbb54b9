// The effect layer's list of live particle effects.
#include "game/services/GameEffectLayer.h"

#include "engine/core/Create.h"
#include "engine/scene/ParticleSystem.h"
#include "game/services/WindowScales.h"

GameEffectLayer* GameEffectLayer::_s_instance = nullptr;

GameEffectLayer* GameEffectLayer::create() { return ve::createAutoreleased<GameEffectLayer>(); }

// The new layer is autoreleased and not retained here, so the caller must add it to a parent
// before the pool is emptied. If it is destroyed, the destructor clears the pointer and the next
// call makes a new one.
GameEffectLayer* GameEffectLayer::getInstance() {
    if (!_s_instance) _s_instance = create();
    return _s_instance;
}

GameEffectLayer::~GameEffectLayer() {
    for (EFFECTPARTICLE& effect : _particleVector) effect.particle->release();
    // A layer that is not the current one must leave the pointer alone when it goes.
    if (_s_instance == this) _s_instance = nullptr;
}

void GameEffectLayer::addParticleSystemQuad(std::string file, ve::Node* keyNode, ve::Vec2 position, ve::Node* parent,
                                            bool mirror, float rotation) {
    ve::ParticleSystemQuad* system = ve::ParticleSystemQuad::create(file);
    if (!system) return;
    if (parent) parent->addChild(system);
    else addChild(system, -1);
    system->setPosition(position);
    system->setRotation(rotation);
    float s = window_scales::small();
    system->setScale(s);
    // Must follow setScale, which sets both axes and would undo the mirroring.
    if (mirror) system->setScaleX(-s);
    // At a scale of 0.5 a start size of 20 becomes 40 and is drawn as 20 again; a scale of 0 would
    // divide by zero.
    if (s != 0) {
        // Particles are sized in the effect's own space, which the scale enlarges again.
        system->setStartSize(system->getStartSize() / s);
        system->setStartSizeVar(system->getStartSizeVar() / s);
    }
    system->resetSystem();
    // This reference belongs to the list entry; removal or the destructor gives it back.
    system->retain();
    _particleVector.push_back(EFFECTPARTICLE{keyNode, system});
}

void GameEffectLayer::moveParticleSystemQuad(ve::Node* keyNode, const ve::Vec2& position) {
    for (EFFECTPARTICLE& effect : _particleVector) {
        if (effect.keyNode == keyNode) {
            effect.particle->setPosition(position);
            return;
        }
    }
}

void GameEffectLayer::removeParticleSystemQuad(ve::Node* keyNode) {
    for (auto it = _particleVector.begin(); it != _particleVector.end(); ++it) {
        if (it->keyNode == keyNode && it->particle->isActive()) {
            // The pointer is copied out because erase() invalidates the iterator, which is also
            // why the loop ends here.
            ve::ParticleSystemQuad* system = it->particle;
            system->stopSystem();
            _particleVector.erase(it);
            system->release();
            return;
        }
    }
}
