// Particle systems read from hand-written property lists: settings, emission and lifetimes, stopping,
// duration, where particles are drawn for each position type, and bad files.
#include <algorithm>
#include <fstream>
#include <set>

#include "ComponentTest.h"
#include "engine/core/Ref.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Texture2D.h"

namespace {

using ve::ParticleSystemQuad;
using ve::Vec2;

// Loads particle systems from property lists, moves them on and checks either their state or what
// the scene draws. Most tests call update directly through tick, so only the time they pass
// counts; the self-removal test goes through the director's frames instead. A system has to hang
// in the scene only where a test draws or steps it. Pictures and odd lists must be written before
// create, which reads them at once. The step of 1/32 s fits the 32 particles a second of
// "sparks.plist", so births and deaths fall on whole ticks.
constexpr float kTick = 1.0f / 32;  // exact in binary, so counts below are exact

class ParticleSystemTest : public ComponentTest {
protected:
    static void tick(ParticleSystemQuad* system, int times) {
        for (int i = 0; i < times; ++i) system->update(kTick);
    }

    // Centres of the drawn quads, sorted by x.
    std::vector<Vec2> drawnCentres() {
        // The whole scene is drawn, so another visible node would add its own centre to the list.
        ve::RecordingRenderer renderer;
        ve::Director::getInstance()->drawScene(renderer);
        std::vector<Vec2> centres;
        for (const auto& draw : renderer.draws()) {
            ve::Rect box = draw.bounds();
            centres.emplace_back(box.getMidX(), box.getMidY());
        }
        // Sorting lets a test match index to expected place whatever order the quads were drawn
        // in.
        std::sort(centres.begin(), centres.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
        return centres;
    }

    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // is complete when create reads it.
    void writeText(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }
};

TEST_F(ParticleSystemTest, ReadsTheSettingsAndTheEmbeddedPicture) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getTotalParticles(), 16);
    EXPECT_FLOAT_EQ(sparks->getLife(), 0.5f);
    // 16 particles over a life of 0.5 s make 32 a second.
    EXPECT_FLOAT_EQ(sparks->getEmissionRate(), 32.0f);  // maxParticles / lifespan
    EXPECT_FLOAT_EQ(sparks->getSpeed(), 64.0f);
    EXPECT_FLOAT_EQ(sparks->getStartSize(), 8.0f);
    EXPECT_FLOAT_EQ(sparks->getStartSizeVar(), 2.0f);
    EXPECT_FLOAT_EQ(sparks->getEndSize(), -1.0f);
    EXPECT_FLOAT_EQ(sparks->getDuration(), ParticleSystemQuad::DURATION_INFINITY);
    EXPECT_EQ(sparks->getEmitterMode(), ParticleSystemQuad::Mode::GRAVITY);
    EXPECT_EQ(sparks->getPositionType(), ParticleSystemQuad::PositionType::FREE);
    EXPECT_EQ(sparks->getBlendFunc(), ve::BlendFunc::ADDITIVE);
    // No picture has been written yet, so this texture can only come from the data inside the
    // list.
    ASSERT_NE(sparks->getTexture(), nullptr);
    EXPECT_EQ(sparks->getTexture()->getPixelsWide(), 4);
    EXPECT_TRUE(sparks->isActive());

    // This list names an outside picture, which has to exist before create.
    writePicture("ring.png", 8, 8);
    ParticleSystemQuad* ring = ParticleSystemQuad::create("ring.plist");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getEmitterMode(), ParticleSystemQuad::Mode::RADIUS);
    EXPECT_EQ(ring->getPositionType(), ParticleSystemQuad::PositionType::GROUPED);
    EXPECT_FLOAT_EQ(ring->getDuration(), 0.25f);
    EXPECT_EQ(ring->getBlendFunc(), ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    ASSERT_NE(ring->getTexture(), nullptr);
    EXPECT_EQ(ring->getTexture()->getPixelsWide(), 8);
    EXPECT_TRUE(logs.empty());
}

