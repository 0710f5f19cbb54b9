/*
 * Draws the running scene into an offscreen picture on request and hands the pixels to the PNG
 * encoder, or just counts them. Draw calls that come in directly share the same picture: the first
 * one of a director frame opens and clears it, and later ones add to it. A whole-scene draw closes
 * such an open frame first and then marks none as current.
 */
#include "host/desktop/HeadlessRenderer.h"

#include <cmath>
#include <vector>

#include "engine/director/Director.h"
#include "engine/io/PngCodec.h"
#include "engine/render/DecodeAhead.h"
#include "engine/scene/Scene.h"
#include "host/desktop/HostSession.h"

namespace {
const ve::Color4B SCREEN_BLACK(0, 0, 0, 255);
}

HeadlessRenderer::HeadlessRenderer(int width, int height) : _target(width, height) {}

HeadlessRenderer::~HeadlessRenderer() {
    ve::Director* director = ve::Director::getInstance();
    // Another renderer may have been installed since, and that one has to stay.
    if (director->getRenderer() == this) director->setRenderer(nullptr);
    // The session's writer holds a bare pointer to this object, so it must be cleared before the
    // object goes. This is why the session has to outlive the renderer.
    if (_session) _session->screenshotWriter = nullptr;
}

ve::SdlRenderer& HeadlessRenderer::frameRenderer() {
    ve::SdlRenderer& renderer = *_target.getRenderer();
    std::uint64_t frame = ve::Director::getInstance()->getTotalFrames();
    // The stored number starts as all ones, which no director count reaches in practice, so the
    // first draw opens a frame too.
    if (frame != _frame || !renderer.isInFrame()) {
        if (renderer.isInFrame()) renderer.endFrame();
        _frame = frame;
        _target.begin(SCREEN_BLACK);
    }
    return renderer;
}

void HeadlessRenderer::drawQuad(const ve::Texture2D* texture, const ve::TexturedVertex (&corners)[4],
                                const ve::BlendFunc& blend) {
    if (isValid()) frameRenderer().drawQuad(texture, corners, blend);
}

void HeadlessRenderer::drawTriangles(const ve::Texture2D* texture, const std::vector<ve::TexturedVertex>& vertices,
                                     const std::vector<std::uint16_t>& indices, const ve::BlendFunc& blend) {
    if (isValid()) frameRenderer().drawTriangles(texture, vertices, indices, blend);
}

void HeadlessRenderer::pushClip(const ve::Rect& windowRect) {
    if (isValid()) frameRenderer().pushClip(windowRect);
}

void HeadlessRenderer::popClip() {
    if (isValid()) frameRenderer().popClip();
}

bool HeadlessRenderer::writeScreenshot(const std::string& path) {
    if (!isValid()) return false;
    ve::SdlRenderer& renderer = *_target.getRenderer();
    if (renderer.isInFrame()) renderer.endFrame();
    ve::decodeAheadOfDrawing(ve::Director::getInstance()->getRunningScene());
    _target.begin(SCREEN_BLACK);
    ve::Director::getInstance()->drawScene(renderer);
    if (overlay) overlay(renderer, ve::Size(float(_target.getWidth()), float(_target.getHeight())));
    _target.end(false);
    // The next director frame starts afresh.
    _frame = ~std::uint64_t(0);
    std::vector<std::uint8_t> pixels;
    if (!_target.readPixels(pixels)) return false;
    return ve::PngCodec::encodeToFile(pixels.data(), _target.getWidth(), _target.getHeight(), path);
}

std::uint64_t HeadlessRenderer::drawFrame() {
    if (!isValid()) return 0;
    ve::SdlRenderer& renderer = *_target.getRenderer();
    if (renderer.isInFrame()) renderer.endFrame();
    // The renderer's counter runs on from frame to frame, so the frame's own share is the
    // difference of two readings.
    const std::uint64_t before = renderer.pixelsDrawn();
    ve::decodeAheadOfDrawing(ve::Director::getInstance()->getRunningScene());
    _target.begin(SCREEN_BLACK);
    ve::Director::getInstance()->drawScene(renderer);
    _target.end(false);
    _frame = ~std::uint64_t(0);
    return renderer.pixelsDrawn() - before;
}

std::unique_ptr<HeadlessRenderer> installHeadlessRenderer(HostSession& session) {
    ve::Size size = session.windowSize();
    auto renderer = std::make_unique<HeadlessRenderer>(int(std::lround(size.width)), int(std::lround(size.height)));
    // An invalid renderer is returned without being tied to the session, so the caller has to
    // check isValid().
    if (!renderer->isValid()) return renderer;
    // Nothing looks at a headless frame unless a picture is asked for, so frames are not drawn: a
    // screenshot draws the scene afresh at its moment, and render textures draw on their own.
    HeadlessRenderer* raw = renderer.get();
    raw->_session = &session;
    // The bare pointer stays good when the returned unique_ptr is moved, since the object itself
    // stays in place.
    session.screenshotWriter = [raw](const std::string& path) { return raw->writeScreenshot(path); };
    return renderer;
}
