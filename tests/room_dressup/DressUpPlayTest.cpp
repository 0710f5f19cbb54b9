// The dress-up room's whole activity, from the selection to a girl dressed in all four categories, as
// a child sees and hears it after every step.
#include <algorithm>
#include <iterator>

#include "engine/scene/ParticleSystem.h"
#include "game/mediator/ListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/rooms/dressup/DressUpMediator.h"
#include "game/services/GameData.h"
#include "room_dressup/DressUpRoomFixture.h"

namespace dressup {
namespace {

using Files = std::vector<std::string>;

int particleSystems(ve::Node* node) {
    int n = 0;
    for (ve::Node* child : node->getChildren()) n += dynamic_cast<ve::ParticleSystemQuad*>(child) ? 1 : 0;
    return n;
}

TEST_F(DressUpRoomTest, TheRoomOpensWithTheGirlInHerOwnClothesAndTheButtonsFlyingIn) {
    enterDressUp();
    DressUpMediator* r = dressUp();
    ASSERT_NE(r, nullptr);
    // The buttons fly in one after another (1.2 s to 3 s after the build); by 3.1 s all rest at half
    // their width from the edge.
    runFor(1.6);
    for (int c = 0; c < 4; ++c) {
        ve::Node* b = button(c);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(isShown(b));
        EXPECT_FLOAT_EQ(b->getPositionX(), 65) << "button " << c;
        EXPECT_EQ(pictureOf(b), "button" + std::to_string(c + 1) + "_dressup.png");
    }
    // The rack waits outside the window; nothing is worn yet.
    EXPECT_GE(worldBox(r->getRackNode()->getChildByName("jiazi_dressup")).getMinX(), 768);
    EXPECT_EQ(list(), nullptr);
    EXPECT_TRUE(isShown(girlPart("chushihair_dressup")));
    EXPECT_TRUE(isShown(girlPart("_chushihair_dressup")));
    EXPECT_TRUE(isShown(girlPart("chushidress_dressup")));
    for (const char* part : {"hair_dressup", "_hair_dressup", "dress_dressup", "necklace_dressup", "earring_dressup",
                             "zhuangshi_dressup"})
        EXPECT_EQ(pictureOf(girlPart(part)), "touming.png") << part;
}

TEST_F(DressUpRoomTest, TheGirlBlinksEveryThreeSecondsThroughThreeClosingEyePictures) {
    enterDressUp();
    ve::Node* eyes[] = {girlPart("biyan3_dressup"), girlPart("biyan2_dressup"), girlPart("biyan1_dressup")};
    for (ve::Node* e : eyes) ASSERT_NE(e, nullptr);
    // Sample a few cycles, one frame at a time: the pictures show one at a time, in this order, 0.1 s each,
    // and the eyes stay open 3 s between two blinks.
    std::string seen;
    std::vector<int> lengths;  // frames of each run in `seen`
    for (int frame = 0; frame < 60 * 8; ++frame) {
        runFor(FRAME);
        const int shown = int(eyes[0]->isVisible()) + int(eyes[1]->isVisible()) + int(eyes[2]->isVisible());
        ASSERT_LE(shown, 1);
        const char c = eyes[0]->isVisible() ? '3' : eyes[1]->isVisible() ? '2' : eyes[2]->isVisible() ? '1' : '-';
        if (seen.empty() || seen.back() != c) {
            seen += c;
            lengths.push_back(0);
        }
        ++lengths.back();
    }
    const std::size_t cycle = seen.find("-321-321-");
    ASSERT_NE(cycle, std::string::npos) << seen;
    // Table: the runs from the first whole open stretch on, and their length in frames.
    const int expected[] = {180, 6, 6, 6, 180, 6, 6, 6};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The first open stretch may have begun before sampling; it is whole from the second blink on.
        if (i == 0 && cycle == 0) continue;
        EXPECT_NEAR(lengths[cycle + i], expected[i], 1) << "run " << i << " '" << seen[cycle + i] << "' of " << seen;
    }
}

// One category as the child plays it: its button, its list, one item and what the girl then wears.
struct CategoryCase {
    int category;
    int listType;
    int items;
    std::string firstIcon, lastIcon;
    int tapped;
    // The girl's node and the picture it shows afterwards; a second node that changes with it.
    std::string node, worn, alsoNode, alsoWorn;
    // The starting piece hidden by the choice, if any.
    std::vector<std::string> hidden;
    Files sounds;
    bool firework;
    int (GameData::*stored)() const;
    int storedValue;
};

TEST_F(DressUpRoomTest, EachCategoryFromItsButtonToTheGirlWearingTheChosenItem) {
    const CategoryCase cases[] = {
        {0, 0, 10, "_hair1_dressup.png", "_hair10_dressup.png", 3, "hair_dressup", "hair4_dressup.png",
         "_hair_dressup", "hair4_dressup2.png", {"chushihair_dressup", "_chushihair_dressup"},
         {"liftbutton.mp3", "liftbutton.mp3"}, false, &GameData::getHairIndex, 4},
        {1, 2, 10, "_dress1_dressup.png", "_dress10_dressup.png", 6, "dress_dressup", "dress7_dressup.png", "", "",
         {"chushidress_dressup"}, {"liftbutton.mp3", "buttonclothes.mp3"}, true, &GameData::getDressIndex, 7},
        {2, 4, 11, "x.png", "_necklace10_dressup.png", 4, "necklace_dressup", "necklace4_dressup.png",
         "earring_dressup", "earring4_dressup.png", {}, {"liftbutton.mp3", "liftbutton.mp3", "liftbutton.mp3"}, false,
         &GameData::getNecklaceIndex, 4},
        {3, 5, 7, "x.png", "_zhuangshi6_dressup.png", 6, "zhuangshi_dressup", "zhuangshi6_dressup.png", "", "", {},
         {"liftbutton.mp3"}, false, &GameData::getZhuangshiIndex, 6},
    };
    enterDressUp();
    runFor(1.6);
    DressUpMediator* r = dressUp();
    ASSERT_NE(r, nullptr);
    const float rackHome = 0;  // the rack's root rests at the window's left edge once in
    const float rackOut = r->getRackNode()->getPositionX();
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category));
        const double t0 = now();
        tapNode(button(c.category));
        // Heard at once: the list's jump; seen: the pressed button flying in again, the rack sliding in.
        EXPECT_EQ(soundFilesSince(t0), Files{"jump.mp3"});
        EXPECT_EQ(DropMediator::_curListType, c.listType);
        EXPECT_EQ(pictureOf(button(c.category)), "_button" + std::to_string(c.category + 1) + "_dressup.png");
        for (int other = 0; other < 4; ++other)
            if (other != c.category) {
                EXPECT_EQ(pictureOf(button(other)), "button" + std::to_string(other + 1) + "_dressup.png");
            }
        EXPECT_LT(button(c.category)->getPositionX(), 0);
        EXPECT_TRUE(r->isRackShown());
        ASSERT_NE(list(), nullptr);
        EXPECT_FALSE(list()->getTableView()->getIsScrolling());
        if (c.category == 0) {
            // Half way through its 0.2 s slide, the rack is half way in.
            runFor(0.1);
            EXPECT_NEAR(r->getRackNode()->getPositionX(), (rackOut + rackHome) / 2, 10);
            runFor(0.15);
        } else {
            runFor(0.25);
        }
        EXPECT_FLOAT_EQ(r->getRackNode()->getPositionX(), rackHome);
        // The long list shows its far end and scrolls back to its start, 0.02 s after it was built and
        // for 0.5 s; only then may the finger scroll it.
        EXPECT_TRUE(list()->getTableView()->getContainer()->getNumberOfRunningActions() > 0);
        runFor(0.2);
        EXPECT_FALSE(list()->getTableView()->getIsScrolling()) << "0.45 s after the tap the hint still runs";
        runFor(0.15);
        EXPECT_TRUE(list()->getTableView()->getIsScrolling());
        EXPECT_FLOAT_EQ(list()->getTableView()->getContentOffset().y, list()->getListMinContentOffset().y);
        EXPECT_FLOAT_EQ(button(c.category)->getPositionX(), 65);

        ASSERT_EQ(list()->numberOfCellsInTableView(list()->getTableView()), c.items);
        EXPECT_EQ(pictureOf(item(0)->getPicture()), c.firstIcon);
        EXPECT_EQ(pictureOf(item(c.items - 1)->getPicture()), c.lastIcon);
        for (int k = 0; k < c.items; ++k) EXPECT_FALSE(item(k)->hasLock()) << "item " << k;

        const double t1 = now();
        const int fireworksBefore = particleSystems(r);
        tapItem(c.tapped);
        const double tappedAt = soundsSince(t1).empty() ? -1 : soundsSince(t1).front().t;
        EXPECT_EQ(soundFilesSince(t1), c.sounds);
        for (const Sound& s : soundsSince(t1)) EXPECT_DOUBLE_EQ(s.t, tappedAt) << s.file;
        EXPECT_EQ(pictureOf(girlPart(c.node)), c.worn);
        if (!c.alsoNode.empty()) {
            EXPECT_EQ(pictureOf(girlPart(c.alsoNode)), c.alsoWorn);
        }
        for (const std::string& h : c.hidden) EXPECT_FALSE(isShown(girlPart(h))) << h;
        EXPECT_EQ((GameData::getInstance()->*c.stored)(), c.storedValue);
        EXPECT_EQ(particleSystems(r) - fireworksBefore, c.firework ? 1 : 0);
        // The rack stays in for the next choice.
        EXPECT_TRUE(r->isRackShown());
        runFor(1.5);
    }
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 4);

    // Done: a tap beside the rack sends it away with its list.
    tapOutside();
    EXPECT_FALSE(r->isRackShown());
    runFor(0.25);
    EXPECT_FALSE(r->getRackNode()->isVisible());
    EXPECT_EQ(list(), nullptr);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(pictureOf(button(c)), "button" + std::to_string(c + 1) + "_dressup.png");
    // The girl keeps everything; the starting hair and dress stay hidden.
    EXPECT_EQ(pictureOf(girlPart("hair_dressup")), "hair4_dressup.png");
    EXPECT_EQ(pictureOf(girlPart("dress_dressup")), "dress7_dressup.png");
    EXPECT_EQ(pictureOf(girlPart("necklace_dressup")), "necklace4_dressup.png");
    EXPECT_EQ(pictureOf(girlPart("zhuangshi_dressup")), "zhuangshi6_dressup.png");
    EXPECT_FALSE(isShown(girlPart("chushihair_dressup")));
    EXPECT_FALSE(isShown(girlPart("chushidress_dressup")));
}

} // namespace
} // namespace dressup
