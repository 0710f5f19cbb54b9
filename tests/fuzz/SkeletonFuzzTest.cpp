// Damaged skeletons and atlases: a pair that cannot be read gives no node and one log line; any other
// gives data the animation can trust (parents before children, indices in range, keys in time order)
// and a node that plays, queues, poses, measures and draws every animation without trouble.
#include <algorithm>
#include <set>

#include "engine/io/AtlasReader.h"
#include "engine/io/SkeletonReader.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonAnimation.h"
#include "fuzz/FuzzTest.h"
#include "fuzz/Samples.h"

namespace fuzz {
namespace {

using ve::SkeletonAnimation;

// Works for bone, attachment and colour timelines alike, since each has `times`; the caller passes
// the length of its value list because that list has a different name in each kind.
template <class Timeline>
void expectKeysInOrder(const Timeline& t, std::size_t values) {
    EXPECT_EQ(values, t.times.size());
    // Equal neighbours count as sorted, so several keys at one time are allowed.
    EXPECT_TRUE(std::is_sorted(t.times.begin(), t.times.end()));
    // A time that is not a number would slip through the sort check, as no comparison with it is
    // true, but it fails this one.
    for (float time : t.times) EXPECT_GE(time, 0);
}

// What the animation relies on without checking again.
void expectTrustworthy(const ve::SkeletonData& data) {
    // A parent must come earlier in the list, so one pass from the front meets each parent before
    // its children. Bone 2 may have parent 0, 1 or a negative index for none; bone 0 can only have
    // a negative one.
    for (std::size_t i = 0; i < data.bones.size(); ++i) EXPECT_LT(data.bones[i].parent, int(i)) << "bone " << i;
    for (const auto& slot : data.slots) {
        EXPECT_GE(slot.bone, 0);
        EXPECT_LT(slot.bone, int(data.bones.size()));
    }
    // The skin runs parallel to the slots, with one set of attachments for each slot, so a slot's
    // index also finds its attachments.
    EXPECT_EQ(data.skin.size(), data.slots.size());
    // Only the upper end is checked: an attachment may hold a negative region index, but not one
    // past the last region.
    for (const auto& attachments : data.skin)
        for (const auto& [name, a] : attachments) EXPECT_LT(a.region, int(data.atlas.regions.size()));
    for (const auto& region : data.atlas.regions) {
        EXPECT_GE(region.page, 0);
        EXPECT_LT(region.page, int(data.atlas.pages.size()));
    }
    for (const auto& animation : data.animations) {
        EXPECT_GE(animation.duration, 0);
        for (const auto& t : animation.bones) {
            // The cast lets one comparison cover both ends, because a negative index turns into a
            // huge unsigned number and fails.
            EXPECT_LT(std::size_t(t.bone), data.bones.size());
            expectKeysInOrder(t, t.values.size());
            // Bone and colour timelines need one curve for each key; attachment timelines are not
            // checked for curves.
            EXPECT_EQ(t.curves.size(), t.times.size());
        }
        for (const auto& t : animation.attachments) {
            EXPECT_LT(std::size_t(t.slot), data.slots.size());
            expectKeysInOrder(t, t.names.size());
        }
        for (const auto& t : animation.colors) {
            EXPECT_LT(std::size_t(t.slot), data.slots.size());
            expectKeysInOrder(t, t.colors.size());
            EXPECT_EQ(t.curves.size(), t.times.size());
        }
    }
}

class SkeletonFuzzTest : public FuzzTest {
public:
    void SetUp() override {
        FuzzTest::SetUp();
        writePicture("skeleton.png", 16, 16);
        writePicture("skeleton2.png", 8, 8);
    }

