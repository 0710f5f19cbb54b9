// The window scales (kept with the scene-file reader, WindowScales.h) as the rooms reach them, and the
// platform's particle file names.
#include "game/mediator/GameOther.h"
#include "game/services/WindowScales.h"

float GameOther::getWindwoWidthScale() { return window_scales::width(); }

float GameOther::getWindwoHeightScale() { return window_scales::height(); }

float GameOther::getWindowBigScale() { return window_scales::big(); }

float GameOther::getWindowSmallScale() { return window_scales::small(); }

std::string GameOther::getPlatformPlist(const std::string& name) {
    return name + "_android" + ".plist";
}
