// The crown gem game as a step state: the stand frame drops in, the chosen crown rises onto it, its five
// gems hop out of their settings, and each gem the player sets back counts; the fifth brings up the
// finished crown picture. The pictures are those of the crown's group in the main scene ("wangguan").
// Deliberately absent: the dragging and the settings' acceptance of a gem (the room), and the finished
// crown on the queen's head (the room's decodePrintScreenWangguan).
#pragma once
#include <string>

#include "game/mediator/FuncState.h"

class WangguanState : public FuncState {
public:
    // A new state for crown `crown` (1 ... 6) on the room's main scene node (in the release pool), or none.
    static WangguanState* create(ve::Node* node, int crown);
    // The node's own init() stays callable beside this one.
    using FuncState::init;
    bool init(ve::Node* node, int crown);

    // ---- added after FuncState's, in slot order ----
    virtual int getType() const;
    virtual void setType(int type);
    virtual int getCount() const;
    virtual void setCount(int count);

    // Frame and crown in, the gems hop out.
    void show() override;
    // The crown's pictures go, the frame rises away and the dimmed backdrop fades.
    void over() override;
    // One more gem set; the fifth fades in the finished crown.
    void nextStep() override;

    static constexpr int GEM_COUNT = 5;
    // "baoshi<crown>_<gem>wanghou_dressup": a gem (child of the group) and its setting (child of the crown).
    static std::string gemName(int crown, int gem);
    // P."wangguan"."<crown>", the crown's group, and its crown "wangguan<crown>".
    static ve::Node* group(ve::Node* player, int crown);
    static ve::Node* crown(ve::Node* player, int crown);

private:
    ve::Node* stand() const;
    int _type = 0;
    int _count = 0;
};