    // Whether a node was given.
    bool loadPlayAndDraw(const std::string& json, const std::string& atlas) {
        // The texts are first parsed directly, so that the data can be inspected, and then the
        // same bytes are loaded again as files. The node must exist exactly when both direct
        // parses succeeded.
        auto atlasData = ve::AtlasReader::parse(atlas);
        auto data = ve::SkeletonReader::parse(json, 1);
        std::vector<std::string> animations;
        if (atlasData && data) {
            // Linking comes before the checks because they compare region and page indices with
            // the atlas held in the skeleton data.
            data->linkAtlas(*atlasData, "");
            expectTrustworthy(*data);
            for (const auto& a : data->animations) animations.push_back(a.name);
        }

        writeAsset("pup.json", json);
        writeAsset("pup.atlas", atlas);
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile("pup.json", "pup.atlas", 1);
        EXPECT_EQ(node != nullptr, atlasData && data);
        if (!node) {
            // One line is expected even if both texts are bad, so a failed load may not report
            // twice.
            EXPECT_EQ(_logs.size(), 1u) << describe(_logs);
            return false;
        }
        // Missing attachments and page pictures are each told once.
        EXPECT_EQ(std::set<std::string>(_logs.begin(), _logs.end()).size(), _logs.size()) << describe(_logs);
        // Taken before anything plays, since the calls below ask for an animation that does not
        // exist and may add lines. It is set only when a node was made; after a failed load it
        // keeps its earlier value.
        linesAtLoad = _logs.size();

        stage()->addChild(node);
        // This extra name also keeps the list from being empty, so the loop runs at least once and
        // the remainders below never divide by zero, even for a skeleton without animations.
        animations.push_back("no such animation");
        for (std::size_t i = 0; i < animations.size(); ++i) {
            // Over the whole loop each name is played on track 0, queued behind another and played
            // on track 1. With names a, b and the missing one, the first pass plays a, queues b
            // and puts the missing one on track 1; the last plays the missing one, queues a and
            // puts b on track 1.
            node->setAnimation(0, animations[i], true);
            node->addAnimation(0, animations[(i + 1) % animations.size()], false, 0.1f);
            node->setAnimation(1, animations[(i + 2) % animations.size()], false);
            // Four steps of 0.37 make 1.48 seconds, well past the 0.1 given to the queued
            // animation.
            for (int k = 0; k < 4; ++k) node->update(0.37f);
            // The results are dropped on purpose: damaged data may give any measure, and only
            // getting through the calls matters.
            node->getSkeletonBounds();
            node->getBoundingBoxOfPose();
            node->getDumpExtraJson();
        }
        step(1);
        draw(stage());
        // Damage may have removed this slot or attachment, so the calls must cope with names that
        // lead nowhere. The second draw then shows the setup pose with no tracks left, where the
        // first showed an animated one.
        node->setAttachment("armSlot", "fist");
        node->setAttachment("armSlot", "");
        node->clearTracks();
        node->setToSetupPose();
        draw(stage());
        return true;
    }

