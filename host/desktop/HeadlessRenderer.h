// Drawing for the headless run: every frame the director draws into an offscreen picture of the window
// size (one pixel per point), so drawing runs exactly as it does in a window, and screenshots are that
// picture: the running scene drawn at the moment asked, over opaque black, saved as PNG.
// Left out: anything shown on a screen.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"

class HostSession;

class HeadlessRenderer : public ve::Renderer {
public:
    HeadlessRenderer(int width, int height);
    // Detaches itself from the director and from the session it was installed on.
    ~HeadlessRenderer() override;

    bool isValid() const { return _target.isValid(); }
    // Draws the running scene now and writes it as a PNG to exactly that path.
    bool writeScreenshot(const std::string& path);

    // Each director frame starts on a cleared picture: the first draw of a new frame clears it.
    void drawQuad(const ve::Texture2D* texture, const ve::TexturedVertex (&corners)[4],
                  const ve::BlendFunc& blend) override;
    void drawTriangles(const ve::Texture2D* texture, const std::vector<ve::TexturedVertex>& vertices,
                       const std::vector<std::uint16_t>& indices, const ve::BlendFunc& blend) override;
    void pushClip(const ve::Rect& windowRect) override;
    void popClip() override;

    ve::OffscreenTarget& target() { return _target; }

private:
    ve::SdlRenderer& frameRenderer();

    friend std::unique_ptr<HeadlessRenderer> installHeadlessRenderer(HostSession& session);

    ve::OffscreenTarget _target;
    std::uint64_t _frame = ~std::uint64_t(0);
    HostSession* _session = nullptr;  // whose screenshot writer this is
};

// Attaches an offscreen renderer of the session's window size to the director and makes it the session's
// screenshot writer, before or after launch(). Keep the result for the run, and let it go before the
// session.
std::unique_ptr<HeadlessRenderer> installHeadlessRenderer(HostSession& session);
