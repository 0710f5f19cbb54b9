// The room's effect layer: where effects go, how they are scaled and mirrored, and which record a
// move or a removal picks, on a window whose small scale is 0.5.
#include "ComponentTest.h"
#include "engine/director/View.h"
#include "engine/scene/ParticleSystem.h"
#include "game/services/GameEffectLayer.h"

namespace {

using ve::ParticleSystemQuad;
using ve::Vec2;

// Drives the room's effect layer inside a running scene and checks the nodes it makes and the
// records it keeps. SetUp puts in the small window, drops the old instance, then hangs the new
// layer and an empty room node in the scene. Each effect is added under a key node, which later
// picks the record to move or remove. Records stand in the order of adding, so a test finds its
// effects by index.
class GameEffectLayerTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        ve::Director::getInstance()->setView(ve::View::createWithSize("test", ve::Size(384, 1024)));  // s = 0.5
        // The pointer is static and outlives a test; cleared, it makes getInstance build a new
        // layer instead of returning an earlier one.
        GameEffectLayer::_s_instance = nullptr;
        layer = GameEffectLayer::getInstance();
        scene->addChild(layer);
        // The key is not put in the scene: it only identifies records.
        key = ve::Node::create();
        room = ve::Node::create();
        scene->addChild(room);
    }

    // at() checks the index, so a missing record fails the test instead of reading past the end.
    ParticleSystemQuad* effect(std::size_t i) const { return layer->getEffects().at(i).particle; }

    GameEffectLayer* layer = nullptr;
    ve::Node* key = nullptr;
    ve::Node* room = nullptr;
};

TEST_F(GameEffectLayerTest, GetInstanceMakesOneLayerAndForgetsItWhenItGoes) {
    EXPECT_EQ(GameEffectLayer::getInstance(), layer);
    scene->removeChild(layer);
    step();  // the release pool lets go of it
    // Were the pointer still set, the next getInstance would hand back a destroyed layer.
    EXPECT_EQ(GameEffectLayer::_s_instance, nullptr);
    GameEffectLayer* fresh = GameEffectLayer::getInstance();
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->getEffects().empty());
}

