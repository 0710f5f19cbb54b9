/*
 * Answers the framework's touch questions from the room's state number, read afresh on each call
 * with nothing kept here. State 0 opens the tissue box and tray scrolling, state 1 hands touches
 * behind the tray to the room, and state 2 gets neither.
 */
#include "game/rooms/doctor/DoctorRouting.h"

#include "engine/input/Touch.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GameOther.h"

RoomHooks::Claim DoctorRouting::claimBeforeTray(ve::Touch* touch) {
    if (doctorStateType() != 0) return Claim::Pass;
    ButtonMediator* room = doctorRoom();
    ve::Node* player = room ? room->getPlayerNode() : nullptr;
    ve::Node* tools = player ? player->getChildByName("gongju") : nullptr;
    ve::Node* tissues = tools ? tools->getChildByName("zhijinhe_liliaoshi") : nullptr;
    // While a tool is already carried the box is passed over, so its drag keeps its target.
    if (!tissues || !GameOther::getIsClickNode(tissues, touch->getLocation()) || room->getDropIcon())
        return Claim::Pass;
    room->setClickTargetNode(tissues);
    room->decodeTouch();
    return Claim::Take;
}

RoomHooks::Claim DoctorRouting::claimBehindTray(ve::Touch* touch) {
    if (doctorStateType() != 1) return Claim::Pass;
    return doctorTouchBegan(touch) ? Claim::Take : Claim::Refuse;
}

bool DoctorRouting::mayScrollTray(const ve::Vec2&, const ve::Vec2&) const { return doctorStateType() == 0; }

bool DoctorRouting::mayPull(const std::string&, const ve::Vec2& begin, const ve::Vec2& now) const {
    return pulledUpOnly(begin, now);
}
