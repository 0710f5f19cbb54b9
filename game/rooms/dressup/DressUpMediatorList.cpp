// The dress-up room's item lists and what a chosen item does: building a category's list with its icons
// and reward locks, the scroll hint of a long list, and putting the chosen picture on the girl.
#include "game/rooms/dressup/DressUpMediator.h"

#include <algorithm>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "game/mediator/GameListIconMediator.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ItemListBuilder.h"
#include "game/mediator/ListMediator.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"
#include "game/services/GameSoundManager.h"

namespace {

// Lists this long or longer open at their far end and scroll back to show there is more.
constexpr int kHintFromItems = 4;
// The hint starts a moment after the build, and the finger may scroll once it has run (0.5 s).
constexpr float kHintDelaySeconds = 0.02f;
constexpr float kHintSlideSeconds = 0.5f;

// Hair and dress pictures count from 1 while k counts from 0. Necklaces and decorations keep place
// 0 for the "x.png" that takes the item off, so there k is the picture number: k = 2 gives
// "_hair3_dressup.png" but "_necklace2_dressup.png". onListClick must follow the same numbering.
std::string iconPicture(int listType, int k) {
    switch (listType) {
    case DressUpMediator::LIST_HAIR: return DressUpMediator::formatPicture("_hair%d_dressup.png", k + 1);
    case DressUpMediator::LIST_DRESS: return DressUpMediator::formatPicture("_dress%d_dressup.png", k + 1);
    case DressUpMediator::LIST_NECKLACE:
        return k == 0 ? "x.png" : DressUpMediator::formatPicture("_necklace%d_dressup.png", k);
    case DressUpMediator::LIST_ZHUANGSHI:
        return k == 0 ? "x.png" : DressUpMediator::formatPicture("_zhuangshi%d_dressup.png", k);
    default: return {};
    }
}

// The game data's unlock flags of a category, or none for a category without locks.
std::vector<bool>* unlockFlags(int listType) {
    // The pointer leads into the game data itself, so what onListClick writes through it holds for
    // later list builds too.
    GameData* data = GameData::getInstance();
    switch (listType) {
    case DressUpMediator::LIST_HAIR: return &data->hairADVector;
    case DressUpMediator::LIST_DRESS: return &data->dressADVector;
    case DressUpMediator::LIST_ZHUANGSHI: return &data->zhuangshiADVector;
    default: return nullptr;
    }
}

// A position outside the flags counts as not unlocked, so a flag vector that is too short leaves
// the item locked instead of being read past its end.
bool isUnlocked(int listType, int k) {
    const std::vector<bool>* flags = unlockFlags(listType);
    return flags && k >= 0 && std::size_t(k) < flags->size() && (*flags)[std::size_t(k)];
}

} // namespace

// The necklace and decoration counts include the take-off place: 11 means "x.png" and ten
// necklaces, 7 means "x.png" and six decorations.
int DressUpMediator::itemCount(int listType) {
    switch (listType) {
    case LIST_HAIR: return 10;
    case LIST_DRESS: return 10;
    case LIST_NECKLACE: return 11;
    case LIST_ZHUANGSHI: return 7;
    default: return 0;
    }
}

const std::vector<int>& DressUpMediator::lockedItems(int listType) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<int> none;
    switch (listType) {
    case LIST_HAIR: return _hairLockItems;
    case LIST_DRESS: return _dressLockItems;
    case LIST_ZHUANGSHI: return _zhuangshiLockItems;
    default: return none;
    }
}

std::string DressUpMediator::formatPicture(const std::string& pattern, int n) {
    std::string name = pattern;
    // Replaces the first "%d" only. "necklace%d_dressup.png" with 3 gives "necklace3_dressup.png",
    // and a plain name such as "touming.png" comes back unchanged.
    if (const std::size_t at = name.find("%d"); at != std::string::npos) name.replace(at, 2, std::to_string(n));
    return name;
}

// ---- lists ----