TEST_F(ParticleSystemTest, BadFilesGiveNoSystemAndOneLogLine) {
    writeText("garbage.plist", "this is not a property list");
    // Well-formed, but with too few settings to make a system, so it is refused as the unreadable
    // text is.
    writeText("nosettings.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>angle</key><real>3</real></dict></plist>");
    for (const char* name : {"missing.plist", "garbage.plist", "nosettings.plist"}) {
        // Cleared for each name, so that every bad file must account for exactly one line itself.
        logs.clear();
        EXPECT_EQ(ParticleSystemQuad::create(name), nullptr) << name;
        EXPECT_EQ(logs.size(), 1u) << name;
    }
}

TEST_F(ParticleSystemTest, OutlandishNumbersAreTamed) {
    writeText("greedy.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>maxParticles</key><real>1e12</real><key>particleLifespan</key><string>nan</string>"
              "<key>speed</key><real>inf</real></dict></plist>");
    ParticleSystemQuad* greedy = ParticleSystemQuad::create("greedy.plist");
    ASSERT_NE(greedy, nullptr);
    // The 1e12 asked for is capped at 100000, while the life of nan and the speed of inf both
    // become 0.
    EXPECT_EQ(greedy->getTotalParticles(), 100000);
    EXPECT_FLOAT_EQ(greedy->getLife(), 0);
    EXPECT_FLOAT_EQ(greedy->getSpeed(), 0);
    // With a life of 0, a rate of count over life has no finite value; an update must still come
    // back.
    greedy->update(kTick);
}

TEST_F(ParticleSystemTest, AMissingPictureStillGivesASystemWithOneLogLine) {
    ParticleSystemQuad* ring = ParticleSystemQuad::create("ring.plist");  // ring.png not written
    ASSERT_NE(ring, nullptr);
    // Unlike a bad list, a missing picture costs only the texture, not the system.
    EXPECT_EQ(ring->getTexture(), nullptr);
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateUntilParticlesStartDying) {
    // 32 a second at 32 ticks a second: one new particle per tick; each lives 16 ticks.
    struct Case { int ticks; int particles; };
    // A particle ages in the tick of its birth, so the first one is gone at the end of tick 16,
    // just as the sixteenth is born: 16 - 1 = 15. From then on each tick brings one birth and one
    // death; at tick 40 those born in ticks 26 to 40 are alive.
    for (Case c : {Case{1, 1}, Case{8, 8}, Case{15, 15}, Case{16, 15}, Case{40, 15}}) {
        ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
        tick(sparks, c.ticks);
        EXPECT_EQ(sparks->getParticleCount(), c.particles) << c.ticks << " ticks";
    }
}

TEST_F(ParticleSystemTest, AFullSystemDoesNotSaveUpEmissionsForABurst) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    // The limit of 4 is reached at tick 4, and the six ticks after it have no room for a birth.
    sparks->setTotalParticles(4);
    tick(sparks, 10);  // full from the fourth tick on
    sparks->setTotalParticles(16);
    tick(sparks, 1);
    // None of the first four has died by tick 11, so one birth makes 5. Had the six missed births
    // been saved up, there would be 11.
    EXPECT_EQ(sparks->getParticleCount(), 5);
}

TEST_F(ParticleSystemTest, AStoppedSystemStaysActiveUntilItsLastParticleDies) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    tick(sparks, 10);
    sparks->stopSystem();
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_TRUE(sparks->isActive());
    // A particle born at tick n is gone at the end of tick n + 15. The last one, of tick 10,
    // therefore goes at tick 25, and this call ends at tick 24.
    tick(sparks, 14);  // the particle of tick 10 has one tick left
    EXPECT_EQ(sparks->getParticleCount(), 1);
    EXPECT_TRUE(sparks->isActive());
    tick(sparks, 1);
    EXPECT_EQ(sparks->getParticleCount(), 0);
    EXPECT_FALSE(sparks->isActive());
    // The text is compared as a whole, so the order of the keys and the lack of spaces and outer
    // braces count too.
    EXPECT_EQ(sparks->getDumpExtraJson(), "\"active\":false,\"particles\":0");

    // A reset starts emission again after a stop, and the count begins from zero: three ticks,
    // three particles.
    sparks->resetSystem();
    EXPECT_TRUE(sparks->isActive());
    tick(sparks, 3);
    EXPECT_EQ(sparks->getParticleCount(), 3);
    EXPECT_EQ(sparks->getDumpExtraJson(), "\"active\":true,\"particles\":3");
}

