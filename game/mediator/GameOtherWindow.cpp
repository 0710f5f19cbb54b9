// The window scales against the 768 x 1024 reference canvas, and the platform's particle file names.
// The window size is read anew at every call: nothing is cached, so a resized window is seen at once.
#include "engine/director/Director.h"
#include "game/mediator/GameOther.h"

namespace {
constexpr float CANVAS_WIDTH = 768, CANVAS_HEIGHT = 1024;
}

float GameOther::getWindwoWidthScale() {
    return ve::Director::getInstance()->getWinSize().width / CANVAS_WIDTH;
}

float GameOther::getWindwoHeightScale() {
    return ve::Director::getInstance()->getWinSize().height * (1.0f / CANVAS_HEIGHT);
}

float GameOther::getWindowBigScale() {
    const float widthScale = getWindwoWidthScale(), heightScale = getWindwoHeightScale();
    return widthScale > heightScale ? widthScale : heightScale;
}

float GameOther::getWindowSmallScale() {
    const float widthScale = getWindwoWidthScale(), heightScale = getWindwoHeightScale();
    return widthScale > heightScale ? heightScale : widthScale;
}

std::string GameOther::getPlatformPlist(const std::string& name) {
    return name + "_android" + ".plist";
}
