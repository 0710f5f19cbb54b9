// A room's tools as the framework handles them: one row per tool name (or part of one), saying what
// stands for the tool in the hand, where the finger holds it, how it is lifted, carried and flown home,
// and how a touch on it is claimed, pulled, tapped and shadowed. A room declares its table in its own
// folder and gives it through its record; the framework looks a name up in the running room's table
// first, then in its own (rules for names no room of this game uses).
//
// How a name is found: a row matches when its name is the tool's (Is), a part of it (Contains) or its
// start (StartsWith). For a value (a picture, an offset, an angle, a lift) the first matching row that
// gives one wins; a flag holds when any matching row sets it. So one tool may take two rows when its
// value rules match differently (the exact name for the offset, any name containing it for the angle).
// Deliberately absent: what a drop does (the room's drag hooks decide) and anything a room does with
// a tool once it is in place.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace ve {
class Sprite;
}

enum class NameMatch { Is, Contains, StartsWith };

// How the icon leaves the tray once picked up (a pull moves it with the finger at once instead).
enum class Lift {
    Raised,    // turned to its carrying angle, grown by a fifth and moved under the finger in 0.2 s
    ToFinger,  // the same, but to the finger itself rather than to the grab offset below it
    FromHeld,  // starts under the finger already, then turns and grows there
    Flat,      // turned in 0.4 s and moved under the finger, never grown
    Shrunk,    // made smaller by three tenths and left where the tool lay
};

// Where the finger holds the icon, in reference points; w and h are the icon's unscaled content size.
// x = xw * w + xh * h + x0 (y alike).
struct GrabOffset {
    float xw = 0, xh = 0, x0 = 0;
    float yw = 0, yh = 0, y0 = 0;
    ve::Vec2 at(const ve::Size& size) const {
        return {xw * size.width + xh * size.height + x0, yw * size.width + yh * size.height + y0};
    }
};

struct ToolRule {
    NameMatch match = NameMatch::Contains;
    const char* name = "";

    // ---- the icon in the hand ----
    // A picture of its own instead of a copy of the tool; one that cannot be loaded leaves no icon.
    const char* picture = nullptr;
    // Adds to the icon made from `picture` (a spoon's medicine, a turned picture).
    std::function<void(ve::Sprite* icon)> dressIcon = nullptr;
    // Copied as a sheet frame, as a sprite marked "frame" is.
    bool copiesFrame = false;
    std::optional<GrabOffset> grab = std::nullopt;
    // Leaves the grab offset as the last drag left it.
    bool keepsGrab = false;
    std::optional<float> carryAngle = std::nullopt;
    std::optional<Lift> lift = std::nullopt;
    // The icon starts its lift here (reference points) instead of where the tool lies.
    std::optional<ve::Vec2> liftFrom = std::nullopt;
    // The tool is set straight before its icon is made.
    bool straightensTool = false;
    // Tool and icon are both turned to this angle once the icon is made.
    std::optional<float> turnsTool = std::nullopt;
    // The icon is never shown mirrored.
    bool unflipsIcon = false;
    // The flight home turns the icon to this angle instead of the tool's own.
    std::optional<float> homeAngle = std::nullopt;
    // The flight home aims this many reference points below the tool.
    float homeDrop = 0;
    // A drop ends at once, with no flight home.
    bool endsWithoutFlight = false;

    // ---- touch began ----
    // A box whose tap makes the neighbouring tool hop; it is claimed but never held for pick-up.
    bool hopsNeighbour = false;
    // A box that is whitened when touched and claimed, never held for pick-up.
    bool whitenedAndClaimed = false;
    // Whitened when touched, but not claimed (a tap still makes the neighbour hop).
    bool whitenedOnly = false;
    // Claimed (not whitened) when the room refuses to hand tray tools out (onVirtualAutoDrop).
    bool claimedWhenHandingRefused = false;
    // The touch goes on to the layers behind.
    bool passesThrough = false;
    // A touch on a child of the tool (not the tool) goes on to the layers behind.
    bool childTouchPassesThrough = false;
    // The touch claims the sibling of this name instead (a cap for its thermometer).
    const char* claimsSibling = nullptr;
    // A group of tools no touch looks into.
    bool groupSkipped = false;
    // Picked up the moment it is touched, not after the hold.
    bool pickedUpAtOnce = false;
    // A node of the reader UI that claims a touch no tray tool took.
    bool claimedWhenMissed = false;

    // ---- touch moved ----
    bool neverPulled = false;
    // A slide that starts on it never scrolls the tray.
    bool holdsTray = false;

    // ---- touch end ----
    // A tap does nothing (no hop, no room tap).
    bool ignoresTap = false;
    // Never hops after a tap.
    bool neverHops = false;
    // Siblings that hop with it on a tap.
    std::vector<const char*> hopsWith = {};
    // Its shadow is left alone when a touch on it ends without a tap.
    bool keepsShadowAtEnd = false;
    // Has no shadow at all.
    bool noShadow = false;
    // Carries its shadow as a child rather than beside itself.
    bool shadowIsChild = false;

    bool matches(const std::string& tool) const;
};

using ToolTable = std::vector<ToolRule>;

// The framework's own rows: tools the interaction framework has always known by name that no room of
// this game uses. Looked at after the running room's table.
const ToolTable& frameworkTools();

namespace tool_table {

// The first row matching `tool` in `room` (none: no room table), then in the framework's own table,
// for which `gives` holds; none when no row does.
const ToolRule* find(const ToolTable* room, const std::string& tool, bool (*gives)(const ToolRule&));
// Whether any matching row of either table sets `flag`.
bool any(const ToolTable* room, const std::string& tool, bool ToolRule::*flag);
// Every row of either table that sets `flag`, the room's first.
std::vector<const ToolRule*> withFlag(const ToolTable* room, bool ToolRule::*flag);

} // namespace tool_table
