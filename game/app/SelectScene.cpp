/*
 * Builds the selection's nodes on entry, then turns one touch on an area into one room switch. The
 * touched area's index is stored in the game scene, and the next update maps it to a house number
 * and asks for that room to be loaded. The flag _touchEnabled is the latch between the two: onRun
 * sets it, a chosen area clears it, and while it is clear touches are turned away. The picture
 * names are static, so they can be read before a selection exists.
 */
#include "game/app/SelectScene.h"

#include <algorithm>
#include <vector>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/scene/SkeletonAnimation.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "game/mediator/GameOther.h"
#include "game/services/GameReaderManager.h"
#include "game/services/GameSoundManager.h"

namespace {
// Area k of "select.csb" opens this room.
constexpr Room kRoomOfArea[] = {Room::DressUp, Room::Queen, Room::Doctor, Room::Music, Room::Fox};

void mirror(ve::Node* node) { node->setScaleX(-node->getScaleX()); }
} // namespace

int SelectScene::roomOfArea(int area) {
    if (area < 0 || area >= int(std::size(kRoomOfArea))) return -1;
    return int(kRoomOfArea[area]);
}

// onRun goes first, so the children and the reader UI node are in place when the base class
// enters.
void SelectScene::onEnter() {
    onRun();
    ButtonMediator::onEnter();
}

void SelectScene::onExit() {
    // Cleared only while it still points here, so a mediator that has taken over the pointer keeps
    // it.
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}

void SelectScene::onRun() {
    _touchEnabled = true;
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    // The holder must exist before initAnimation, since createSkeleton hangs its skeletons on it.
    _holder = ve::Node::create();
    _holder->setScale(GameOther::getWindwoWidthScale());
    _holder->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    _holder->setPosition(win.width / 2, win.height / 2);
    addChild(_holder);

    _areaRoot = GameReaderManager::getNodeReaderFile("select.csb", "center", 0);
    // Without its scene file (the reader has said why) the selection would offer no room at all.
    if (!_areaRoot) _areaRoot = standInAreas(win);
    if (_areaRoot) addChild(_areaRoot);
    setReaderUINode(_areaRoot);

    initAnimation();
    initAnimationFox();
    GameMediator::instance = this;
}

void SelectScene::prefetchPictures() {
    ve::TextureCache& cache = ve::TextureCache::getInstance();
    for (const std::string& picture : pictureNames()) cache.prefetch(picture);
}

std::vector<std::string> SelectScene::pictureNames() {
    std::vector<std::string> names = ve::SceneFileReader::pictureNames("select.csb");
    for (const char* atlas : {"xuanzeyemian.atlas", "xiaoxuehu.atlas"})
        for (std::string& page : ve::TextureCache::atlasPageNames(atlas)) names.push_back(std::move(page));
    return names;
}

ve::Node* SelectScene::standInAreas(const ve::Size& win) {
    // Unseen areas side by side across the window, in the areas' order, so every room can still be
    // reached from the selection.
    ve::Node* root = ve::Node::create();
    // With five areas, a window 1000 wide gives 200 to each, and area 3 spans 600 to 800.
    const float width = win.width / float(std::size(kRoomOfArea));
    for (std::size_t i = 0; i < std::size(kRoomOfArea); ++i) {
        ve::Node* area = ve::Node::create();
        area->setContentSize(ve::Size(width, win.height));
        area->setPosition(width * float(i), 0);
        root->addChild(area);
    }
    return root;
}

// Gives null when the skeleton cannot be made, so callers test the result. A position of (384,
// 512) ends up at (0, 0) in the holder.
ve::SkeletonAnimation* SelectScene::createSkeleton(const std::string& name, const ve::Vec2& position, bool noIdle) {
    ve::SkeletonAnimation* skeleton = ve::SkeletonAnimation::createWithJsonFile(name + ".json", name + ".atlas", 1.0f);
    if (!skeleton) return nullptr;
    if (_holder) _holder->addChild(skeleton);
    if (!noIdle) skeleton->setAnimation(0, "daiji", true);
    // From the reference canvas's corner to the holder's centre.
    skeleton->setPosition(position.x - 384, position.y - 512);
    return skeleton;
}