void DressUpMediator::initListContent(int listType) {
    // Checked before _curListType changes; otherwise a refused request would leave the old list on
    // the rack while its taps were handled as another category.
    if (judgeListMove()) return;
    const bool rewardReady = ADManager::_isRewardCacheDone;
    ItemListBuilder builder(this);
    DropMediator::_curListType = listType;

    const std::vector<int>& locked = lockedItems(listType);
    const int count = itemCount(listType);
    for (int k = 0; k < count; ++k) {
        // A lock needs three things at build time: a reward ready, k among the category's locked
        // items, and no unlock flag yet. Hair item 2, drawn as "_hair3_dressup.png", is locked
        // until hairADVector[2] is true. Without a ready reward the same list is built with no
        // locks.
        const bool lockedNow = rewardReady && std::find(locked.begin(), locked.end(), k) != locked.end() &&
                               !isUnlocked(listType, k);
        if (GameListIconMediator* icon = builder.add(k, iconPicture(listType, k), lockedNow, "2ban_dressup.png"))
            icon->setisvertical(true);
    }

    ListMediator* list = builder.build(_listArea, true, false);
    if (!list) return;

    // The four categories hold 7 to 11 items, so they all take the hint branch; the short branch
    // lets the finger scroll at once because no hint will do it later.
    if (count < kHintFromItems) {
        if (ListTableView* table = list->getTableView()) table->setIsScrolling(true);
    } else {
        _isListHintPending = true;
        list->runSlideEnd(ve::Vec2(0, _listArea->getContentSize().height));
        // May be called before the list is in the rack: its first step looks the list up 0.02 s
        // later, when it already hangs under LIST_TAG.
        playListHint();
    }

    // The old list goes first, since getList finds the list by this tag and must not meet two.
    _listArea->removeChildByTag(LIST_TAG);
    _listArea->addChild(list, 0, LIST_TAG);
    jiaziMoveIn();
}

void DressUpMediator::playListHint() {
    // Both steps act on whichever list is in the rack by then: a quicker rebuild takes the hint over.
    runAction(ve::Sequence::create({
        ve::DelayTime::create(kHintDelaySeconds),
        ve::CallFunc::create([this] {
            // After two builds within 0.02 s, the first hint to fire clears the flag and scrolls
            // the newer list; the second stops here instead of scrolling it again.
            if (!_isListHintPending) return;
            _isListHintPending = false;
            if (ListMediator* list = getList()) list->runEndSlideStart();
        }),
        ve::DelayTime::create(kHintSlideSeconds),
        ve::CallFunc::create([this] {
            if (ListMediator* list = getList())
                if (ListTableView* table = list->getTableView()) table->setIsScrolling(true);
        }),
    }));
}

