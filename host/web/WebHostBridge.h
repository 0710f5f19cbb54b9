// The browser's answer to the game's host calls: the window's placeholders for advertising and the leave
// prompt, drawn over the canvas as in the desktop window, and pictures written into the page's memory and
// handed to the browser as a download under the desktop's name ("Velmora Tales 2027-01-03 10-20-30.png").
// Mailing opens the browser's mail link with a subject; a web page cannot attach a file to it, so the
// picture is downloaded too and the notice says to attach it. Left out: real advertising.
#pragma once
#include <string>

#include "host/desktop/DesktopHostBridge.h"

class WebHostBridge : public DesktopHostBridge {
public:
    // Where the pictures are written inside the page's in-memory files.
    static constexpr const char* PICTURES_ROOT = "/pictures";
    static constexpr const char* MAIL_SUBJECT = "A picture from Velmora Tales";

    WebHostBridge();

    bool callStaticVoidMethod(const std::string& method, const std::string& signature) override;

private:
    // The last picture, when it was written whole.
    bool pictureReady() const;
    void savePicture();
    void mailPicture();
};