void SelectScene::initAnimation() {
    _animation = createSkeleton("xuanzeyemian", ve::Vec2(384, 512), true);
    if (_animation) _animation->setAnimation(0, "daiji", true);
}

// The fox hangs on the selection itself, not on the holder, so its points are scaled by the
// window's own ratios: in a window 1536 wide it walks from x 400 to 710.
void SelectScene::initAnimationFox() {
    _fox = ve::SkeletonAnimation::createWithJsonFile("xiaoxuehu.json", "xiaoxuehu.atlas", 1.0f);
    if (!_fox) return;
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    const float widthScale = win.width / 768, heightScale = win.height / 1024;
    _fox->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    addChild(_fox);
    _fox->setPosition(FOX_LEFT * widthScale, FOX_Y * heightScale);
    _fox->setScale(_fox->getScale() * 0.3f * GameOther::getWindowSmallScale());
    // Must follow setScale, which would overwrite the flipped x scale. The walk right is mirrored
    // and the walk back is not; two flips a round make each round start the same way.
    mirror(_fox);
    _fox->addAnimation(1, "zoulu", true);
    _fox->setStartListener([](ve::TrackEntry* entry) { ve::log::debug("SelectScene", "fox start " + entry->animationName); });
    _fox->setEndListener([](ve::TrackEntry* entry) { ve::log::debug("SelectScene", "fox end " + entry->animationName); });

    ve::SkeletonAnimation* fox = _fox;
    const float y = _fox->getPositionY();
    _fox->runAction(ve::RepeatForever::create(ve::Sequence::create({
        ve::MoveTo::create(FOX_WALK_SECONDS, ve::Vec2(FOX_RIGHT * widthScale, y)),
        ve::CallFunc::create([fox] { mirror(fox); }),
        ve::MoveTo::create(FOX_WALK_SECONDS, ve::Vec2(FOX_LEFT * widthScale, y)),
        ve::CallFunc::create([fox] { mirror(fox); }),
    })));
}

// The menu is asked first, so its button wins over an area beneath it. A chosen area returns
// false, which leaves the touch unclaimed.
bool SelectScene::onTouchBegan(ve::Touch* touch, ve::Event*) {
    if (!_touchEnabled) return false;
    GameScene* game = GameScene::gameScene;
    MenuLayer* menu = game ? game->getMenuLayer() : nullptr;
    if (menu && menu->menuButton(touch, false, game->getDressUpFlag(), game->getBackButtonFlag())) return true;

    if (_areaRoot) {
        // The areas count in the scene file's order; their depths only decide how they are drawn.
        std::vector<ve::Node*> areas = _areaRoot->getChildren();
        // Sorts a copy, so the children keep their drawing order.
        std::stable_sort(areas.begin(), areas.end(), [](const ve::Node* a, const ve::Node* b) {
            return a->getOrderOfArrival() < b->getOrderOfArrival();
        });
        // Where areas overlap, the first to arrive wins even if another is drawn above it; i is
        // the index roomOfArea expects.
        for (std::size_t i = 0; i < areas.size(); ++i) {
            if (!GameOther::getIsClickNode(areas[i], touch->getLocation())) continue;
            GameSoundManager::getInstance()->playEffect("buttonup.mp3");
            _touchEnabled = false;
            if (game) game->setSelectedArea(int(i));
            carMoveLogic();
            return false;
        }
    }
    setMenuLayerTouch(menu, touch);
    return true;
}

void SelectScene::onTouchMoved(ve::Touch*, ve::Event*) {}

void SelectScene::onTouchEnded(ve::Touch*, ve::Event*) {}

// Waits for the next update, so the room switch does not start inside the touch handler.
void SelectScene::carMoveLogic() { scheduleUpdate(); }

void SelectScene::update(float) {
    // Stopped first, so one choice asks for one switch.
    unscheduleUpdate();
    GameScene* game = GameScene::gameScene;
    if (!game) return;
    const int room = roomOfArea(game->getSelectedArea());
    if (room >= 0) GameScene::setLoading(game, room, 0);
}
