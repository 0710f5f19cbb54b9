// Dragging a tool: the icon each tool gets, where the finger holds it and at what angle, the pick-up
// motion, the hooks, the return flight, acceptance by the room and the snap.
#include "MediatorTestSupport.h"

#include <unistd.h>

#include <filesystem>

#include "engine/input/Touch.h"
#include "engine/io/FileUtils.h"

namespace mediator_test {
namespace {

// Every icon and tool picture is 100 x 50, so offsets in w and h are told apart.
constexpr int W = 100, H = 50;
// The place is set in the page but compared with an icon that hangs in the room, so these tests
// rely on both sharing one origin and scale. Place and finger lie far apart, so an icon left in
// the tray cannot pass for one that is held.
const ve::Vec2 kToolPlace(200, 150);
const ve::Vec2 kFinger(400, 500);

// Calls the room's drop methods directly instead of sending touches through the page, so each test
// decides when a drag begins, moves and ends. The room is already entered in SetUp and tools are
// added afterwards.
class DropTest : public MediatorTest {
protected:
    void SetUp() override {
        MediatorTest::SetUp();
        for (const char* file : {"_shower_mask.png", "shuzi_wanghou_dressup.png", "maojin1_2spa.png",
                                 "_lemon3_mask.png", "zhijin_liliaoshi.png", "xian_naqi_yueqi.png",
                                 "jiaoshui2_1_yueqi.png", "zhentoudonghua1_liaolishi.png",
                                 "shaozidonghua1_liliaoshi.png", "jiandaodonghua1_dongwu.png"})
            picture(file, W, H);
        picture("yaoshui2_liliaoshi.png", 10, 10);
        picture("tool.png", W, H);
        room = makeRoom(1, &pages);
        enter(room);
    }

    // Makes a bare tool without a shadow, centred on its place. The name alone selects the icon,
    // grab offset, angle and lift, as every tool here shows the same picture.
    ve::Sprite* tool(const std::string& name) {
        ve::Sprite* t = ve::Sprite::create("tool.png");
        t->setName(name);
        t->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
        t->setPosition(kToolPlace);
        pages[0]->addChild(t);
        return t;
    }

    // The target has to be set first, because onDropBegin does nothing without one. The touch
    // stays with the caller, who moves it and passes it on to the later calls.
    void beginDrag(ve::Node* t, ve::Touch& touch) {
        room->setDropTargetNode(t);
        room->onDropBegin(&touch);
    }

