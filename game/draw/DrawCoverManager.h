// The cover rule: a soft blend towards the draw picture weighted by the distance from the brush centre
// (0.2 at the centre, 0 at the radius), inside the mask.
#pragma once
#include "game/draw/DrawClearManager.h"

class DrawCoverManager : public DrawClearManager {
public:
    virtual void drawCoverData();
    virtual void onDrawCoverImage(DrawRect rect, std::int32_t x, std::int32_t y);

    // Whole-number distance of (x, y) from the rectangle's centre, exact on the axes.
    static std::int32_t coverDistance(const DrawRect& rect, std::int32_t x, std::int32_t y);
    // The blend weight at that distance.
    static float coverWeight(std::int32_t radius, std::int32_t distance);
};
