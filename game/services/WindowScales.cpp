/*
 * Measures the window against the reference canvas, one ratio per axis, and picks the larger or
 * the smaller of them.
 */
#include "game/services/WindowScales.h"

#include "engine/director/Director.h"

namespace {
constexpr float CANVAS_WIDTH = 768, CANVAS_HEIGHT = 1024;
}

namespace window_scales {

float width() { return ve::Director::getInstance()->getWinSize().width / CANVAS_WIDTH; }

float height() { return ve::Director::getInstance()->getWinSize().height * (1.0f / CANVAS_HEIGHT); }

float big() {
    const float widthScale = width(), heightScale = height();
    return widthScale > heightScale ? widthScale : heightScale;
}

// A 1536 x 1024 window has scales 2 and 1: small() gives 1, big() 2.
float small() {
    const float widthScale = width(), heightScale = height();
    return widthScale > heightScale ? heightScale : widthScale;
}

} // namespace window_scales
