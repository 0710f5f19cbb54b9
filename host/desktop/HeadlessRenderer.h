// Drawing for the headless run: an offscreen picture of the window size (one pixel per point) that a
// screenshot draws the running scene into at the moment asked, over opaque black, and saves as PNG.
// Frames in between are not drawn (nothing would look at them) unless a run asks for every frame to be
// drawn (drawFrame, as a window does).
// Left out: anything shown on a screen, but for what the host draws over a screenshot (overlay).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/OffscreenTarget.h"
#include "engine/scene/Renderer.h"

class HostSession;

class HeadlessRenderer : public ve::Renderer {
public:
    HeadlessRenderer(int width, int height);
    // Detaches itself from the director and from the session it was installed on.
    ~HeadlessRenderer() override;

    bool isValid() const { return _target.isValid(); }
    // Draws the running scene now and writes it as a PNG to exactly that path.
    bool writeScreenshot(const std::string& path);
    // Draws the running scene now as a whole frame, finished; returns the pixels drawn.
    std::uint64_t drawFrame();

    // Each director frame starts on a cleared picture: the first draw of a new frame clears it.
    void drawQuad(const ve::Texture2D* texture, const ve::TexturedVertex (&corners)[4],
                  const ve::BlendFunc& blend) override;
    void drawTriangles(const ve::Texture2D* texture, const std::vector<ve::TexturedVertex>& vertices,
                       const std::vector<std::uint16_t>& indices, const ve::BlendFunc& blend) override;
    void pushClip(const ve::Rect& windowRect) override;
    void popClip() override;

    ve::OffscreenTarget& target() { return _target; }

    // Drawn over the scene in each screenshot, in window points (the host's notices); unset, nothing.
    std::function<void(ve::Renderer&, const ve::Size&)> overlay;

private:
    ve::SdlRenderer& frameRenderer();

    friend std::unique_ptr<HeadlessRenderer> installHeadlessRenderer(HostSession& session);

    ve::OffscreenTarget _target;
    std::uint64_t _frame = ~std::uint64_t(0);
    HostSession* _session = nullptr;  // whose screenshot writer this is
};

// Makes an offscreen renderer of the session's window size the session's screenshot writer, before or
// after launch(). Keep the result for the run, and let it go before the
// session.
std::unique_ptr<HeadlessRenderer> installHeadlessRenderer(HostSession& session);
