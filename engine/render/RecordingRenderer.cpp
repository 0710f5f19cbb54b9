/*
 * Turns each draw call into a stored Draw holding its texture, blend, geometry and the clip state
 * of that moment. Both draw methods go through record for the shared fields and then add their own
 * vertices. A push or pop of a clip affects only the draws recorded after it.
 */
#include "engine/render/RecordingRenderer.h"

#include <algorithm>

#include "engine/scene/Texture2D.h"

namespace ve {

Rect RecordingRenderer::Draw::bounds() const {
    if (vertices.empty()) return Rect::ZERO;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    // Vertices that no index refers to widen the box too.
    for (const TexturedVertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

RecordingRenderer::Draw& RecordingRenderer::record(const Texture2D* texture, const BlendFunc& blend) {
    Draw& draw = _draws.emplace_back();
    draw.texture = texture;
    // The id and file name are copied, so they stay usable after the texture is gone.
    draw.textureId = texture ? texture->getUniqueId() : 0;
    if (texture) draw.fileName = texture->getFileName();
    draw.blend = blend;
    draw.clipDepth = int(_clips.size());
    if (!_clips.empty()) draw.clip = _clips.back();
    return draw;
}

void RecordingRenderer::drawQuad(const Texture2D* texture, const TexturedVertex (&corners)[4],
                                 const BlendFunc& blend) {
    Draw& draw = record(texture, blend);
    draw.vertices.assign(std::begin(corners), std::end(corners));
}

void RecordingRenderer::drawTriangles(const Texture2D* texture, const std::vector<TexturedVertex>& vertices,
                                      const std::vector<std::uint16_t>& indices, const BlendFunc& blend) {
    Draw& draw = record(texture, blend);
    draw.vertices = vertices;
    draw.indices = indices;
    draw.isQuad = false;
}

// Kept as given, not cut down to the enclosing clip.
void RecordingRenderer::pushClip(const Rect& windowRect) { _clips.push_back(windowRect); }

void RecordingRenderer::popClip() {
    // A pop without a push is ignored.
    if (!_clips.empty()) _clips.pop_back();
}

// The pointers lead into _draws, so a later draw or clear() can leave them dangling.
std::vector<const RecordingRenderer::Draw*> RecordingRenderer::drawsOf(const std::string& fileName) const {
    std::vector<const Draw*> found;
    for (const Draw& draw : _draws) {
        if (draw.fileName == fileName) found.push_back(&draw);
    }
    return found;
}

void RecordingRenderer::clear() {
    _draws.clear();
    _clips.clear();
}

} // namespace ve
