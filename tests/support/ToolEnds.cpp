#include "support/ToolEnds.h"

#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/Sprite.h"
#include "game/mediator/DropMediator.h"
#include "support/GameSession.h"

namespace support {

namespace {

const std::map<std::string, ToolEnd>& records() {
    static const std::map<std::string, ToolEnd> all = [] {
        std::map<std::string, ToolEnd> out;
        std::ifstream in(std::string(VELMORA_BUILD_DIR) + "/assets/pack-index.json");
        const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
        if (index.is_discarded() || !index.contains("tools")) return out;
        for (const auto& [picture, record] : index["tools"].items()) {
            const auto& end = record["workingEnd"];
            const auto& grip = record["grip"];
            out[picture] = {ve::Vec2(end[0].get<float>(), end[1].get<float>()),
                            ve::Vec2(grip[0].get<float>(), grip[1].get<float>())};
        }
        return out;
    }();
    return all;
}

} // namespace

std::optional<ToolEnd> toolEnd(const std::string& picture) {
    const auto found = records().find(picture);
    if (found == records().end()) return std::nullopt;
    return found->second;
}

std::optional<ve::Vec2> drawnWorkingEnd(const ve::Sprite* sprite) {
    if (!sprite) return std::nullopt;
    const auto record = toolEnd(sprite->getPictureName());
    if (!record) return std::nullopt;
    return sprite->convertToWorldSpace(record->workingEnd);
}

ve::Vec2 drawnCentre(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}

ve::Vec2 carryTo(GameSession& game, DropMediator* room, const ve::Vec2& finger, const ve::Vec2& target, bool byCentre,
                 int steps) {
    ve::Sprite* icon = room ? room->getDropIcon() : nullptr;
    EXPECT_NE(icon, nullptr) << "no tool in the hand";
    if (!icon) return finger;
    // The lift (and the scissors' turn) ends within 0.4 s; a move after it puts the icon where it
    // follows the finger rigidly (a tool pulled out of the tray waits at its place until then).
    // (A tool at work may keep animating its icon: the wait is bounded, never a failure.)
    for (int i = 0; i < 27 && room->getDropIcon() && room->getDropIcon()->getNumberOfRunningActions() > 0; ++i)
        game.frames(1);
    const ve::Vec2 from = finger + ve::Vec2(2, 2);
    game.move(from);
    game.frames(1);
    icon = room->getDropIcon();
    if (!icon) return from;
    const auto end = byCentre ? std::optional<ve::Vec2>(drawnCentre(icon)) : drawnWorkingEnd(icon);
    EXPECT_TRUE(end) << "the pack records no working end for " << icon->getPictureName();
    if (!end) return from;
    const ve::Vec2 to = from + (target - *end);
    for (int i = 1; i <= steps; ++i) {
        const ve::Vec2 at = from + (to - from) * (float(i) / float(steps));
        game.move(at);
        game.frames(1);
        // A tool that has done its work may leave the hand on the way.
        if (!room->getDropIcon()) return at;
    }
    return to;
}

} // namespace support
