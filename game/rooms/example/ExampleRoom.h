// The example room of docs/ROOMS.md: the smallest whole room, written to be copied. A one-page tray
// with two tools, a brush and a sponge, and a stain on the floor; a guide arrow points at the stain
// until a tool is dropped on it, which cleans it with a star burst. Everything the framework does with
// the tools (their icons, grab offsets, carry angles, hop on a tap, flight home) comes from the room's
// tool table (ExampleTools.cpp); what a drop does is the room's own (onVirtualDropEnd).
// The room draws its own two pictures, so it needs nothing from the asset pack; a real room loads its
// tray and scenery from its scene files instead.
// Deliberately absent: stages, lists, the room's own touch rules (RoomHooks) - see the other rooms.
#pragma once
#include <string>

#include "engine/core/Create.h"
#include "game/mediator/ButtonMediator.h"

class ExampleRoom : public ButtonMediator {
public:
    VE_CREATE_FUNC(ExampleRoom)
    ~ExampleRoom() override;

    // The running room (none when no example room is on stage).
    static ExampleRoom* running;
    // Back to a fresh process's values (the game's one reset calls it through the room's record).
    static void resetClassState();

    void onEnter() override;
    void onExit() override;

    // ---- framework hooks ----
    void onRun() override;
    void onVirtualDropEnd(ve::Touch* touch) override;
    void onVirtualEnd(ve::Touch* touch, const std::string& name) override;

    bool isCleaned() const { return _isCleaned; }
    int getTaps() const { return _taps; }
    ve::Node* getStain() const { return _stain; }

    // Where the brush lies in the tray and the stain on the floor, in reference points.
    static constexpr float BRUSH_X = 200, BRUSH_Y = 120, SPONGE_X = 420, SPONGE_Y = 120, STAIN_X = 384,
                           STAIN_Y = 600;

private:
    void buildTray();
    void buildStain();

    ve::Node* _stain = nullptr;
    bool _isCleaned = false;
    int _taps = 0;
};
