// Before a frame is drawn, the pictures it is about to draw whose decoding waits for that (see
// TextureCache::DecodeWhenDrawn) are all begun at once, so that they decode side by side on the
// decoder's workers instead of one after another as the draw reaches each. It walks the scene as a
// draw does, drawing nothing, and only while such pictures exist.
#pragma once

namespace ve {

class Node;

// Begins the parked decodes of the textures a draw of `root` would draw.
void decodeAheadOfDrawing(Node* root);

} // namespace ve
