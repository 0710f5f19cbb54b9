// The rack that slides in from the right with the crown or earring list, the lists themselves, and the
// list items' touches: touched, pulled out, moved, let go, tapped. Earrings are put on here; a crown
// choice starts its placement (QueenMediatorCrown.cpp).
#include <algorithm>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/GameListIconMediator.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ItemListBuilder.h"
#include "game/mediator/ListMediator.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"
#include "game/services/GameEffectLayer.h"
#include "game/services/GameSoundManager.h"

namespace {

// A tap on a box reaches touchEndFunc, which has initListContent build the list, put it under
// TAG_LIST in _listArea and slide the rack in; jiaziMoveOut slides it back and drops the list at
// the end. _curListType, set when a list is built, tells the item handlers whether k means an
// earring or a crown. A pulled item is carried by the drop icon, with its list picture as the drop
// target, until onEndTouch uses it or ends the drag. A plain tap goes to onListClick instead, and
// the table view's pulled flag keeps one gesture from counting as both.
constexpr int kListEarrings = 0, kListCrowns = 1;
// Items run from 0 to 6, where 0 takes the piece off and 1 to 6 are pieces to wear.
constexpr int kItemCount = 7;
constexpr float kRackSeconds = 0.2f;

// An item's own picture, shown while it is pressed or pulled; also the list icon of every item but the
// first, which shows the cross that takes the piece off.
std::string pressedPicture(int listType, int k) {
    // For example, crown 3 gives "_wangguan3_wanghou_dressup.png" and earring 3 gives
    // "_earring3_wanghou_dressup.png".
    return tool_names::format(listType == kListEarrings ? "_earring%d_wanghou_dressup.png" : "_wangguan%d_wanghou_dressup.png", k);
}
std::string iconPicture(int listType, int k) { return k == 0 ? "x.png" : pressedPicture(listType, k); }

// The item is the picture's direct parent; the answer is null for a null picture or a parent of
// another type, so callers check it.
ListIconMediator* itemOf(ve::Sprite* picture) {
    return picture ? dynamic_cast<ListIconMediator*>(picture->getParent()) : nullptr;
}
bool hasOverlay(ve::Sprite* picture) {
    ListIconMediator* item = itemOf(picture);
    return item && item->getChildByTag(ListIconMediator::OVERLAY_TAG);
}

} // namespace

// ---- the rack ----

void QueenMediator::jiaziMoveIn() {
    // The slide is relative, half the rack's width to the left, so a second one started while the
    // rack is moving or already out would carry it too far.
    if (!_rackNode || _rackNode->getActionByTag(TAG_RACK_MOTION) || _isRackShown) return;
    _rackNode->setVisible(true);
    // Set as the slide starts, not when it ends, so the rack counts as open while still moving in.
    _isRackShown = true;
    ve::Action* in = ve::MoveBy::create(kRackSeconds, ve::Vec2(-_rackNode->getContentSize().width * 0.5f, 0));
    in->setTag(TAG_RACK_MOTION);
    _rackNode->runAction(in);
}

