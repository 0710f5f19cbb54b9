// Takes the picture of the room for the photo panel and exports it. The game scene is drawn into an
// off-screen render texture with the menu (and, outside the fox rescue room, the room's controls) left
// out; on the first save or mail request of a capture the picture is written once, as a PNG, to the
// path the host hands out, and 0.2 s after each request the host is asked to save or to mail it. A
// write that fails counts as not written, so the next request of the same capture tries again.
// Created on first use and never destroyed; it keeps the one capture texture for the whole run.
// Deliberately absent: what the host does with the file, and where the path points.
#pragma once
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"

class PrintScreenManager {
public:
    static PrintScreenManager* getInstance();

    // Draws the game scene into the capture texture (made on first use, window-sized) and returns it.
    ve::RenderTexture* printScreen();
    // Export mode 1: to the device's pictures.
    void savePrintScreen();
    // Export mode 3: by e-mail.
    void sendEmailPrintScreen();
    // Writes the capture once per capture (again after a failed write), then asks the host 0.2 s later.
    void beginSavePrintScreen();
    // Asks the host to save or to mail the written picture, by export mode.
    void savePrintScreening();

    // Back to the start of the run: no capture texture, nothing saved, no export mode.
    void reset();

    ve::RenderTexture* getCaptureTexture() const { return _texture.get(); }
    bool isSaved() const { return _saved; }
    int getExportMode() const { return _exportMode; }

    static constexpr int EXPORT_SAVE = 1;
    static constexpr int EXPORT_EMAIL = 3;
    static constexpr float HOST_DELAY = 0.2f;

private:
    PrintScreenManager() = default;

    ve::RefPtr<ve::RenderTexture> _texture;
    // The capture's picture is written; a write is queued; which capture (a write finishing for an
    // earlier one must not count for this one).
    bool _saved = false;
    bool _writing = false;
    int _capture = 0;
    int _exportMode = 0;
};
