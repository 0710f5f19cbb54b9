// The clear rule: a fixed 40 % blend of every visited pixel towards the draw picture, mask ignored.
#pragma once
#include "game/draw/DrawManager.h"

class DrawClearManager : public DrawManager {
public:
    // Applies the rule to every point of the current batch.
    virtual void drawClearData();
    // The rule for one pixel at sprite coordinates.
    virtual void onDrawClearImage(std::int32_t x, std::int32_t y);
};