// Answers false only when there is no open, visible rack. True means that the slide out has begun,
// that a slide is already running, or that the touch is on a tool the rack stays open for. A null
// touch skips the tool test and folds the rack away.
bool QueenMediator::jiaziMoveOut(ve::Touch* touch) {
    if (!_rackNode || !_isRackShown || !_rackNode->isVisible()) return false;
    if (touch) {
        // The tools that work beside an open rack keep it in place. The tray claims such a tool itself
        // when the touch reaches it; taking it as the click target here would leave it taken whenever the
        // touch goes elsewhere (a crown on its way, the gem game), and the salon would refuse every touch.
        if (ve::Node* pages = getPageContainer()) {
            const ve::Vec2 location = touch->getLocation();
            const auto& pageList = pages->getChildren();
            for (auto page = pageList.rbegin(); page != pageList.rend(); ++page) {
                const auto& items = (*page)->getChildren();
                for (auto it = items.rbegin(); it != items.rend(); ++it) {
                    ve::Node* item = *it;
                    const std::string& name = item->getName();
                    if (name == "noclick" || !GameOther::getIsClickNode(item, location)) continue;
                    if (name == "shuzi2_wanghou_dressup" || name == "juanfaqi_wanghou_dressup" ||
                        name == "dingxing_wanghou_dressup" || name == "earringbox_wanghou_dressup")
                        return true;
                }
            }
        }
    }
    // A touch during the slide in does not turn the rack round; it stays marked as shown, and a
    // later touch can close it.
    if (_rackNode->getActionByTag(TAG_RACK_MOTION)) return true;
    _isRackShown = false;
    ve::Node* area = _listArea;
    ve::Node* rack = _rackNode;
    // The list goes only after the slide, so the rack does not leave the screen empty.
    ve::Action* out = ve::Sequence::create(
        {ve::MoveBy::create(kRackSeconds, ve::Vec2(rack->getContentSize().width * 0.5f, 0)),
         ve::CallFunc::create([this, area, rack] {
             if (ve::Node* list = area ? area->getChildByTag(TAG_LIST) : nullptr) {
                 // An item pulled out of the list as it went loses its finger with the list: its drag
                 // ends here, or the salon would wait for that finger for ever.
                 for (ve::Node* n = getDropTargetNode(); n; n = n->getParent())
                     if (n == list) {
                         // One end is enough for the whole drag, and the walk stops here because
                         // ending it may change the drop target the walk began from.
                         onEndCallBackManural();
                         break;
                     }
                 list->removeFromParent();
             }
             rack->setVisible(false);
         })});
    out->setTag(TAG_RACK_MOTION);
    rack->runAction(out);
    return true;
}

// Touches on the open list and on the two boxes are left alone: the list needs them for its items,
// and a box swaps the list in the open rack through touchEndFunc. Any other touch is handed to
// jiaziMoveOut.
bool QueenMediator::decodeJingziMove(ve::Touch* touch) {
    if (!touch) return false;
    const ve::Vec2 location = touch->getLocation();
    if (_isRackShown && _listArea && GameOther::getIsClickNode(_listArea, location)) return false;
    for (const char* box : {"wangguanbox_wanghou_dressup", "earringbox_wanghou_dressup"}) {
        ve::Node* node = trayTool("page3", box);
        if (node && GameOther::getIsClickNode(node, location)) return false;
    }
    return jiaziMoveOut(touch);
}

void QueenMediator::touchEndFunc(ve::Touch*, const std::string& name) {
    if (name == "earringbox_wanghou_dressup")
        initListContent(kListEarrings);
    else if (name == "wangguanbox_wanghou_dressup")
        initListContent(kListCrowns);
    else
        return;
    GameOther::changeGRAYNodeToWhite(getClickTargetNode());
}

// ---- the lists ----

void QueenMediator::initListContent(int listType) {
    // While the present list's container is still running an action, such as a scroll, the request
    // is dropped and that list stays.
    auto* current = _listArea ? dynamic_cast<ListMediator*>(_listArea->getChildByTag(TAG_LIST)) : nullptr;
    if (current && current->getTableView() && current->getTableView()->getContainer() &&
        current->getTableView()->getContainer()->getNumberOfRunningActions() > 0)
        return;

    GameData* data = GameData::getInstance();
    const bool rewardReady = ADManager::_isRewardCacheDone;
    ItemListBuilder builder(this);
    _curListType = listType;

    if (listType == kListEarrings || listType == kListCrowns) {
        for (int k = 0; k < kItemCount; ++k) {
            // Only crowns can be locked, and only when a reward is ready. If 3 is in
            // _crownLockItems, crown 3 is locked until wangguanADVector[3] is true; an index past
            // the end of that vector counts as not yet unlocked.
            const bool locked = listType == kListCrowns && rewardReady &&
                                std::find(_crownLockItems.begin(), _crownLockItems.end(), k) != _crownLockItems.end() &&
                                !(std::size_t(k) < data->wangguanADVector.size() && data->wangguanADVector[std::size_t(k)]);
            builder.add(k, iconPicture(listType, k), locked, "");
        }
    }

    ListMediator* list = builder.build(_listArea, true, true);
    // The old list is still in place at this point, so a failed build leaves it showing.
    if (!list) return;

    // The scroll hint: the list shows its end, then runs back to its start.
    _isListHintPending = true;
    list->runSlideEnd(ve::Vec2(0, _listArea->getContentSize().height));
    // Both callbacks find the list by its tag when they fire, since the one built here may have
    // been replaced or removed by then. The first fires after 0.02 seconds, when the new list has
    // long been added below.
    runAction(ve::Sequence::create({ve::DelayTime::create(0.02f), ve::CallFunc::create([this] {
                                        // The flag lets one scroll hint through for each time it
                                        // is set, even when several of these sequences are
                                        // waiting.
                                        if (!_isListHintPending) return;
                                        _isListHintPending = false;
                                        if (auto* shown = dynamic_cast<ListMediator*>(_listArea->getChildByTag(TAG_LIST)))
                                            shown->runEndSlideStart();
                                    }),
                                    ve::DelayTime::create(0.5f), ve::CallFunc::create([this] {
                                        auto* shown = dynamic_cast<ListMediator*>(_listArea->getChildByTag(TAG_LIST));
                                        if (shown && shown->getTableView()) shown->getTableView()->setIsScrolling(true);
                                    })}));

    _listArea->removeChildByTag(TAG_LIST);
    _listArea->addChild(list, 0, TAG_LIST);
    jiaziMoveIn();
}

