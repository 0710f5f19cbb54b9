// The drawing surface as the game sees it: a title and a frame size in points. The host makes one and
// gives it to the director before launch; the game only makes one where the host did not.
#pragma once
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace ve {

struct SurfaceAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class View : public Ref {
public:
    static View* create(const std::string& title);
    static View* createWithSize(const std::string& title, const Size& frameSize);
    bool init(const std::string& title, const Size& frameSize);
    const std::string& getTitle() const { return _title; }
    const Size& getFrameSize() const { return _frameSize; }
    void setFrameSize(const Size& size) { _frameSize = size; }

    // Requested by the application before the host makes its surface.
    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static SurfaceAttributes getSurfaceAttributes();

    // The default size of a view made without one.
    static constexpr float DEFAULT_WIDTH = 768, DEFAULT_HEIGHT = 1024;

private:
    std::string _title;
    Size _frameSize;
};

} // namespace ve