    std::size_t linesAtLoad = 0;  // lines written while the last node loaded
};

TEST_F(SkeletonFuzzTest, DamagedSkeletonsGiveNoNodeOrOneThatPlaysSafely) {
    Mutator mutator(0x534B454C);
    const std::string sample = skeletonJson();
    std::vector<Mutant> mutants = truncations(sample, 17);
    for (auto& m : mutator.damage(sample, 250)) mutants.push_back(std::move(m));
    for (auto& m : jsonSwaps(sample, 4)) mutants.push_back(std::move(m));
    for (auto& m : mutator.pick(numberSwaps(sample), 150)) mutants.push_back(std::move(m));
    // The atlas stays whole here, so a refused pair can be put down to the damaged skeleton. The
    // atlas test below does the reverse.
    const std::string atlas = atlasText();
    forEach(mutants, [&](const Mutant& m) { loadPlayAndDraw(m.bytes, atlas); });
}

TEST_F(SkeletonFuzzTest, DamagedAtlasesGiveNoNodeOrOneThatDrawsSafely) {
    Mutator mutator(0x41544C);
    const std::string sample = atlasText();
    std::vector<Mutant> mutants = truncations(sample, 2);
    for (auto& m : mutator.damage(sample, 200)) mutants.push_back(std::move(m));
    for (auto& m : lineSwaps(sample)) mutants.push_back(std::move(m));
    for (auto& m : mutator.pick(numberSwaps(sample), 200)) mutants.push_back(std::move(m));
    const std::string skeleton = skeletonJson();
    forEach(mutants, [&](const Mutant& m) { loadPlayAndDraw(skeleton, m.bytes); });
}

TEST_F(SkeletonFuzzTest, BrokenReferencesAndOddTimelines) {
    // Each piece is one JSON member without outer braces, so that a case can replace one and keep
    // the others: slot "s" sits on bone "arm" and shows "hand".
    const std::string bones = R"("bones":[{"name":"root"},{"name":"arm","parent":"root"}])";
    const std::string slots = R"("slots":[{"name":"s","bone":"arm","attachment":"hand"}])";
    const std::string skins = R"("skins":{"default":{"s":{"hand":{"width":8,"height":6}}}})";
    // Joins the three members and adds one animation named "a", whose body is the last argument;
    // "{}" there gives an animation without timelines.
    auto with = [&](const std::string& b, const std::string& s, const std::string& k, const std::string& a) {
        return "{" + b + "," + s + "," + k + ",\"animations\":{\"a\":" + a + "}}";
    };
    // Puts the keys on the arm's rotate timeline over the unbroken bones, slots and skins, so only
    // the keys vary.
    auto rotate = [&](const std::string& keys) {
        return with(bones, slots, skins, R"({"bones":{"arm":{"rotate":)" + keys + "}}}");
    };
    struct Case {
        const char* name;
        std::string json;
        bool loads;
    };
    // Only a broken bone chain or a slot without a valid bone refuses the skeleton; faults in
    // skins, attachments and timelines must still load. Such cases also pass through
    // expectTrustworthy, so keys given at 2, 0.5 and 1 must come out in ascending order, and the
    // keys at -3 and -1 must not keep negative times.
    const Case cases[] = {
        {"a bone whose parent is itself", with(R"("bones":[{"name":"root","parent":"root"}])", "\"slots\":[]", skins, "{}"), false},
        {"a bone whose parent is missing", with(R"("bones":[{"name":"root"},{"name":"arm","parent":"hip"}])", slots, skins, "{}"), false},
        {"a parent listed after its child", with(R"("bones":[{"name":"arm","parent":"root"},{"name":"root"}])", slots, skins, "{}"), false},
        {"a bone without a name", with(R"("bones":[{"name":"root"},{"parent":"root"}])", slots, skins, "{}"), false},
        {"two bones of one name", with(R"("bones":[{"name":"root"},{"name":"root","parent":"root"},{"name":"arm","parent":"root"}])", slots, skins, "{}"), true},
        {"a slot naming a missing bone", with(bones, R"("slots":[{"name":"s","bone":"leg"}])", skins, "{}"), false},
        {"a slot without a bone", with(bones, R"("slots":[{"name":"s"}])", skins, "{}"), false},
        {"a slot whose attachment is not in the skin", with(bones, R"("slots":[{"name":"s","bone":"arm","attachment":"paw"}])", skins, "{}"), true},
        {"a skin for a missing slot", with(bones, slots, R"("skins":{"default":{"t":{"hand":{"width":8}}}})", "{}"), true},
        {"a skin in the list form", with(bones, slots, R"("skins":[{"name":"default","attachments":{"s":{"hand":{}}}},{"name":"other"},5])", "{}"), true},
        {"attachments that are not regions", with(bones, slots, R"("skins":{"default":{"s":{"hand":{"type":"mesh","uvs":[1]}}}})", "{}"), true},
        {"an attachment of enormous size", with(bones, slots, R"("skins":{"default":{"s":{"hand":{"width":3e38,"height":3e38,"scaleX":3e38}}}})", "{}"), true},
        {"timelines of a missing bone and slot", with(bones, slots, skins, R"({"bones":{"leg":{"rotate":[{"time":1}]}},"slots":{"t":{"attachment":[{"time":1,"name":"hand"}]}}})"), true},
        {"unsorted keys", rotate(R"([{"time":2,"angle":5},{"time":0.5,"angle":-5},{"time":1,"angle":90}])"), true},
        {"negative times", rotate(R"([{"time":-3,"angle":5},{"time":-1,"angle":-5}])"), true},
        {"keys at one time", rotate(R"([{"time":1,"angle":5},{"time":1,"angle":-5},{"time":1,"angle":7}])"), true},
        {"a key at an enormous time", rotate(R"([{"time":0},{"time":3e38,"angle":360}])"), true},
        {"a key at a tiny time only", rotate(R"([{"time":1e-30,"angle":360}])"), true},
        {"keys without times or values", rotate(R"([{},{},5,"x",null])"), true},
        {"curves of every shape", rotate(R"([{"time":0,"curve":[2,-1e30,-3,1e30]},{"time":0.5,"curve":1e30,"c2":-1e30,"c3":5},{"time":1,"curve":"bezier"},{"time":2,"curve":[1,2]}])"), true},
        {"angles beyond any turn", rotate(R"([{"time":0,"angle":3e38},{"time":1,"angle":-3e38}])"), true},
        {"an attachment key naming a missing attachment", with(bones, slots, skins, R"({"slots":{"s":{"attachment":[{"time":0,"name":"paw"},{"time":0.5,"name":5}]}}})"), true},
        {"colours that are not colours", with(bones, slots, skins, R"({"slots":{"s":{"color":[{"time":0,"color":"zzzzzzzz"},{"time":1,"color":"fff"},{"time":2,"color":7}]}}})"), true},
        {"an animation of keys at zero only", rotate(R"([{"time":0,"angle":5}])"), true},
        {"an animation with nothing in it", with(bones, slots, skins, "{}"), true},
    };
    const std::string atlas = atlasText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.name);
        EXPECT_EQ(loadPlayAndDraw(c.json, atlas), c.loads);
        end();
    }
}

