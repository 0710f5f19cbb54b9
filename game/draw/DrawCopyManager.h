// The copy rule: the draw picture's pixel replaces the init pixel, inside the mask.
#pragma once
#include "game/draw/DrawCoverManager.h"

class DrawCopyManager : public DrawCoverManager {
public:
    virtual void drawCopyData();
    virtual void onDrawCopyImage(std::int32_t x, std::int32_t y);
};