TEST_F(ParticleSystemTest, ResetDropsTheLivingParticles) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    tick(sparks, 6);
    // The six living particles go at once instead of living out their time, and emission carries
    // on.
    sparks->resetSystem();
    EXPECT_EQ(sparks->getParticleCount(), 0);
    EXPECT_TRUE(sparks->isEmitting());
}

TEST_F(ParticleSystemTest, EmissionEndsWhenTheDurationHasRunOut) {
    writePicture("ring.png", 8, 8);
    ParticleSystemQuad* ring = ParticleSystemQuad::create("ring.plist");  // 8 a second for 0.25 s
    // One particle comes every 4 ticks, at ticks 4 and 8, and the duration of 0.25 s is 8 ticks.
    // After seven ticks 7/32 s have passed, so it still emits.
    tick(ring, 7);
    EXPECT_TRUE(ring->isEmitting());
    tick(ring, 1);
    EXPECT_FALSE(ring->isEmitting());
    // The tick that uses up the duration still delivers the particle due in it, hence 2 and not 1.
    EXPECT_EQ(ring->getParticleCount(), 2);
    tick(ring, 30);  // the second particle, born at tick 8, lives 32 ticks counting its first
    EXPECT_TRUE(ring->isActive());
    tick(ring, 1);
    EXPECT_FALSE(ring->isActive());
}

