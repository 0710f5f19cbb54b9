// Found by the random runs: touches that snap the tray while it is still moving (the opening glide, or
// an earlier snap) must still leave it resting on a page, the page it reports as current.
#include <string>
#include <vector>

#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameScene.h"
#include "game/app/RoomRegistry.h"
#include "game/mediator/ButtonMediator.h"
#include "soak/SoakTest.h"

namespace soak {
namespace {

// A room with a three-page tray and one tool in the middle of each page, as the rooms' tray files have it.
class PagedRoom : public ButtonMediator {
public:
    VE_CREATE_FUNC(PagedRoom)
    void onEnter() override {
        if (!pages) build();
        ButtonMediator::onEnter();
    }
    void build() {
        const std::string picture = "paged_room_tool.png";
        if (!ve::TextureCache::getInstance().getTextureForKey(picture)) {
            ve::Image image;
            image.initWithColor(80, 80, 200, 120, 40, 255);
            ve::TextureCache::getInstance().addImage(&image, picture);
        }
        ve::Node* ui = ve::Node::create();
        pages = ve::Node::create();
        pages->setName("page");
        for (int i = 0; i < 3; ++i) {
            ve::Node* page = ve::Node::create();
            page->setPosition(PAGE_WIDTH * float(i), 0);
            ve::Sprite* tool = ve::Sprite::create(picture);
            tool->setName("tool" + std::to_string(i));
            tool->setPosition(384, 80);
            page->addChild(tool);
            pages->addChild(page);
        }
        ui->addChild(pages);
        addChild(ui);
        setReaderUINode(ui);
    }
    ve::Node* tool(int page) const { return pages->getChildren()[std::size_t(page)]->getChildren().front(); }

    ve::Node* pages = nullptr;
};

PagedRoom* pagedRoom = nullptr;

class TrayPagesTest : public SoakTest {
protected:
    void SetUp() override {
        SoakTest::SetUp();
        pagedRoom = nullptr;
        // The doctor room has a three-page tray.
        RoomRegistry::setBuilder(2, {[]() -> ButtonMediator* { return pagedRoom = PagedRoom::create(); }, nullptr, nullptr});
        start(1, Rooms::BUILT_IN);
    }
    void TearDown() override {
        pagedRoom = nullptr;
        SoakTest::TearDown();
    }
};

void expectOnItsPage(const PagedRoom* room) {
    const float x = room->pages->getPositionX();
    EXPECT_EQ(room->pages->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(x, -ButtonMediator::PAGE_WIDTH * float(room->getCurrentPage())) << "tray at x " << x;
}

TEST_F(TrayPagesTest, TapOnAToolDuringTheOpeningGlideLeavesTheTrayOnAPage) {
    ASSERT_TRUE(player->enterRoom(2));
    ASSERT_NE(pagedRoom, nullptr);
    // The glide from the last page to the first is still under way behind the closed card.
    ASSERT_EQ(pagedRoom->pages->getNumberOfRunningActions(), 1u);
    ASSERT_LT(pagedRoom->pages->getPositionX(), -PagedRoom::PAGE_WIDTH / 2);
    session->tap(SoakSession::centreOf(pagedRoom->tool(1)));
    session->seconds(3.5);
    expectOnItsPage(pagedRoom);
}

TEST_F(TrayPagesTest, SecondSnapWhileTheFirstRunsLeavesTheTrayOnAPage) {
    ASSERT_TRUE(player->enterRoom(2));
    session->seconds(3.5);
    // A slide of 200 points to the left takes the next page...
    const ve::Vec2 from = SoakSession::centreOf(pagedRoom->tool(0));
    session->down(0, from);
    for (int i = 1; i <= 10; ++i) {
        session->move(0, from - ve::Vec2(20.0f * float(i), 0));
        session->frames(1);
    }
    session->up(0, from - ve::Vec2(200, 0));
    // ...and a tap three frames later, with that snap half done, snaps again.
    session->frames(3);
    session->tap(SoakSession::centreOf(pagedRoom->tool(1)));
    session->seconds(1);
    expectOnItsPage(pagedRoom);
    EXPECT_EQ(pagedRoom->getCurrentPage(), 1);
}

} // namespace
} // namespace soak
