// Skeleton animations from hand-written skeletons (the older object-skin layout and the newer list-skin
// layout of the same pup) with a hand-written atlas: set-up pose, timelines, track sequencing and
// listener order, pausing, bounds, attachments, drawing, and bad files.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "ComponentTest.h"
#include "engine/io/AtlasReader.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/SkeletonAnimation.h"

namespace {

using ve::Rect;
using ve::SkeletonAnimation;
using ve::TrackEntry;

// Loads one small skeleton from a JSON file and an atlas, plays animations on numbered tracks and
// checks bones, slots, bounds, events and drawn quads. Time passes in two ways: update() with
// chosen seconds on a skeleton outside the scene, or step() on one hung in it. Listeners turn each
// call into text in the shared events list, which tests compare as a whole, so a missing, extra or
// misplaced event fails. The set-up and timeline tests run once for each file layout, and the
// atlas reader is tested without the fixture.
class SkeletonAnimationTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        // Written before any skeleton is made; the texture coordinates expected below divide by
        // this 64 and 32.
        writePicture("pup.png", 64, 32);
    }

    SkeletonAnimation* pup(const std::string& json = "pup.json") {
        SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(json, "pup.atlas", 1);
        // ASSERT_NE cannot be used here, since it returns nothing from a function that must return
        // a value; a null is reported and then handed on.
        EXPECT_NE(s, nullptr) << json;
        return s;
    }

    // Records every listener call as "start 0 nod".
    void listen(SkeletonAnimation* s) {
        // Makes one listener for each kind. The inner function copies the pointer to the word, a
        // literal that lives as long as the program.
        auto record = [this](const char* kind) {
            return [this, kind](TrackEntry* e) {
                events.push_back(std::string(kind) + " " + std::to_string(e->trackIndex) + " " + e->animationName);
            };
        };
        s->setStartListener(record("start"));
        s->setEndListener(record("end"));
        s->setCompleteListener(record("complete"));
    }

    void writeText(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }

    static void expectRect(const Rect& r, float x, float y, float w, float h) {
        EXPECT_NEAR(r.origin.x, x, 1e-3);
        EXPECT_NEAR(r.origin.y, y, 1e-3);
        EXPECT_NEAR(r.size.width, w, 1e-3);
        EXPECT_NEAR(r.size.height, h, 1e-3);
    }

    // Tests that compare in stages clear this in between, as the list only grows.
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// The fixture already derives from the test base class, so the parameter comes in through the
// separate interface and not through TestWithParam.
class BothLayouts : public SkeletonAnimationTest, public ::testing::WithParamInterface<const char*> {};

// The bounds at the end join the boxes of both regions: the body spans x from -20 to 20 and the
// head from 15 to 25, so 45 wide. The head's y from 10 to 20 lies within the body's 0 to 20.
TEST_P(BothLayouts, SetUpPoseBonesSlotsAndAttachments) {
    SkeletonAnimation* s = pup(GetParam());
    ASSERT_NE(s, nullptr);
    ve::SkeletonBone* head = s->findBone("head");
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->worldX, 20, 1e-4);
    EXPECT_NEAR(head->worldY, 10, 1e-4);
    EXPECT_EQ(s->findBone("tail"), nullptr);

    ve::SkeletonSlot* slot = s->findSlot("head");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->boneName, "head");
    // 128/255 is about 0.502, and the tolerance is fine enough to tell it from a plain 0.5.
    EXPECT_NEAR(slot->color.a, 128 / 255.0f, 1e-4);
    ASSERT_NE(slot->attachment, nullptr);
    EXPECT_EQ(slot->attachment->name, "head_a");
    EXPECT_FLOAT_EQ(slot->attachment->width, 10);
    EXPECT_FLOAT_EQ(slot->attachment->height, 10);

    const ve::RegionAttachment* other = s->getAttachment("head", "head_b");
    ASSERT_NE(other, nullptr);
    EXPECT_FLOAT_EQ(other->width, 16);
    EXPECT_FLOAT_EQ(other->height, 12);
    EXPECT_EQ(s->getAttachment("body", "hitbox"), nullptr);  // not a region
    EXPECT_FLOAT_EQ(s->findSlot("body")->attachment->width, 40);  // the default skin, not "winter"

    // Body 40 × 20 on the body bone at (0, 10); head 10 × 10 turned a quarter, centred at (20, 15).
    expectRect(s->getSkeletonBounds(), -20, 0, 45, 20);
    // Both layouts must offer the same five animations, as the timeline test plays them from
    // either file.
    for (const char* name : {"nod", "walk", "short", "blink", "tick"}) EXPECT_TRUE(s->hasAnimation(name)) << name;
    EXPECT_TRUE(logs.empty());
}