TEST_F(SkeletonFuzzTest, AtlasRegionsOutsideThePageOrAbsurd) {
    struct Case {
        const char* name;
        std::string region;
        bool loads;
    };
    // Position does not matter for loading, size and number syntax do: a region wholly off the
    // page loads, a side of 1000000 is accepted and 1000001 is refused, as are negative sizes and
    // a wrong count of numbers.
    const Case cases[] = {
        {"outside the page", "xy: 100, 100\n  size: 8, 6", true},
        {"half outside", "xy: 12, 12\n  size: 8, 6", true},
        {"at a negative corner", "xy: -8, -6\n  size: 8, 6", true},
        {"turned and outside", "rotate: true\n  xy: 14, 14\n  size: 8, 6", true},
        {"turned by 90", "rotate: 90\n  xy: 0, 0\n  size: 8, 6", true},
        {"of no size", "xy: 0, 0\n  size: 0, 0", true},
        {"of the largest size", "xy: 1000000, -1000000\n  size: 1000000, 1000000\n  orig: 1000000, 1000000", true},
        {"beyond the largest size", "xy: 0, 0\n  size: 1000001, 6", false},
        {"of negative size", "xy: 0, 0\n  size: -8, 6", false},
        {"with an offset far outside", "xy: 0, 0\n  size: 8, 6\n  offset: -1000000, 1000000", true},
        {"trimmed to nothing", "bounds: 0, 0, 8, 6\n  offsets: 0, 0, 0, 0", true},
        {"with numbers that are not numbers", "xy: a, b\n  size: 8, 6", false},
        {"with too many numbers", "xy: 0, 0, 0\n  size: 8, 6", false},
        {"with no numbers", "xy:\n  size: 8, 6", false},
        {"with unknown keys", "colour: blue\n  xy: 0, 0\n  size: 8, 6", true},
    };
    const std::string skeleton = skeletonJson();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected result is the same for all three page sizes, so a page of zero or negative
        // size may not change whether the atlas loads. The 15 cases thus make 45 runs.
        for (const char* pageSize : {"16, 16", "0, 0", "-5, 100000"}) {
            begin(std::string(c.name) + ", page " + pageSize);
            // The template indents only the first line of the region, so cases with more lines
            // carry their own two spaces after each break. "torso" is always well formed, which
            // leaves "hand" as the only region that varies.
            std::string atlas = std::string("skeleton.png\nsize: ") + pageSize + "\nhand\n  " + c.region +
                                "\ntorso\n  xy: 0, 0\n  size: 8, 8\n";
            EXPECT_EQ(loadPlayAndDraw(skeleton, atlas), c.loads);
            end();
        }
    }
}

TEST_F(SkeletonFuzzTest, MissingOrBrokenPagePicturesLeaveTheNodeWithoutThem) {
    begin("page pictures");
    // A PNG has 8 bytes of signature and a 25-byte header chunk, 33 in all, so 30 bytes end inside
    // the header's checksum.
    writeAsset("broken.png", pngRgba(4, 4).substr(0, 30));
    // One page for each way a picture can fail: a file that is not there, one cut short, and a
    // name that leads out of the asset folder. A blank line separates the pages.
    const std::string atlas = "missing.png\nsize: 16, 16\nhand\n  xy: 0, 0\n  size: 8, 6\n\n"
                              "broken.png\nsize: 4, 4\ntorso\n  xy: 0, 0\n  size: 4, 4\n\n"
                              "../outside.png\nsize: 4, 4\ncap\n  xy: 0, 0\n  size: 4, 4\n";
    // Must stop the test on failure, because without a node linesAtLoad would not have been set
    // for the check below.
    ASSERT_TRUE(loadPlayAndDraw(skeletonJson(), atlas));
    // One line for each of the three pages, counted at load time so that lines from playing stay
    // out.
    EXPECT_EQ(linesAtLoad, 3u) << describe(_logs);
    end();
}

} // namespace
} // namespace fuzz