void DressUpMediator::onListClick(ve::Sprite* sprite, int k) {
    auto* icon = sprite ? dynamic_cast<ListIconMediator*>(sprite->getParent()) : nullptr;
    // A locked tap ends in the return below, so it only unlocks; wearing the item takes another
    // tap.
    if (ve::Node* lock = icon ? icon->getChildByTag(ListIconMediator::LOCK_TAG) : nullptr) {
        GameData* data = GameData::getInstance();
        // Above 1, only the tapped lock disappears. Otherwise every listed lock does, yet only the
        // tapped item gets its flag below, so the others can be locked again at the next build.
        if (ADManager::rewardCount > 1) {
            lock->removeFromParent();
            if (auto* lockSprite = dynamic_cast<ve::Sprite*>(lock)) data->listLockVector.eraseObject(lockSprite);
        } else {
            for (ve::Sprite* each : data->listLockVector) each->removeFromParent();
            data->listLockVector.clear();
        }
        if (std::vector<bool>* flags = unlockFlags(_curListType)) {
            // Only positions from the category's locked list are marked, and only within the
            // flags' size.
            for (int item : lockedItems(_curListType))
                if (item == k && std::size_t(k) < flags->size()) (*flags)[std::size_t(k)] = true;
        }
        ADManager::showRewardInterstial();
        return;
    }

    // The saved index doubles as "nothing chosen": addJewel skips 0. Hair and dress therefore save
    // k + 1, so their first item is stored as 1, while necklace and decoration save k, where 0 is
    // the take-off place.
    switch (_curListType) {
    case LIST_HAIR:
        dressUp(sprite, "hair_dressup", "hair%d_dressup.png", k + 1, true);
        GameData::getInstance()->setHairIndex(k + 1);
        GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
        // The starting hair is a separate node and would show along with the chosen one.
        removeChunshi(0);
        break;
    case LIST_DRESS:
        dressUp(sprite, "dress_dressup", "dress%d_dressup.png", k + 1, true);
        GameData::getInstance()->setDressIndex(k + 1);
        removeChunshi(1);
        break;
    case LIST_NECKLACE:
        dressUp(sprite, "necklace_dressup", k == 0 ? "touming.png" : "necklace%d_dressup.png", k, true);
        GameData::getInstance()->setNecklaceIndex(k);
        GameOther::changeGRAYNodeToWhite(sprite);
        // The earrings belong to the necklace.
        dressUp(sprite, "earring_dressup", k == 0 ? "touming.png" : "earring%d_dressup.png", k, true);
        if (k != 0) GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
        // Saved apart from the necklace, because addJewel restores the two from separate indices.
        GameData::getInstance()->setEarringIndex(k);
        GameOther::changeGRAYNodeToWhite(sprite);
        break;
    case LIST_ZHUANGSHI:
        dressUp(sprite, "zhuangshi_dressup", k == 0 ? "touming.png" : "zhuangshi%d_dressup.png", k, true);
        GameData::getInstance()->setZhuangshiIndex(k);
        GameOther::changeGRAYNodeToWhite(sprite);
        break;
    default:
        break;
    }
}

// ---- the girl ----

void DressUpMediator::dressUp(ve::Sprite* sprite, const std::string& nodeName, const std::string& pictureFormat,
                              int n, bool withFeedback) {
    if (withFeedback) GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    ve::Node* girl = getGirl();
    ve::Node* node = girl ? girl->getChildByName(nodeName) : nullptr;
    if (auto* worn = dynamic_cast<ve::Sprite*>(node)) worn->setTexture(formatPicture(pictureFormat, n));
    // Hair is drawn by two nodes, so the back one changes with the front: n = 3 puts
    // "hair3_dressup2.png" on "_hair_dressup".
    if (nodeName == "hair_dressup" && girl) {
        if (auto* back = dynamic_cast<ve::Sprite*>(girl->getChildByName("_hair_dressup"))) {
            // Cleared first, so a missing back picture leaves no old back hair behind.
            back->setTexture("touming.png");
            back->setTexture(formatPicture("hair%d_dressup2.png", n));
            GameOther::changeGRAYNodeToWhite(back);
        }
    }
    GameOther::changeGRAYNodeToWhite(node);
    if (sprite) GameOther::changeGRAYNodeToWhite(sprite);

    // The list type alone is not enough, because addJewel also calls this while building the room;
    // withFeedback keeps the restored dress from setting off the effect.
    if (_curListType == LIST_DRESS && withFeedback && node && node->getParent()) {
        // The position is relative to the node's parent, so it goes through world space into this
        // room's space, where the effect is placed.
        const ve::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
        yanhuaParticleEffect(this, convertToNodeSpace(world));
    }
}

void DressUpMediator::removeChunshi(int kind) {
    ve::Node* girl = getGirl();
    if (!girl) return;
    // Starting hair has a back and a front node, the starting dress just one; another kind gives
    // an empty list and hides nothing. The nodes are hidden, not removed, so they can still be
    // found by name.
    const std::vector<const char*> names = kind == 0   ? std::vector<const char*>{"_chushihair_dressup", "chushihair_dressup"}
                                           : kind == 1 ? std::vector<const char*>{"chushidress_dressup"}
                                                       : std::vector<const char*>{};
    for (const char* name : names)
        if (ve::Node* node = girl->getChildByName(name)) node->setVisible(false);
}