TEST_P(BothLayouts, TimelinesPoseTheSkeleton) {
    struct Case {
        const char* animation;
        float time, headRotation, headWorldX;
        const char* headAttachment;
        float headAlpha;
    };
    // The head rests at 90 degrees. "nod" takes it to 0 in 0.5 s, so 45 at 0.25 s, and "blink"
    // lowers alpha to 0.75 at 0.125 s and 0.5 at 0.25 s, where an empty name means the slot shows
    // nothing.
    const Case cases[] = {
        {"nod", 0.25f, 45, 20, "head_a", 128 / 255.0f},
        {"nod", 0.5f, 0, 20, "head_a", 128 / 255.0f},
        {"tick", 0.5f, 90, 20, "head_a", 128 / 255.0f},  // stepped: holds the first key
        {"tick", 1.0f, 0, 20, "head_a", 128 / 255.0f},
        {"walk", 0.5f, 90, 25, "head_a", 128 / 255.0f},
        {"blink", 0.125f, 90, 20, "head_b", 0.75f},
        {"blink", 0.25f, 90, 20, "", 0.5f},
    };
    for (const Case& c : cases) {
        // A new skeleton for each row, so no pose is left over from the animation before.
        SkeletonAnimation* s = pup(GetParam());
        s->setAnimation(0, c.animation, false);
        // One update both starts the entry and poses the skeleton at that time, even where it
        // reaches the end, as "nod" does at 0.5 s.
        s->update(c.time);
        EXPECT_NEAR(s->findBone("head")->rotation, c.headRotation, 1e-3) << c.animation << " " << c.time;
        EXPECT_NEAR(s->findBone("head")->worldX, c.headWorldX, 1e-3) << c.animation << " " << c.time;
        const ve::RegionAttachment* a = s->findSlot("head")->attachment;
        // A slot showing nothing has a null attachment, turned into the empty text the table uses.
        EXPECT_EQ(a ? a->name : std::string(), c.headAttachment) << c.animation << " " << c.time;
        EXPECT_NEAR(s->findSlot("head")->color.a, c.headAlpha, 1e-3) << c.animation << " " << c.time;
    }
}

INSTANTIATE_TEST_SUITE_P(OldAndNewLayout, BothLayouts, ::testing::Values("pup.json", "pup4.json"));

TEST_F(SkeletonAnimationTest, AFinishedAnimationLeavesItsLastPoseAndTheBoundsFollow) {
    SkeletonAnimation* s = pup();
    s->setAnimation(0, "nod", false);
    s->update(0.3f);
    // The two updates make 0.6 s and so pass the end of "nod" at 0.5 s; the track empties while
    // the pose stays.
    s->update(0.3f);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_NEAR(s->findBone("head")->rotation, 0, 1e-3);
    // The head now points along the body: 10 × 10 centred at (25, 10).
    expectRect(s->getSkeletonBounds(), -20, 0, 50, 20);

    // getSkeletonBounds is in the skeleton's own space, while the pose box takes in position and
    // scale: x is -20 × 2 + 10 = -30, y is 0 × 2 + 10 = 10, and 50 × 20 becomes 100 × 40.
    s->setPosition(10, 10);
    s->setScale(2);
    expectRect(s->getBoundingBoxOfPose(), -30, 10, 100, 40);
}

TEST_F(SkeletonAnimationTest, QueuedEntriesFollowInOrderWithCompleteThenEndThenStart) {
    SkeletonAnimation* s = pup();
    s->setAnimation(0, "short", false);
    s->addAnimation(0, "walk", true);
    listen(s);  // set after the animations: the start is still heard
    s->update(0.1f);
    EXPECT_EQ(events, (Events{"start 0 short"}));
    // 0.3 s have passed and "short" lasts 0.25, so a single update finishes it and gives "walk"
    // the remaining 0.05.
    s->update(0.2f);
    EXPECT_EQ(events, (Events{"start 0 short", "complete 0 short", "end 0 short", "start 0 walk"}));
    ASSERT_NE(s->getCurrent(0), nullptr);
    EXPECT_NEAR(s->getCurrent(0)->trackTime, 0.05f, 1e-5);  // the rest of the frame went to the next entry

    events.clear();
    // "walk" goes from 0.05 to 1.05 and passes its one-second end once, hence a single complete.
    s->update(1.0f);
    EXPECT_EQ(events, (Events{"complete 0 walk"}));  // a looped entry completes each loop and goes on
    EXPECT_EQ(s->getCurrent(0)->animationName, "walk");

    events.clear();
    s->setAnimation(0, "nod", false);
    // No time needs to pass for the new entry to start. "walk" was cut off, so it ends without a
    // complete.
    s->update(0);
    EXPECT_EQ(events, (Events{"end 0 walk", "start 0 nod"}));
}

