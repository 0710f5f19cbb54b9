// The cover rule: a soft blend towards the draw picture weighted by the distance from the brush centre
// (0.2 at the centre, 0 at the radius), inside the mask.
#pragma once
#include <memory>
#include <vector>

#include "game/draw/DrawClearManager.h"

class DrawCoverManager : public DrawClearManager {
public:
    DrawCoverManager();
    ~DrawCoverManager() override;

    virtual void drawCoverData();
    virtual void onDrawCoverImage(DrawRect rect, std::int32_t x, std::int32_t y);

    // Whole-number distance of (x, y) from the rectangle's centre, exact on the axes.
    static std::int32_t coverDistance(const DrawRect& rect, std::int32_t x, std::int32_t y);
    // The blend weight at that distance.
    static float coverWeight(std::int32_t radius, std::int32_t distance);

private:
    // The distance of every offset near the centre and the weight of every distance, for one radius:
    // looked up by the batch walk instead of a square root and a division per pixel.
    struct CoverTables {
        std::int32_t radius = -1;
        std::int32_t side = 0;                // offsets 0..side-1 on each axis
        std::vector<std::int32_t> distance;  // [dy * side + dx]
        std::vector<float> weight, keep;     // by distance
        // The same keep and weight by offset, a row per dy and dx from -(side-1) to side-1 along it, so
        // a row of pixels reads its values side by side.
        std::vector<float> rowWeight, rowKeep;  // [dy * (2 * side - 1) + dx + side - 1]
    };
    const CoverTables& coverTables(std::int32_t radius);

    std::unique_ptr<CoverTables> _coverTables;
};