void QueenMediator::onTouchListBegan(ve::Sprite* picture, ve::Touch*, int k) {
    if (!picture || hasOverlay(picture)) return;
    if (_curListType == kListCrowns) {
        // The cross takes the crown off as soon as it is touched, without waiting for a tap or a
        // pull; onEndTouch and onListClick therefore do nothing more for crown 0.
        if (k == 0) {
            if (_wornCrown) _wornCrown->removeFromParent();
            _wornCrown = nullptr;
            return;
        }
        // This mode holds back crowns only; an earring still gets its pressed look.
        if (_childTouchMode == 1) return;
    } else if (_curListType != kListEarrings) {
        return;
    }
    // The pressed look: the item's own picture, a little larger.
    picture->setTexture(pressedPicture(_curListType, k));
    picture->stopAllActions();
    picture->runAction(ve::ScaleTo::create(0.2f, picture->getScale() * 1.2f));
}

void QueenMediator::onBeginTouch(ve::Sprite* picture, ve::Touch* touch, int k) {
    ListIconMediator* item = itemOf(picture);
    if (!picture || (item && item->hasLock()) || _childTouchMode == 1) return;
    if (_curListType != kListEarrings && _curListType != kListCrowns) return;
    if (auto* list = _listArea ? dynamic_cast<ListMediator*>(_listArea->getChildByTag(TAG_LIST)) : nullptr)
        if (list->getTableView()) list->getTableView()->setIsPulled(true);
    // This sprite only serves as a pattern: addDropIconSprite puts a clone of it on the effect
    // layer, and the clone is what follows the finger.
    ve::Sprite* sprite = ve::Sprite::create(pressedPicture(_curListType, k));
    if (!sprite) return;
    sprite->setUserDataText("frame");
    addDropIconSprite(sprite, touch->getLocation());
    sprite->setScale(GameOther::getWindowBigScale());
    // jiaziMoveOut climbs from this node to find out whether the drag belongs to the list it is
    // removing.
    setDropTargetNode(picture);
    picture->setVisible(true);
    picture->setColor(ve::Color3B(166, 166, 166));
}

// At most one drop icon exists at a time, so an earlier one is taken away first. If cloning fails
// there is none at all, and onEndTouch then returns at once.
void QueenMediator::addDropIconSprite(ve::Sprite* sprite, const ve::Vec2& point) {
    if (ve::Sprite* old = getDropIcon()) {
        old->removeFromParent();
        setDropIcon(nullptr);
    }
    ve::Sprite* icon = GameOther::cloneSpriteFrame(sprite);
    if (!icon) return;
    GameEffectLayer::getInstance()->addChild(icon);
    icon->setPosition(point);
    icon->setScale(icon->getScale() * GameOther::getWindowBigScale());
    setDropIcon(icon);
}

