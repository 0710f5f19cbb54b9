// The drawing surface's title and size.
#include "engine/director/View.h"

namespace ve {
namespace {
// The function-local static is built on first use, so code that runs while other source files
// initialize their statics can already set or read it.
SurfaceAttributes& surfaceAttributes() {
    static SurfaceAttributes attributes;
    return attributes;
}
} // namespace

View* View::create(const std::string& title) { return createWithSize(title, Size(DEFAULT_WIDTH, DEFAULT_HEIGHT)); }

View* View::createWithSize(const std::string& title, const Size& frameSize) {
    auto* view = new View();
    // The new view is in no autorelease pool yet, so a failed init deletes it here and the caller
    // gets null.
    if (!view->init(title, frameSize)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool View::init(const std::string& title, const Size& frameSize) {
    // Zero counts as failure too, and the check comes before either member is written.
    if (frameSize.width <= 0 || frameSize.height <= 0) return false;
    _title = title;
    _frameSize = frameSize;
    return true;
}

void View::setSurfaceAttributes(const SurfaceAttributes& attributes) { surfaceAttributes() = attributes; }

SurfaceAttributes View::getSurfaceAttributes() { return surfaceAttributes(); }

} // namespace ve
