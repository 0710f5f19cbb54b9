// The window's scales against the 768 x 1024 reference canvas the scene files are laid out on: the
// width scale (w / 768), the height scale (h / 1024), and the larger and the smaller of the two. The
// window size is read anew at every call: nothing is cached, so a resized window is seen at once.
// The scene-file reader and the effect layer scale by them here; the framework hands them on to the
// rooms as GameOther's window scales.
#pragma once

namespace window_scales {

float width();
float height();
float big();
float small();

} // namespace window_scales