void QueenMediator::onMoveTouch(ve::Touch* touch, ve::Sprite* picture, int) {
    if (hasOverlay(picture) || _childTouchMode == 1) return;
    if (ve::Sprite* icon = getDropIcon()) icon->setPosition(touch->getLocation());
}

// Earrings go on wherever the finger lets go, while a crown has to be let go near the hairdo,
// within the 250 given to the test. The cross, a miss or a crown already being placed just ends
// the drag. On success the drag is not ended here but handed on to placeCrown.
void QueenMediator::onEndTouch(ve::Touch* touch, ve::Sprite* picture, int k) {
    if (!getDropIcon()) return;
    if (_curListType == kListEarrings) {
        GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
        putOnEarrings(k);
        onEndCallBackManural();
        return;
    }
    if (_curListType != kListCrowns) {
        onEndCallBackManural();
        return;
    }
    const ve::Vec2 location = touch->getLocation();
    if (!GameOther::getIsClickRectNodeScale(hairdo(), location, 250, true) || k == 0 || _isCrownPlacing) {
        onEndCallBackManural();
        return;
    }
    placeCrown(picture, k, false, location);
}

void QueenMediator::onListClick(ve::Sprite* picture, int k) {
    ListIconMediator* item = itemOf(picture);
    if (ve::Node* lock = item ? item->getChildByTag(ListIconMediator::LOCK_TAG) : nullptr) {
        GameData* data = GameData::getInstance();
        // With rewardCount above 1 only the tapped lock comes off; otherwise all lock pictures in
        // the list go together.
        if (ADManager::rewardCount > 1) {
            if (auto* lockSprite = dynamic_cast<ve::Sprite*>(lock)) {
                // Erasing from the vector may release the last other reference, so this one keeps
                // the sprite alive until it has left its parent.
                ve::RefPtr<ve::Sprite> keep(lockSprite);
                data->listLockVector.eraseObject(lockSprite);
                lockSprite->removeFromParent();
            }
        } else {
            for (ve::Sprite* each : data->listLockVector) each->removeFromParent();
            data->listLockVector.clear();
        }
        // Remembers the tapped crown as unlocked, so the next initListContent builds it without a
        // lock. Only index k is recorded, even when all lock pictures were removed above.
        if (_curListType == kListCrowns) {
            for (int locked : _crownLockItems)
                if (locked == k && std::size_t(k) < data->wangguanADVector.size())
                    data->wangguanADVector[std::size_t(k)] = true;
        }
        ADManager::showRewardInterstial();
        // A tap that lifts a lock chooses nothing; putting the crown on takes another tap or a
        // pull.
        return;
    }
    auto* list = _listArea ? dynamic_cast<ListMediator*>(_listArea->getChildByTag(TAG_LIST)) : nullptr;
    if (list && list->getTableView() && list->getTableView()->getIsPulled()) {
        list->getTableView()->setIsPulled(false);
        return;
    }
    if (_curListType == kListEarrings) {
        GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
        putOnEarrings(k);
        GameOther::changeGRAYNodeToWhite(picture);
        return;
    }
    if (_curListType != kListCrowns || _isCrownPlacing || k == 0 || _childTouchMode == 1) return;
    // A tap has no place where the piece was dropped, so the zero point goes along with true,
    // where onEndTouch passes false and the finger's location.
    placeCrown(picture, k, true, ve::Vec2::ZERO);
}

void QueenMediator::putOnEarrings(int k) {
    ve::Node* face = zhengmian();
    auto* earrings = face ? dynamic_cast<ve::Sprite*>(face->getChildByName("earring_wanghou_dressup")) : nullptr;
    // The earring sprite stays on the face and only changes its picture; for k = 0 it gets
    // "touming.png" instead of being removed.
    if (earrings) earrings->setTexture(k == 0 ? std::string("touming.png") : tool_names::format("earring%d_wanghou_dressup.png", k));
    // Stored even when the face has no earring sprite to change.
    GameData::getInstance()->setEarringIndex(k);
    GameOther::changeGRAYNodeToWhite(earrings);
}