TEST_F(GameEffectLayerTest, AnEffectIsPlacedTurnedScaledAndRestarted) {
    struct Case { bool withParent; bool mirror; float scaleX; };
    for (Case c : {Case{true, false, 0.5f}, Case{false, false, 0.5f}, Case{true, true, -0.5f}}) {
        layer->addParticleSystemQuad("sparks.plist", key, Vec2(30, 40), c.withParent ? room : nullptr, c.mirror, 15);
        // Records pile up over the three cases, so the newest one is last.
        ParticleSystemQuad* system = effect(layer->getEffects().size() - 1);
        EXPECT_EQ(system->getParent(), c.withParent ? room : static_cast<ve::Node*>(layer));
        EXPECT_EQ(system->getLocalZOrder(), c.withParent ? 0 : -1);
        EXPECT_EQ(system->getPosition(), Vec2(30, 40));
        EXPECT_FLOAT_EQ(system->getRotation(), 15);
        EXPECT_FLOAT_EQ(system->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(system->getScaleY(), 0.5f);
        // Sizes are in the effect's space, which the scale shrinks: the start is made up for.
        EXPECT_FLOAT_EQ(system->getStartSize(), 16);
        // The file's start size 8 and variance 2 are divided by the scale 0.5, giving 16 and 4.
        EXPECT_FLOAT_EQ(system->getStartSizeVar(), 4);
        // The file's -1 is kept as it is; divided like the others it would be -2.
        EXPECT_FLOAT_EQ(system->getEndSize(), -1);
        EXPECT_TRUE(system->isEmitting());
        EXPECT_EQ(system->getParticleCount(), 0);
    }
}

TEST_F(GameEffectLayerTest, AnEffectWithAParentMovesWithIt) {
    layer->addParticleSystemQuad("sparks.plist", key, Vec2(30, 40), room, false, 0);
    room->setPosition(100, 0);
    EXPECT_EQ(effect(0)->convertToWorldSpace(Vec2::ZERO), Vec2(130, 40));
}

TEST_F(GameEffectLayerTest, MoveAndRemoveTakeTheFirstMatchingRecord) {
    ve::Node* other = ve::Node::create();
    layer->addParticleSystemQuad("sparks.plist", key, Vec2(0, 0), room, false, 0);
    layer->addParticleSystemQuad("sparks.plist", other, Vec2(0, 0), room, false, 0);
    layer->addParticleSystemQuad("sparks.plist", key, Vec2(0, 0), room, false, 0);
    // Effects 0 and 2 share a key, with another key's effect between them.
    ParticleSystemQuad* older = effect(0);
    ParticleSystemQuad* newer = effect(2);

    layer->moveParticleSystemQuad(key, Vec2(5, 6));
    EXPECT_EQ(older->getPosition(), Vec2(5, 6));
    EXPECT_EQ(newer->getPosition(), Vec2(0, 0));
    // The room is the parent of these effects, but records are looked up by key alone.
    layer->moveParticleSystemQuad(room, Vec2(9, 9));  // no record: nothing moves
    EXPECT_EQ(older->getPosition(), Vec2(5, 6));

    layer->removeParticleSystemQuad(key);
    EXPECT_FALSE(older->isEmitting());
    EXPECT_TRUE(newer->isEmitting());
    EXPECT_EQ(older->getParent(), room);  // stopped, not taken away
    ASSERT_EQ(layer->getEffects().size(), 2u);
    EXPECT_EQ(layer->getEffects()[0].keyNode, other);
    layer->removeParticleSystemQuad(key);
    EXPECT_FALSE(newer->isEmitting());
    // No record with this key is left, so the third call changes nothing.
    layer->removeParticleSystemQuad(key);
    ASSERT_EQ(layer->getEffects().size(), 1u);
    EXPECT_EQ(layer->getEffects()[0].keyNode, other);
}

TEST_F(GameEffectLayerTest, RemoveSkipsAnEffectThatHasFinishedOnItsOwn) {
    layer->addParticleSystemQuad("sparks.plist", key, Vec2(0, 0), room, false, 0);
    layer->addParticleSystemQuad("sparks.plist", key, Vec2(0, 0), room, false, 0);
    ParticleSystemQuad* finished = effect(0);
    ParticleSystemQuad* running = effect(1);
    // Emission ends after 0.05 s and particles live 0.5 s, so 60 frames, one second, leave nothing
    // alive.
    finished->setDuration(0.05f);
    step(60);
    ASSERT_FALSE(finished->isActive());

    layer->removeParticleSystemQuad(key);
    EXPECT_FALSE(running->isEmitting());
    ASSERT_EQ(layer->getEffects().size(), 1u);
    EXPECT_EQ(layer->getEffects()[0].particle, finished);  // passed over, kept
    layer->removeParticleSystemQuad(key);
    EXPECT_EQ(layer->getEffects().size(), 1u);
}

TEST_F(GameEffectLayerTest, AMissingFileStartsNothing) {
    layer->addParticleSystemQuad("nothing.plist", key, Vec2(0, 0), room, false, 0);
    EXPECT_TRUE(layer->getEffects().empty());
    EXPECT_EQ(room->getChildrenCount(), 0u);
}

TEST_F(GameEffectLayerTest, AListedEffectOutlivesAParentThatLeftEarly) {
    ve::Node* holder = ve::Node::create();
    room->addChild(holder);
    layer->addParticleSystemQuad("sparks.plist", key, Vec2(0, 0), holder, false, 0);
    // The scene tree held the only lasting claim on the holder, so the step destroys it; the
    // effect has to live on through its record.
    room->removeChild(holder);
    step();
    layer->moveParticleSystemQuad(key, Vec2(1, 1));
    layer->removeParticleSystemQuad(key);
    EXPECT_TRUE(layer->getEffects().empty());
}

} // namespace