TEST_F(SkeletonAnimationTest, SetAnimationDropsTheQueueAndAnUnstartedEntryIsSilent) {
    SkeletonAnimation* s = pup();
    listen(s);
    s->setAnimation(0, "short", false);
    s->setAnimation(0, "walk", true);  // replaces "short" before it started
    s->addAnimation(0, "nod", false);
    s->update(0.1f);
    // "walk" is running and gets its end, but no complete. "nod" never started, so dropping it
    // raises no event.
    s->setAnimation(0, "blink", false);  // drops the queued "nod"
    s->update(2.0f);
    EXPECT_EQ(events, (Events{"start 0 walk", "end 0 walk", "start 0 blink", "complete 0 blink", "end 0 blink"}));
    EXPECT_EQ(s->getCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, AQueuedEntryWaitsForTheEndOfThePreviousOneAndItsDelay) {
    struct Case { bool firstLooped; float delay; float startsAt; };
    // "short" lasts 0.25 s and "walk" 1 s; a looped entry hands over at the end of its current loop.
    const Case cases[] = {{false, 0, 0.25f}, {false, 0.5f, 0.75f}, {true, 0, 1.0f}, {true, 0.25f, 1.25f}};
    for (const Case& c : cases) {
        SkeletonAnimation* s = pup();
        listen(s);
        // The list is shared by all rows; a "start 0 nod" left from the row before would be taken
        // for this one's.
        events.clear();
        s->setAnimation(0, c.firstLooped ? "walk" : "short", c.firstLooped);
        s->addAnimation(0, "nod", false, c.delay);
        float t = 0;
        // -1 means not started yet. The limit of 3 s makes an entry that never starts fail the
        // check instead of looping for ever.
        float startedAt = -1;
        while (t < 3 && startedAt < 0) {
            // Steps of 0.125 are exact in binary, so the sum can be compared directly. An entry
            // has to start in the very update that reaches its time: 0.25 + 0.5 = 0.75 for the
            // delayed one after "short".
            s->update(0.125f);
            t += 0.125f;
            if (!events.empty() && events.back() == "start 0 nod") startedAt = t;
        }
        EXPECT_FLOAT_EQ(startedAt, c.startsAt) << c.firstLooped << " " << c.delay;
    }
}

TEST_F(SkeletonAnimationTest, AnEndListenerCanActByTheTrackThatEnded) {
    // The rescue fox's pattern: each track that ends queues the next mood on its own track.
    SkeletonAnimation* s = pup();
    // It has to be in the scene, since stepUntil moves time on through the director.
    scene->addChild(s);
    s->setStartListener([this](TrackEntry* e) { events.push_back("start " + std::to_string(e->trackIndex)); });
    s->setEndListener([&](TrackEntry* e) {
        events.push_back("end " + std::to_string(e->trackIndex));
        // This adds a track from inside the skeleton's own update, so the update must cope with
        // its tracks growing from one to two while it runs.
        if (e->trackIndex == 0) s->addAnimation(1, "walk", true);
        if (e->trackIndex == 20) s->addAnimation(5, "blink", true);
    });
    s->addAnimation(0, "nod", false);
    EXPECT_EQ(s->getTracksCount(), 1);
    // Looks before it steps, so an event already there costs no frame. After 120 frames, two
    // seconds, it gives up without a word, and the checks after each call catch that.
    auto stepUntil = [this](const std::string& event) {
        for (int frame = 0; frame < 120; ++frame) {
            if (std::find(events.begin(), events.end(), event) != events.end()) return;
            step();
        }
    };
    stepUntil("end 0");  // "nod" lasts 0.5 s
    EXPECT_EQ(events, (Events{"start 0", "end 0"}));
    EXPECT_EQ(s->getTracksCount(), 2);
    step();  // the queued mood starts with the next frame
    EXPECT_EQ(events, (Events{"start 0", "end 0", "start 1"}));

    s->addAnimation(20, "short", false);
    // The count is the highest track used plus one, not the number playing: track 20 makes 21, and
    // it stays so after that track has ended.
    EXPECT_EQ(s->getTracksCount(), 21);
    stepUntil("end 20");
    step();
    EXPECT_EQ(events.back(), "start 5");
    EXPECT_EQ(s->getTracksCount(), 21);
    // Only tracks with a current entry are listed; 0 and 20 have ended and are left out.
    EXPECT_EQ(s->getDumpExtraJson(),
              "\"tracks\":[{\"track\":1,\"animation\":\"walk\",\"loop\":true},"
              "{\"track\":5,\"animation\":\"blink\",\"loop\":true}]");
}

TEST_F(SkeletonAnimationTest, PausingTheNodeFreezesItsAnimationsAndTimeScaleSpeedsThemUp) {
    SkeletonAnimation* s = pup();
    scene->addChild(s);
    // The entry is held across many steps; it stays current because it loops and nothing replaces
    // it.
    TrackEntry* entry = s->setAnimation(0, "walk", true);
    step(6);
    float before = entry->trackTime;
    s->pause();
    step(30);
    EXPECT_FLOAT_EQ(entry->trackTime, before);
    s->resume();
    s->setTimeScale(2);
    step(6);
    // Six frames at double speed add 2 × 6/60 = 0.2 s to the time at the pause; the 30 paused
    // frames add nothing.
    EXPECT_NEAR(entry->trackTime, before + 2 * 6 * kFrame, 1e-4);

    // Taken off the stage with cleanup and put back, it plays on.
    ve::RefPtr<SkeletonAnimation> keep(s);
    // Removal drops the scene's claim, so the extra reference keeps the skeleton alive. Cleanup
    // also ends its updates, which must begin again when it is added back.
    s->removeFromParentAndCleanup(true);
    scene->addChild(s);
    before = entry->trackTime;
    step(3);
    EXPECT_GT(entry->trackTime, before);
}

TEST_F(SkeletonAnimationTest, SetAttachmentChangesWhatTheSlotShows) {
    SkeletonAnimation* s = pup();
    EXPECT_TRUE(s->setAttachment("head", "head_b"));
    EXPECT_EQ(s->findSlot("head")->attachment->name, "head_b");
    // An unknown attachment or an unknown slot is refused, and the slot goes on showing "head_b".
    EXPECT_FALSE(s->setAttachment("head", "hat"));
    EXPECT_FALSE(s->setAttachment("tail", "head_b"));
    EXPECT_EQ(s->findSlot("head")->attachment->name, "head_b");
    // An empty name clears the slot and counts as success, unlike a name that is not found.
    EXPECT_TRUE(s->setAttachment("head", ""));
    EXPECT_EQ(s->findSlot("head")->attachment, nullptr);
    // An empty slot adds nothing to the bounds, so only the body's 40 × 20 is left.
    expectRect(s->getSkeletonBounds(), -20, 0, 40, 20);
    // The set-up pose brings back attachments too, not only the bones.
    s->setToSetupPose();
    EXPECT_EQ(s->findSlot("head")->attachment->name, "head_a");
}

TEST_F(SkeletonAnimationTest, DrawsEachRegionWithSlotColourNodeOpacityAndAtlasCoordinates) {
    SkeletonAnimation* s = pup();
    s->setPosition(100, 100);
    s->setOpacity(128);
    scene->addChild(s);
    ve::RecordingRenderer renderer;
    ve::Director::getInstance()->drawScene(renderer);
    // One draw for each slot that shows a region, the body first and the head second.
    ASSERT_EQ(renderer.draws().size(), 2u);
    const auto& body = renderer.draws()[0];
    EXPECT_EQ(body.fileName, "pup.png");
    expectRect(body.bounds(), 80, 100, 40, 20);
    EXPECT_NEAR(body.vertices[0].uv.x, 0, 1e-6);  // bottom left of the region "body" at (0, 0) 40 × 20
    // Texture rows run top down, so the bottom edge of the 20-high region has the larger v, 20/32,
    // and the top edge has 0.
    EXPECT_NEAR(body.vertices[0].uv.y, 20.0 / 32, 1e-6);
    EXPECT_NEAR(body.vertices[3].uv.x, 40.0 / 64, 1e-6);
    EXPECT_NEAR(body.vertices[3].uv.y, 0, 1e-6);
    EXPECT_EQ(body.vertices[0].color.a, 128);
    // 128 × 128/255 is about 64.
    EXPECT_EQ(renderer.draws()[1].vertices[0].color.a, 64);  // slot alpha 0.5 of node opacity 0.5

    // The rotated region: the picture's bottom left is the stored top left at (40, 10).
    s->setAttachment("head", "head_b");
    // The recorder keeps its draws, so without this the second pass would bring the count to 4.
    renderer.clear();
    ve::Director::getInstance()->drawScene(renderer);
    ASSERT_EQ(renderer.draws().size(), 2u);
    // The 16 × 12 picture is stored turned, as 12 × 16 at (40, 10). Its bottom edge therefore runs
    // down the page, from row 10 to 10 + 16 = 26, and its left edge runs across, from column 40 to
    // 52.
    const auto& head = renderer.draws()[1];
    EXPECT_NEAR(head.vertices[0].uv.x, 40.0 / 64, 1e-6);
    EXPECT_NEAR(head.vertices[0].uv.y, 10.0 / 32, 1e-6);
    EXPECT_NEAR(head.vertices[2].uv.x, 52.0 / 64, 1e-6);
    EXPECT_NEAR(head.vertices[2].uv.y, 10.0 / 32, 1e-6);
    EXPECT_NEAR(head.vertices[1].uv.y, 26.0 / 32, 1e-6);
}

TEST_F(SkeletonAnimationTest, BadFilesGiveNoSkeletonAndOneLogLine) {
    // The text breaks off inside the first bone, so it cannot be parsed.
    writeText("broken.json", "{\"bones\":[{\"name\":\"root\"");
    // This and the next file parse well but name a bone, "hip", that they do not define: once as a
    // parent, once as the bone of a slot.
    writeText("orphan.json", "{\"bones\":[{\"name\":\"root\"},{\"name\":\"leg\",\"parent\":\"hip\"}]}");
    writeText("stray.json", "{\"bones\":[{\"name\":\"root\"}],\"slots\":[{\"name\":\"s\",\"bone\":\"hip\"}]}");
    writeText("empty.atlas", "\n\n");
    struct Case { const char* json; const char* atlas; };
    // Each row pairs one bad file with a good one, so the refusal can only come from the bad one.
    const Case cases[] = {{"missing.json", "pup.atlas"}, {"pup.json", "missing.atlas"}, {"broken.json", "pup.atlas"},
                          {"orphan.json", "pup.atlas"},  {"stray.json", "pup.atlas"},  {"pup.json", "empty.atlas"}};
    for (Case c : cases) {
        logs.clear();
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.json, c.atlas, 1), nullptr) << c.json << " " << c.atlas;
        EXPECT_EQ(logs.size(), 1u) << c.json << " " << c.atlas;
    }
}

