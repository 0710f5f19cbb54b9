// The gem game's pictures and count.
#include "game/rooms/queen/WangguanState.h"
#include "game/rooms/queen/StateScenery.h"

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Create.h"
#include "engine/director/Director.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ToolNames.h"

namespace {
// The crown without its gems (1) and finished (2).
std::string crownPicture(int crown, int which) {
    // A `which` other than 1 gives the finished picture: crown 3 with 1 gives
    // "wangguan3_1wanghou_dressup", with 2 "wangguan3_2wanghou_dressup".
    return tool_names::format(which == 1 ? "wangguan%d_1wanghou_dressup" : "wangguan%d_2wanghou_dressup", crown);
}
} // namespace

WangguanState* WangguanState::create(ve::Node* node, int crown) {
    return ve::createAutoreleased<WangguanState>(node, crown);
}

bool WangguanState::init(ve::Node* node, int crown) {
    if (!FuncState::init()) return false;
    _count = 0;
    _type = crown;
    _csbNode = node;
    return true;
}

int WangguanState::getType() const { return _type; }
void WangguanState::setType(int type) { _type = type; }
int WangguanState::getCount() const { return _count; }
void WangguanState::setCount(int count) { _count = count; }

std::string WangguanState::gemName(int crown, int gem) {
    return tool_names::format("baoshi%d_%dwanghou_dressup", crown, gem);
}

// Goes down two levels by child name and lets a null player or a missing stand through as null, so
// callers need to check only the result.
ve::Node* WangguanState::group(ve::Node* player, int crown) {
    ve::Node* stand = player ? player->getChildByName("wangguan") : nullptr;
    return stand ? stand->getChildByName(tool_names::format("%d", crown)) : nullptr;
}

ve::Node* WangguanState::crown(ve::Node* player, int crown) {
    ve::Node* g = group(player, crown);
    return g ? g->getChildByName(tool_names::format("wangguan%d", crown)) : nullptr;
}

// The frame is a child of the same "wangguan" node that holds the crown groups, so it is a sibling
// of those groups.
ve::Node* WangguanState::stand() const {
    ve::Node* view = _csbNode ? _csbNode->getChildByName("wangguan") : nullptr;
    return view ? view->getChildByName("kuang_wanghou_dressup") : nullptr;
}

void WangguanState::show() {
    if (!_csbNode) return;
    state_scenery::dimBackdrop(_csbNode);
    ve::Node* g = group(_csbNode, _type);
    ve::Node* c = crown(_csbNode, _type);
    if (!g || !c) return;
    const float windowHeight = ve::Director::getInstance()->getWinSize().height;
    if (ve::Node* plain = c->getChildByName(crownPicture(_type, 1))) plain->setVisible(true);
    // The reveal showed the crown whole; the finished picture waits for the fifth gem.
    if (ve::Node* finished = c->getChildByName(crownPicture(_type, 2))) finished->setVisible(false);
    // Lowers the crown by exactly what crownUp later adds, so it ends where the scene placed it:
    // at y 300 in a window 1024 high it starts at -724 and returns to 300.
    c->setPositionY(c->getPositionY() - windowHeight);

    // Gems hop out of their settings once the crown stands in its frame.
    const int type = _type;
    // Runs long after show() has returned, so it captures copies of the node pointers and the
    // crown number instead of `this`.
    auto hopGems = [g, c, type] {
        for (int k = 1; k <= GEM_COUNT; ++k) {
            ve::Node* gem = g->getChildByName(gemName(type, k));
            ve::Node* setting = c->getChildByName(gemName(type, k));
            if (!gem || !setting) continue;
            gem->setVisible(true);
            setting->setVisible(true);
            setting->setOpacity(120);
            // The authored place and rotation must be read before the gem is put on its setting,
            // because they are the targets of the hop.
            const ve::Vec2 home = gem->getPosition();
            const float homeRotation = gem->getRotation();
            // The setting's position is in the crown's space and the gem's in the group's, hence
            // the way through world space. This holds only once the crown has stopped rising,
            // which is why the hop comes after crownUp's move.
            gem->setPosition(g->convertToNodeSpace(c->convertToWorldSpace(setting->getPosition())));
            gem->setRotation(setting->getRotation());
            // Each gem takes 0.2 s longer than the one before, from 1.0 s for the first to 1.8 s
            // for the fifth, so they come to rest one after another.
            const float bounce = 1.0f + 0.2f * float(k - 1);
            gem->runAction(ve::Sequence::create(
                {ve::DelayTime::create(1),
                 ve::Spawn::create({ve::EaseBounceOut::create(ve::MoveTo::create(bounce, home)),
                                    ve::RotateTo::create(1, homeRotation)})}));
        }
    };
    auto crownUp = [c, windowHeight, hopGems] {
        c->runAction(ve::Sequence::create(
            {ve::EaseBackInOut::create(ve::MoveBy::create(0.4f, ve::Vec2(0, windowHeight))),
             ve::CallFunc::create(hopGems)}));
    };
    // Without a frame dropIn calls crownUp at once, so the crown and the gems still appear.
    state_scenery::dropIn(stand(), crownUp);
}

// Compares the count from before the increment: calls one to four see 0 to 3 and leave, the fifth
// sees 4 and goes on, and a sixth sees 5 and leaves, so the fade does not start again.
void WangguanState::nextStep() {
    const int before = _count++;
    if (before != GEM_COUNT - 1) return;
    ve::Node* c = crown(_csbNode, _type);
    if (ve::Node* finished = c ? c->getChildByName(crownPicture(_type, 2)) : nullptr) {
        finished->setVisible(true);
        // Opacity goes to 0 before the fade starts, otherwise the picture could show at full
        // strength first.
        finished->setOpacity(0);
        finished->runAction(ve::FadeIn::create(1));
    }
}

void WangguanState::over() {
    if (!_csbNode) return;
    // Hides the plain and finished pictures and the settings alike; the gems hang from the group,
    // so this loop does not reach them.
    if (ve::Node* c = crown(_csbNode, _type))
        for (ve::Node* child : c->getChildren()) child->setVisible(false);
    ve::Node* dim = _csbNode->getChildByName("shutou_wanghou_dressup");
    ve::Node* frame = stand();
    if (!frame) {
        GameOther::toolsFadeOut(dim, 0.6f);
        return;
    }
    // The same distance dropIn uses, so a frame 700 high rises by 1200.
    const float lift = state_scenery::travel(frame);
    frame->runAction(ve::Sequence::create({ve::MoveBy::create(1, ve::Vec2(0, lift)), ve::CallFunc::create([frame, lift, dim] {
                                               // Once out of sight, the frame goes back to its
                                               // resting height and is hidden. dropIn raises it
                                               // from wherever it stands, so without this step each
                                               // round would leave it one lift higher.
                                               frame->setPositionY(frame->getPositionY() - lift);
                                               frame->setVisible(false);
                                               GameOther::toolsFadeOut(dim, 0.6f);
                                           })}));
}
