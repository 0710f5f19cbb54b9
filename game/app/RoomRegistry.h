// The one place that knows which mediator class runs each room. The game scene asks it for a room's
// mediator when it builds the room, the interlude card asks it what starts once the card has gone, and
// the shell asks it whether the doctor room is running. A room without its own entry yet is run by the
// framework's plain ButtonMediator, so every room opens and closes end to end from the start.
// Deliberately absent: the per-room music, scene files, page counts and menu flags (GameScene keeps those).
#pragma once
#include <functional>

class ButtonMediator;

struct RoomBuilder {
    // A new room mediator (in the release pool), or none when it could not be made.
    std::function<ButtonMediator*()> create;
    // Runs once the interlude card has risen away; none for rooms whose opening needs no cue.
    std::function<void(ButtonMediator* mediator)> afterInterlude;
    // Whether an instance of this room's mediator is running; none answers false.
    std::function<bool()> isRunning;
};

class RoomRegistry {
public:
    RoomRegistry() = delete;

    // The builder of a room: a replacement set with setBuilder, else the room's own entry, else the
    // plain ButtonMediator.
    static RoomBuilder builder(int house);
    static ButtonMediator* createMediator(int house);
    static bool isRunning(int house);

    // Replaces a room's builder for the rest of the run (tests put probe rooms in with this).
    static void setBuilder(int house, RoomBuilder builder);
    // Back to the built-in entries.
    static void resetBuilders();
};