TEST_F(SkeletonAnimationTest, AnUnknownAnimationIsRefusedWithALogLine) {
    SkeletonAnimation* s = pup();
    EXPECT_EQ(s->setAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(s->addAnimation(3, "fly", true), nullptr);
    // The refused call on track 3 must not grow the tracks either, or the count would be 4.
    EXPECT_EQ(s->getTracksCount(), 0);
    EXPECT_EQ(logs.size(), 2u);
}

TEST(AtlasReaderTest, ReadsTrimmedRegionsInBothSpellings) {
    // The older spelling gives position, size, original size and offset on separate lines. The
    // newer one packs x, y, width and height into bounds, and puts the offset before the original
    // size in offsets. The blank line ends the first page.
    auto atlas = ve::AtlasReader::parse(
        "a.png\nsize: 32, 32\nfilter: Linear,Linear\n"
        "old\n  rotate: 90\n  xy: 1, 2\n  size: 5, 6\n  orig: 8, 9\n  offset: 3, 1\n  index: 4\n"
        "\nb.png\nnew\n  bounds: 7, 8, 5, 6\n  offsets: 3, 1, 8, 9\n");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_EQ(atlas->pages[0].width, 32);
    for (const char* name : {"old", "new"}) {
        const ve::AtlasRegion* r = atlas->findRegion(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->width, 5);
        EXPECT_EQ(r->height, 6);
        EXPECT_EQ(r->origWidth, 8);
        EXPECT_EQ(r->origHeight, 9);
        EXPECT_EQ(r->offsetX, 3);
        EXPECT_EQ(r->offsetY, 1);
    }
    // The rotation is written as 90 here and read as a flag.
    EXPECT_TRUE(atlas->findRegion("old")->rotate);
    EXPECT_EQ(atlas->findRegion("old")->index, 4);
    // Pages count from 0, and "new" stands under the second picture; findRegion searches both
    // pages by name.
    EXPECT_EQ(atlas->findRegion("new")->page, 1);
    EXPECT_EQ(atlas->findRegion("new")->x, 7);
}

TEST(AtlasReaderTest, RefusesTextItCannotRead) {
    // In turn: no page at all, a setting before any page, words for numbers, one number where two
    // are needed, and a negative size.
    for (const char* text : {"", "size: 4, 4\n", "a.png\nr\n  xy: one, two\n", "a.png\nr\n  size: 4\n",
                             "a.png\nr\n  size: -4, 4\n"}) {
        EXPECT_FALSE(ve::AtlasReader::parse(text)) << text;
    }
}

} // namespace