    ProbeRoom* room = nullptr;
    std::vector<ve::Node*> pages;
};

// Runs each name through a whole pick-up and compares the icon's picture, offset, position, angle
// and scale with the table.
TEST_F(DropTest, EachToolGetsItsIconGrabOffsetAngleAndPickUp) {
    // 640 x 960: small scale and width scale 0.8333, height scale 0.9375.
    ve::Director::getInstance()->setView(ve::View::createWithSize("t", ve::Size(640, 960)));
    // The two scales differ on purpose: an offset multiplied by the wrong one ends at the wrong
    // place. The room was built before this view was set, so the values hold only if the scales
    // are read when the drag begins.
    const float wx = 640.0f / 768, hy = 960.0f / 1024, small = wx;

    enum class Lift { RAISED, FLAT, NONE };  // scaled by 1.2 / not scaled / the firewood's 0.7, no motion
    struct Case {
        const char* name;
        const char* picture;  // "" for a copy of the tool
        float gx, gy;         // expected grab offset
        float angle;
        Lift lift;
    };
    // Similar names can lead to different rows: zhentou_liaolishi changes its picture, while
    // zhentoudonghua1_liaolishi is copied as it is. The last row, hammer, shows what a tool
    // without special treatment gets: a copy held at (50, -30) with no turn.
    const Case cases[] = {
        {"shower_mask", "_shower_mask.png", 50, -30, 0, Lift::RAISED},
        {"shuzi2_wanghou_dressup", "shuzi_wanghou_dressup.png", 60, -40, -35, Lift::RAISED},
        {"maojin1_1spa", "maojin1_2spa.png", 50, -30, 0, Lift::RAISED},
        {"lemon2_mask", "_lemon3_mask.png", 50, -30, 0, Lift::RAISED},
        {"zhijinhe_liliaoshi", "zhijin_liliaoshi.png", -25, 50, 0, Lift::RAISED},
        {"xian_yueqi", "xian_naqi_yueqi.png", 50, -30, 0, Lift::RAISED},
        {"jiaoshui1_yueqi", "jiaoshui2_1_yueqi.png", 50, -30, -45, Lift::RAISED},
        {"zhentou_liaolishi", "zhentoudonghua1_liaolishi.png", 0, 22.5f, 0, Lift::RAISED},
        {"shaozidonghua1_liliaoshi", "shaozidonghua1_liliaoshi.png", 40, 0, 0, Lift::RAISED},
        {"jiandao_dongwu", "jiandaodonghua1_dongwu.png", 0, -30, -30, Lift::FLAT},
        {"tiaozhou_dongwu", "", -20, -2, 0, Lift::FLAT},
        {"muchai_dongwu", "", 0, 0, 0, Lift::NONE},
        {"tiwenji_liliaoshi", "", 80, -60, 45, Lift::RAISED},
        {"xiufuye_spa1", "", 50, -20, 0, Lift::RAISED},
        {"jingyoubrush_spa", "", 50, -20, 0, Lift::RAISED},
        {"shuzi_wanghou_dressup", "", 50, -50, -35, Lift::RAISED},
        {"yasheban_liliaoshi", "", 40, -30, 45, Lift::RAISED},
        {"guasheban_liliaoshi", "", 40, -30, 45, Lift::RAISED},
        {"zhentoudonghua1_liaolishi", "", 50, -95, 0, Lift::RAISED},
        {"chuizi_yueqi", "", 0, 0, 0, Lift::RAISED},
        {"dahuoshi2_dongwu", "", 50, -50, 0, Lift::RAISED},
        {"chuifengtong1_dongwu", "", 30, -30, -21, Lift::RAISED},
        {"chuifengtong1_dongwu_b", "", 50, -30, -21, Lift::RAISED},  // exact-name offset, substring angle
        {"baoshi2", "", 50, -50, 0, Lift::RAISED},
        {"dingxing_wanghou_dressup", "", 0, 0, 0, Lift::RAISED},
        {"penji_liliaoshi", "", 0, 0, 0, Lift::RAISED},
        {"jiaota_yueqi", "", 20, -30, 90, Lift::RAISED},
        {"gu_yueqi", "", 50, -30, -45, Lift::RAISED},
        {"browclipper3_mask", "", 50, -30, -45, Lift::RAISED},
        {"acne_needle3_mask", "", 50, -30, -45, Lift::RAISED},
        {"mianqian3_mask", "", 50, -30, -45, Lift::RAISED},
        {"hammer", "", 50, -30, 0, Lift::RAISED},
    };
    for (const Case& c : cases) {
        ve::Sprite* t = tool(c.name);
        ve::Touch touch(1, kFinger);
        beginDrag(t, touch);
        ve::Sprite* icon = room->getDropIcon();
        ASSERT_NE(icon, nullptr) << c.name;
        // The icon takes the tool's place on screen, so the tool is hidden from the first moment
        // of the drag.
        EXPECT_FALSE(t->isVisible()) << c.name;
        EXPECT_EQ(icon->getParent(), room) << c.name;
        if (*c.picture)
            EXPECT_EQ(icon->getPictureName(), c.picture) << c.name;
        else
            EXPECT_EQ(icon->getTexture(), t->getTexture()) << c.name;
        // The stored offset is in reference points, without the screen scale; that is applied only
        // when the icon is placed.
        EXPECT_NEAR(room->getGrabOffset().x, c.gx, 1e-3) << c.name;
        EXPECT_NEAR(room->getGrabOffset().y, c.gy, 1e-3) << c.name;
        EXPECT_EQ(icon->getLocalZOrder(), 5) << c.name;
        // Outlasts both the 0.2 s pick-up and the scissors' 0.4 s swing.
        step(0.45f);
        // For the hammer: 400 - 50 * 0.8333 = 358.33 and 500 + 30 * 0.9375 = 528.13. A negative y
        // offset therefore holds the icon above the finger.
        const ve::Vec2 held = kFinger - ve::Vec2(c.gx * wx, c.gy * hy);
        // The firewood has no pick-up motion, so until the finger moves its icon stays where the
        // tool lies.
        const ve::Vec2 expected = c.lift == Lift::NONE ? kToolPlace : held;
        EXPECT_NEAR(icon->getPositionX(), expected.x, 0.01) << c.name;
        EXPECT_NEAR(icon->getPositionY(), expected.y, 0.01) << c.name;
        EXPECT_NEAR(icon->getRotation(), c.lift == Lift::NONE ? 0 : c.angle, 1e-3) << c.name;
        // In numbers: 1.2 * 0.8333 = 1.0 raised, 0.8333 flat and 0.5833 for the firewood.
        const float scale = c.lift == Lift::RAISED ? 1.2f * small : c.lift == Lift::FLAT ? small : 0.7f * small;
        EXPECT_NEAR(icon->getScale(), scale, 1e-4) << c.name;
        EXPECT_EQ(room->dropBegins, 1) << c.name;
        // Ends the drag without a flight home, so the next case starts with no icon and no drop
        // target.
        room->onEndCallBackManural();
        // The counter adds up over the life of the room, so it is reset to let each case expect
        // exactly one begin.
        room->dropBegins = 0;
        t->removeFromParent();
    }
}

TEST_F(DropTest, SpecialIconsCarryTheirExtras) {
    ve::Touch touch(1, kFinger);
    ve::Sprite* spoon = tool("shaozidonghua1_liliaoshi");
    beginDrag(spoon, touch);
    ASSERT_EQ(room->getDropIcon()->getChildrenCount(), 1u);
    // The medicine is a child of the icon, so it travels, turns and scales with the spoon without
    // any code of its own.
    ve::Node* medicine = room->getDropIcon()->getChildren()[0];
    EXPECT_EQ(medicine->getPictureName(), "yaoshui2_liliaoshi.png");
    EXPECT_NEAR(medicine->getPositionX(), 20, 1e-4);
    EXPECT_NEAR(medicine->getPositionY(), 14.5f, 1e-4);
    room->onEndCallBackManural();

    // The scissors start from a fixed point, turned, and swing to their angle over 0.4 s.
    beginDrag(tool("jiandao_dongwu"), touch);
    EXPECT_EQ(room->getDropIcon()->getPosition(), ve::Vec2(225.5f, 207.5f));
    // The move is over after 0.2 s but the swing is not: x has arrived at the finger, as the
    // scissors have no sideways offset, while the angle is still beyond -31.
    step(0.25f);
    EXPECT_NEAR(room->getDropIcon()->getPositionX(), kFinger.x, 0.01);
    EXPECT_LT(room->getDropIcon()->getRotation(), -31);
    step(0.2f);
    EXPECT_NEAR(room->getDropIcon()->getRotation(), -30, 1e-3);
    room->onEndCallBackManural();

    // The comb is turned in the tray as well; the sprayer is never carried mirrored.
    ve::Sprite* comb = tool("shuzi_wanghou_dressup");
    beginDrag(comb, touch);
    EXPECT_EQ(comb->getRotation(), -35);
    // Checked before any time passes: the comb's icon starts at its angle and does not turn
    // towards it during the pick-up.
    EXPECT_EQ(room->getDropIcon()->getRotation(), -35);
    room->onEndCallBackManural();
    ve::Sprite* sprayer = tool("penji_liliaoshi");
    // The tray may show the sprayer mirrored; a plain copy would take that over.
    sprayer->setFlippedX(true);
    beginDrag(sprayer, touch);
    EXPECT_FALSE(room->getDropIcon()->isFlippedX());
    room->onEndCallBackManural();
}

// A tool cut from a sheet must give an icon of the frame's 40 x 30, not of the whole 200 x 100
// sheet.
TEST_F(DropTest, FramedToolsAreCopiedFromTheirFrame) {
    picture("sheet.png", 200, 100);
    ve::Texture2D* sheet = ve::TextureCache::getInstance().addImage("sheet.png");
    ve::Touch touch(1, kFinger);
    // Two ways to be treated as framed: naiping by its name alone, any other tool by the text
    // "frame". The icon carries that text in both cases.
    for (const char* name : {"naiping", "crown3"}) {
        ve::Sprite* t = ve::Sprite::createWithSpriteFrame(ve::SpriteFrame::createWithTexture(sheet, ve::Rect(0, 0, 40, 30)));
        t->setName(name);
        if (std::string(name) != "naiping") t->setUserDataText("frame");
        pages[0]->addChild(t);
        beginDrag(t, touch);
        EXPECT_EQ(room->getDropIcon()->getContentSize(), ve::Size(40, 30)) << name;
        EXPECT_EQ(room->getDropIcon()->getUserDataText(), "frame") << name;
        room->onEndCallBackManural();
    }
    // A "frame" text that is not exactly "frame" makes a plain copy: the whole sheet.
    ve::Sprite* t = ve::Sprite::createWithSpriteFrame(ve::SpriteFrame::createWithTexture(sheet, ve::Rect(0, 0, 40, 30)));
    t->setUserDataText("frames");
    pages[0]->addChild(t);
    beginDrag(t, touch);
    EXPECT_EQ(room->getDropIcon()->getContentSize(), ve::Size(200, 100));
    room->onEndCallBackManural();
}

// The bottle sets no grab offset of its own and uses whatever the room holds. That is (50, -30)
// after an unfinished drag and zero after a drag that came to its end.
TEST_F(DropTest, MilkBottleKeepsTheOffsetTheLastDragLeft) {
    ve::Touch touch(1, kFinger);
    ve::Sprite* other = tool("other");
    ve::Sprite* bottle = tool("naiping");
    beginDrag(other, touch);
    // Left unfinished: the next drag removes the old icon first and keeps its offset.
    beginDrag(bottle, touch);
    EXPECT_NEAR(room->getGrabOffset().x, 50, 1e-3);
    EXPECT_NEAR(room->getGrabOffset().y, -30, 1e-3);
    int icons = 0;
    // Icons are direct children of the room and the only sprites there, so a second one would mean
    // the unfinished drag left its icon behind.
    for (ve::Node* child : room->getChildren()) icons += dynamic_cast<ve::Sprite*>(child) != nullptr;
    EXPECT_EQ(icons, 1);
    room->onDropEnd(&touch);
    // Past the 0.3 s flight home, whose end also resets the offset to zero.
    step(0.35f);
    EXPECT_EQ(room->getDropIcon(), nullptr);
    beginDrag(bottle, touch);
    EXPECT_EQ(room->getGrabOffset(), ve::Vec2::ZERO);
    step(0.25f);
    // With a zero offset the icon is centred exactly on the finger.
    EXPECT_NEAR(room->getDropIcon()->getPositionX(), kFinger.x, 1e-3);
    EXPECT_NEAR(room->getDropIcon()->getPositionY(), kFinger.y, 1e-3);
}

TEST_F(DropTest, IconFollowsTheFingerAndReportsWhileShown) {
    ve::Sprite* t = tool("other");
    ve::Touch touch(1, kFinger);
    beginDrag(t, touch);
    // Lets the pick-up finish first, so its motion does not change the position that the finger
    // sets.
    step(0.25f);
    touch.moveTo({300, 300});
    room->onDropMove(&touch);
    // The scale is 1 in this view, so the icon lies at 300 - 50 and 300 + 30.
    EXPECT_EQ(room->getDropIcon()->getPosition(), ve::Vec2(250, 330));
    EXPECT_EQ(room->dropMoves, 1);
    // A hidden icon keeps following the finger, but the room's move hook is no longer called.
    room->getDropIcon()->setVisible(false);
    touch.moveTo({310, 300});
    room->onDropMove(&touch);
    EXPECT_EQ(room->getDropIcon()->getPosition(), ve::Vec2(260, 330));
    EXPECT_EQ(room->dropMoves, 1);
}

// Follows the flight home in three steps: 0.15 s and 0.25 s are still under way, 0.35 s is past
// its end at 0.3 s.
TEST_F(DropTest, UnacceptedDropFliesHomeAndShowsTheTool) {
    ve::Sprite* t = tool("other");
    // Angle and scale differ from the icon's 0 and 1.2, so the flight has to change both on its
    // way.
    t->setRotation(10);
    t->setScale(0.5f);
    t->setColor(ve::Color3B(100, 100, 100));
    ve::Touch touch(1, kFinger);
    beginDrag(t, touch);
    step(0.25f);
    room->onDropEnd(&touch);
    EXPECT_EQ(room->dropEnds, 1);
    step(0.15f);
    ASSERT_NE(room->getDropIcon(), nullptr);
    // Until the icon lands the tool stays hidden and remains the drop target; otherwise it would
    // be seen twice.
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(room->getDropTargetNode(), t);
    // Now 15 of 18 frames are done. From x 350 to 200 that leaves 25 points, within the 30
    // allowed; the angle is about 8.3 of 10 and the scale about 0.62 on its way to 0.5.
    step(0.1f);
    // Just before landing it is nearly home, turned and shrunk like the tool.
    EXPECT_NEAR(room->getDropIcon()->getPositionX(), kToolPlace.x, 30);
    EXPECT_NEAR(room->getDropIcon()->getRotation(), 10, 2);
    EXPECT_NEAR(room->getDropIcon()->getScale(), 0.5f, 0.15f);
    step(0.1f);
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_TRUE(t->isVisible());
    // The end of a drag sets the tool to white instead of restoring the grey it had before.
    EXPECT_EQ(t->getColor(), ve::Color3B::WHITE);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    EXPECT_EQ(room->getGrabOffset(), ve::Vec2::ZERO);

    room->onDropEnd(&touch);  // nothing left to end
    EXPECT_EQ(room->dropEnds, 1);
}

TEST_F(DropTest, ReturnFlightExceptions) {
    ve::Touch touch(1, kFinger);
    // The X-ray frame ends at once.
    ve::Sprite* frame = tool("kuang_xguang_gongju");
    beginDrag(frame, touch);
    // No time is stepped before the checks, so the icon must be gone and the frame shown within
    // this very call.
    room->onDropEnd(&touch);
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_TRUE(frame->isVisible());

    // The pillow lands 380 reference points below its place.
    struct Case {
        const char* name;
        bool below;
    };
    for (const Case c : {Case{"zhentou_liaolishi", true}, Case{"other", false}}) {
        beginDrag(tool(c.name), touch);
        step(0.25f);
        room->onDropEnd(&touch);
        // 17 of 18 frames, the last moment with an icon to look at. The pillow goes from 477.5
        // towards 150 - 380 = -230 and is near -191; the other tool goes from 530 towards 150 and
        // is near 171. The limit between them is -50.
        step(17.0f / 60);
        ASSERT_NE(room->getDropIcon(), nullptr) << c.name;
        EXPECT_EQ(room->getDropIcon()->getPositionY() < kToolPlace.y - 200, c.below) << c.name;
        // Completes the flight, so the next case does not begin on top of an unfinished drag.
        step(0.1f);
    }
}

TEST_F(DropTest, AcceptedDropLeavesTheToolHiddenAndWhite) {
    ve::Sprite* t = tool("other");
    t->setColor(ve::Color3B(100, 100, 100));
    // A room accepts a drop by ending the drag from inside its own drop-end hook. onDropEnd must
    // then notice that the icon is gone and start no flight home.
    room->onDropEndHook = [](ProbeRoom* r) { r->onEndCallBackManural(); };
    ve::Touch touch(1, kFinger);
    beginDrag(t, touch);
    room->onDropEnd(&touch);
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    // Accepting does not bring the tool back, unlike the flight home.
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->getColor(), ve::Color3B::WHITE);
    room->onEndCallBackManural();  // twice is harmless
}

// The hook answers the drop with a snap, so this covers the whole course: the drop, the icon on
// its way, the callback and the clean-up.
TEST_F(DropTest, SnapFitsTheIconOntoTheTargetThenEndsTheDrag) {
    ve::Sprite* t = tool("other");
    ve::Sprite* target = sprite("target", 600, 700, 50, 50);  // half the icon's width
    target->setRotation(20);
    pages[0]->addChild(target);
    int callbacks = 0;
    ve::Vec2 landed;
    float landedScale = 0, landedRotation = 0;
    room->onDropEndHook = [&](ProbeRoom* r) {
        // The last argument chooses the kind of snap: false fits the icon to the target's width
        // and angle, true keeps its own.
        r->adsorbDropIcon(target, [&, r] {
            ++callbacks;
            // The callback runs on arrival, before the drag is cleaned up. The icon still exists
            // here and is gone right afterwards, so its values are copied out.
            landed = r->getDropIcon()->getPosition();
            landedScale = r->getDropIcon()->getScale();
            landedRotation = r->getDropIcon()->getRotation();
        }, false);
    };
    ve::Touch touch(1, kFinger);
    // Set by hand, since no real touch was made, to show that the end of the snap clears the
    // touched tool too.
    room->setClickTargetNode(t);
    beginDrag(t, touch);
    step(0.25f);
    room->onDropEnd(&touch);
    // Dropping is switched off while the icon snaps and must be on again at the end, or no further
    // tool could be dragged.
    EXPECT_FALSE(room->isDropEnabled());
    step(0.1f);
    ve::Sprite* icon = room->getDropIcon();
    // The icon was held at x 350 and home is at 200, so a value above 400 can only mean the way to
    // 600.
    ASSERT_NE(icon, nullptr);
    // Heading for the target, not flying home.
    EXPECT_GT(icon->getPositionX(), 400);
    touch.moveTo({0, 0});
    const ve::Vec2 before = icon->getPosition();
    room->onDropMove(&touch);  // a snapping icon no longer follows the finger
    EXPECT_EQ(icon->getPosition(), before);
    room->onDropEnd(&touch);   // and the coming touch end reports nothing
    EXPECT_EQ(room->dropEnds, 1);
    step(0.15f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_NEAR(landed.x, 600, 1e-3);
    EXPECT_NEAR(landed.y, 700, 1e-3);
    // 50 / 100 = 0.5 from the widths. The heights are equal and would have given 1, so the width
    // decides.
    EXPECT_NEAR(landedScale, 0.5f, 1e-4);
    EXPECT_NEAR(landedRotation, 20, 1e-3);
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    EXPECT_FALSE(t->isVisible());
    EXPECT_TRUE(room->isDropEnabled());
}

// The target is the same small, turned one as for the fitted snap, so any fitting would show in
// the scale or the angle.
TEST_F(DropTest, PlainSnapKeepsSizeAndAngle) {
    ve::Sprite* t = tool("other");
    ve::Sprite* target = sprite("target", 600, 700, 50, 50);
    target->setRotation(20);
    pages[0]->addChild(target);
    ve::Touch touch(1, kFinger);
    beginDrag(t, touch);
    step(0.25f);
    // The snap can also start without a drop, and the callback may be null.
    room->adsorbDropIcon(target, nullptr, true);
    // Late in the snap but before its end, the last chance to read the icon: the pick-up's 1.2 and
    // the angle 0 must be untouched.
    step(0.15f);
    ASSERT_NE(room->getDropIcon(), nullptr);
    EXPECT_NEAR(room->getDropIcon()->getScale(), 1.2f, 1e-4);
    EXPECT_NEAR(room->getDropIcon()->getRotation(), 0, 1e-4);
    step(0.1f);
    EXPECT_EQ(room->getDropIcon(), nullptr);
}

// The pick-up is still moving the icon when the next motion starts. If both went on together, the
// icon would be pulled off its course and miss the target or its home.
TEST_F(DropTest, ADropDuringThePickUpLandsWhereItAims) {
    ve::Sprite* target = sprite("target", 600, 700, 100, 50);
    pages[0]->addChild(target);
    // Every kind of lift, dropped 0.1 s into its 0.2 s: snapped (both kinds) or sent home.
    enum class Drop { SNAP_FITTED, SNAP_PLAIN, HOME };
    struct Case {
        const char* name;
        Drop drop;
    };
    // Raised and flat lifts are covered, and the bottle without its own offset. The pillow is only
    // snapped, because its flight home ends 380 points lower and would not fit the formula below.
    const Case cases[] = {
        {"other", Drop::SNAP_FITTED},        {"other", Drop::SNAP_PLAIN},
        {"naiping", Drop::SNAP_FITTED},      {"zhentou_liaolishi", Drop::SNAP_PLAIN},
        {"jiandao_dongwu", Drop::SNAP_FITTED}, {"tiaozhou_dongwu", Drop::SNAP_PLAIN},
        {"other", Drop::HOME},               {"jiandao_dongwu", Drop::HOME},
    };
    for (const Case& c : cases) {
        ve::Sprite* t = tool(c.name);
        ve::Touch touch(1, kFinger);
        beginDrag(t, touch);
        step(0.1f);
        ve::Sprite* icon = room->getDropIcon();
        ASSERT_NE(icon, nullptr) << c.name;
        if (c.drop == Drop::HOME) {
            // 15 of the flight's 18 frames from where the drop caught it.
            const ve::Vec2 from = icon->getPosition();
            room->onDropEnd(&touch);
            step(0.25f);
            ASSERT_EQ(room->getDropIcon(), icon) << c.name;
            // 0.25 s at 60 frames a second are 15 frames, and the flight goes in a straight line
            // at an even speed.
            const ve::Vec2 expected = from + (kToolPlace - from) * (15.0f / 18);
            EXPECT_NEAR(icon->getPositionX(), expected.x, 0.01) << c.name;
            EXPECT_NEAR(icon->getPositionY(), expected.y, 0.01) << c.name;
            step(0.1f);
        } else {
            ve::Vec2 landed;
            // The callback writes into landed by reference, so the snap has to finish in the step
            // below, before this block ends.
            room->adsorbDropIcon(target, [&] { landed = room->getDropIcon()->getPosition(); },
                                 c.drop == Drop::SNAP_PLAIN);
            step(0.25f);
            EXPECT_NEAR(landed.x, 600, 1e-3) << c.name;
            EXPECT_NEAR(landed.y, 700, 1e-3) << c.name;
        }
        EXPECT_EQ(room->getDropIcon(), nullptr) << c.name;
        t->removeFromParent();
    }
}

// Even with its picture missing a drag must have an icon: the flight home runs on it, and only its
// end shows the tool again and clears the drop target.
TEST_F(DropTest, MissingIconPictureStillLetsTheDragEnd) {
    // Takes back what SetUp provided for this one tool; the other pictures stay.
    ve::TextureCache::getInstance().removeTextureForKey("_shower_mask.png");
    ve::Sprite* t = tool("shower_mask");
    ve::Touch touch(1, kFinger);
    beginDrag(t, touch);
    ASSERT_NE(room->getDropIcon(), nullptr);
    room->onDropEnd(&touch);
    step(0.35f);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
}

// Each drop method has to check for a target itself, since a touch may reach it when nothing is
// being dragged. Neither an icon nor a call to the room's hooks may result.
TEST_F(DropTest, NothingHappensWithoutADropTarget) {
    ve::Touch touch(1, kFinger);
    room->onDropBegin(&touch);
    room->onDropMove(&touch);
    room->onDropEnd(&touch);
    room->onDropEndBegin();
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_EQ(room->dropBegins + room->dropMoves + room->dropEnds, 0);
}

TEST_F(DropTest, StarBurstPlaysItsSoundAndMenuCloseRequestCarriesEveryFlag) {
    room->yanhuaParticleEffect(room, {100, 100});
    EXPECT_EQ(countEffects(audio, "buttonclothes.mp3"), 1);

    ve::Touch touch(1, kFinger);
    // Without a menu layer the request is dropped before it reaches the shell.
    room->setMenuLayerTouch(nullptr, &touch);
    EXPECT_TRUE(shell.menuCalls.empty());
    ve::Layer* menu = ve::Layer::create();
    room->setMenuLayerTouch(menu, &touch);
    ASSERT_EQ(shell.menuCalls.size(), 1u);
    EXPECT_TRUE(shell.menuCalls[0].closeRequest && shell.menuCalls[0].dressUpFlag && shell.menuCalls[0].withBackButton);
}

// The last particle is born by 0.25 s and dies about 1 s later, so after 3 s the burst must have
// removed itself without help from the room.
TEST_F(DropTest, SpentStarBurstLeavesItsParent) {
    // A burst of 0.25 s whose particles live 1 s: it is gone well within 3 s.
    const auto dir = std::filesystem::temp_directory_path() / ("velmora_stars_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(VELMORA_TEST_DATA) + "/components/ring.plist", dir / "cloth_stars.plist",
                               std::filesystem::copy_options::overwrite_existing);
    auto& files = ve::FileUtils::getInstance();
    // The file utilities are shared by the whole process, so the search paths are saved here and
    // put back before the checks.
    const auto savedPaths = files.getSearchPaths();
    files.addSearchPath(dir.string(), true);
    const std::size_t before = room->getChildrenCount();
    room->yanhuaParticleEffect(room, {100, 100});
    // Counted before any time passes, while the burst is sure to be attached. Without this the
    // final count would also pass if no burst had ever been added.
    const std::size_t withBurst = room->getChildrenCount();
    step(3.0f);
    files.setSearchPaths(savedPaths);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(withBurst, before + 1);
    EXPECT_EQ(room->getChildrenCount(), before);
}

} // namespace
} // namespace mediator_test