TEST_F(ParticleSystemTest, AFinishedSystemRemovesItselfWhenAsked) {
    // The scene drops its claim when the system removes itself; this reference keeps the object
    // alive for the last getParent.
    ve::RefPtr<ParticleSystemQuad> sparks(ParticleSystemQuad::create("sparks.plist"));
    scene->addChild(sparks.get());
    sparks->setAutoRemoveOnFinish(true);
    step(3, kTick);
    sparks->stopSystem();
    // The third particle, born in frame 3, dies in frame 18, and this call ends at frame 17.
    step(14, kTick);  // the last particle dies in the next frame
    EXPECT_EQ(sparks->getParent(), scene);
    step(3, kTick);
    EXPECT_EQ(sparks->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, ParticlesKeepTheirOriginByPositionType) {
    using Type = ParticleSystemQuad::PositionType;
    // Four particles drawn 2, 4, 6 and 8 points right of the emitter at (100, 200) in a holder at the
    // origin; then the emitter or the holder moves by 200 to the right.
    struct Case { Type type; bool moveHolder; float shift; };
    // A free particle stays where it is in the world, a relative one follows the holder but not
    // the emitter, and a grouped one follows both.
    const Case cases[] = {
        {Type::FREE, false, 0},      {Type::FREE, true, 0},      {Type::RELATIVE, false, 0},
        {Type::RELATIVE, true, 200}, {Type::GROUPED, false, 200}, {Type::GROUPED, true, 200},
    };
    for (const Case& c : cases) {
        // The system of the case before must go, or its four quads would be counted too.
        scene->removeAllChildren();
        ve::Node* holder = ve::Node::create();
        scene->addChild(holder);
        ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
        sparks->setPositionType(c.type);
        sparks->setPosition(100, 200);
        holder->addChild(sparks);
        // The particles must be in flight before anything moves, since the test is about those
        // already born.
        tick(sparks, 4);
        if (c.moveHolder) holder->setPosition(200, 0);
        else sparks->setPosition(300, 200);
        std::vector<Vec2> centres = drawnCentres();
        ASSERT_EQ(centres.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            // Speed 64 makes 2 points a tick, so the newest is 2 and the oldest 8 points out.
            // Relative with a moved holder, for instance, expects 302, 304, 306 and 308.
            EXPECT_NEAR(centres[std::size_t(i)].x, 102 + 2 * i + c.shift, 1e-3) << int(c.type) << c.moveHolder;
            EXPECT_NEAR(centres[std::size_t(i)].y, 200, 1e-3);
        }
    }
}

TEST_F(ParticleSystemTest, TheNodeScaleSizesAndMirrorsTheParticles) {
    struct Case { float sx, sy; std::set<int> offsets; float size; };
    // Scale 2 doubles both the offsets and the 8-point quads; at -1 the offsets change sign while
    // the width of the bounds stays 8.
    const Case cases[] = {
        {1, 1, {2, 4, 6, 8}, 8},
        {-1, 1, {-8, -6, -4, -2}, 8},  // a negative x scale mirrors the flight
        {2, 2, {4, 8, 12, 16}, 16},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
        // Without this the start size would vary by up to 2 and the width could not be checked
        // exactly.
        sparks->setStartSizeVar(0);
        sparks->setPosition(100, 200);
        sparks->setScale(c.sx, c.sy);
        scene->addChild(sparks);
        tick(sparks, 4);
        ve::RecordingRenderer renderer;
        ve::Director::getInstance()->drawScene(renderer);
        std::set<int> offsets;
        for (const auto& draw : renderer.draws()) {
            // Rounding to whole points lets float results go into a set, which also makes the draw
            // order irrelevant.
            offsets.insert(int(std::lround(draw.bounds().getMidX() - 100)));
            EXPECT_NEAR(draw.bounds().size.width, c.size, 1e-3);
        }
        EXPECT_EQ(offsets, c.offsets) << c.sx;
    }
}

TEST_F(ParticleSystemTest, DrawsWithItsBlendItsColoursAndTheNodeOpacity) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    scene->addChild(sparks);
    sparks->setOpacity(128);
    // One tick gives one particle, so there is exactly one draw to look at.
    tick(sparks, 1);
    ve::RecordingRenderer renderer;
    ve::Director::getInstance()->drawScene(renderer);
    ASSERT_EQ(renderer.draws().size(), 1u);
    const auto& draw = renderer.draws()[0];
    EXPECT_EQ(draw.blend, ve::BlendFunc::ADDITIVE);
    EXPECT_EQ(draw.texture, sparks->getTexture());
    // Red stays at 255 although the node's opacity is 128, so the opacity goes into alpha and not
    // into the colour. The alpha expected below is 128 × 15/16 = 120.
    const ve::Color4B& c = draw.vertices[0].color;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 128);
    EXPECT_EQ(c.b, 0);
    // Alpha fades from 1 to 0 over the half-second life: 15/16 left after one tick, halved by the node.
    EXPECT_NEAR(c.a, 255 * 15.0 / 16 * 128 / 255, 1.0);
}

TEST_F(ParticleSystemTest, ARadiusEmitterCirclesInTowardsItsCentre) {
    writePicture("ring.png", 8, 8);
    ParticleSystemQuad* ring = ParticleSystemQuad::create("ring.plist");
    ring->setPosition(100, 100);
    scene->addChild(ring);
    tick(ring, 12);  // particles born at ticks 4 and 8 (then it stops): radius 40 less 40 a second of age
    std::vector<Vec2> centres = drawnCentres();
    ASSERT_EQ(centres.size(), 2u);
    std::vector<float> radii;
    // Only the distance from the emitter is compared, so the angle of each particle does not
    // matter.
    for (const Vec2& c : centres) radii.push_back(c.distance(Vec2(100, 100)));
    std::sort(radii.begin(), radii.end());
    // Counting the tick of birth, the particle of tick 4 has aged 9 ticks and stands at 28.75;
    // that of tick 8 has aged 5 and stands at 33.75. The older one is nearer and sorts first.
    EXPECT_NEAR(radii[0], 40 - 40 * 9.0f / 32, 1e-3);
    EXPECT_NEAR(radii[1], 40 - 40 * 5.0f / 32, 1e-3);
}

} // namespace
