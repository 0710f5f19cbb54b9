/*
 * Runs the scene's ordinary visit with a renderer whose draw calls start pending decodes, so the
 * textures reached are the ones the nodes themselves hand over for drawing.
 */
#include "engine/render/DecodeAhead.h"

#include "engine/core/Geometry.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/PictureDecoder.h"
#include "engine/scene/Texture2D.h"

namespace ve {
namespace {

class StartingRenderer : public Renderer {
public:
    void drawQuad(const Texture2D* texture, const TexturedVertex (&)[4], const BlendFunc&) override { start(texture); }
    void drawTriangles(const Texture2D* texture, const std::vector<TexturedVertex>&, const std::vector<std::uint16_t>&,
                       const BlendFunc&) override {
        start(texture);
    }
    // Clips are ignored, so a picture lying wholly outside one is begun too.
    void pushClip(const Rect&) override {}
    void popClip() override {}

private:
    static void start(const Texture2D* texture) {
        // Solid shapes come without a texture.
        if (texture && texture->isPending()) texture->startDecoding();
    }
};

} // namespace

void decodeAheadOfDrawing(Node* root) {
    // With nothing parked, the cost of walking the scene is spared.
    if (!root || PictureDecoder::getInstance().parkedCount() == 0) return;
    StartingRenderer renderer;
    root->visit(renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
}

} // namespace ve
