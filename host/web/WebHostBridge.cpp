/*
 * Answers the game's two picture calls inside a browser page. When the last picture is a non-empty
 * regular file in the page's in-memory files, saving hands it over as a download, while mailing
 * starts the same download and then opens a mail link. Either call without such a picture, and
 * every other call, falls through to the desktop bridge. Both paths take the file from
 * lastPicturePath and end by setting a notice, so pictureReady has to pass before either runs.
 */
#include "host/web/WebHostBridge.h"

#include <emscripten.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace {

constexpr const char* LOG_TAG = "host";

// Hands a file of the page's memory to the browser as a download of that name.
EM_JS(void, velmora_download, (const char* path, const char* name), {
    const bytes = FS.readFile(UTF8ToString(path));
    const url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = UTF8ToString(name);
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
});

// Opens the browser's mail link; the page stays where it is.
EM_JS(void, velmora_mail, (const char* subject, const char* body), {
    const link = 'mailto:?subject=' + encodeURIComponent(UTF8ToString(subject)) +
                 '&body=' + encodeURIComponent(UTF8ToString(body));
    if (Module.openMail) Module.openMail(link);
    else window.location.href = link;
});

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

// The base class is constructed before this body could run, so the options are filled in by a
// lambda called on the spot.
WebHostBridge::WebHostBridge() : DesktopHostBridge([] {
    Options options;
    options.picturesRoot = PICTURES_ROOT;
    return options;
}()) {}

bool WebHostBridge::callStaticVoidMethod(const std::string& method, const std::string& signature) {
    if (signature == "()V" && method == "savePrintScreen" && pictureReady()) {
        savePicture();
        return true;
    }
    if (signature == "()V" && method == "sendEmailPrintScreen" && pictureReady()) {
        mailPicture();
        return true;
    }
    // No picture to hand over: the desktop's answer says so.
    return DesktopHostBridge::callStaticVoidMethod(method, signature);
}

bool WebHostBridge::pictureReady() const {
    const std::string& path = lastPicturePath();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    const auto size = std::filesystem::file_size(path, error);
    // The error is tested as well as the size because a failed file_size returns the largest
    // unsigned value, which would pass as greater than 0.
    return !error && size > 0;
}

void WebHostBridge::savePicture() {
    const std::string& path = lastPicturePath();
    // The temporary name lives until the end of this statement, which is enough because the script
    // copies both strings before it returns.
    velmora_download(path.c_str(), fileName(path).c_str());
    ve::log::debug(LOG_TAG, "picture handed to the browser as " + fileName(path));
    setNotice("Picture saved to your downloads");
}

void WebHostBridge::mailPicture() {
    const std::string& path = lastPicturePath();
    const std::string name = fileName(path);
    // The download starts before the mail link opens, since the mail's text refers to it.
    velmora_download(path.c_str(), name.c_str());
    const std::string body = "The picture is in your downloads as \"" + name + "\": attach it to this mail.";
    velmora_mail(MAIL_SUBJECT, body.c_str());
    ve::log::debug(LOG_TAG, "mail link opened; the picture cannot be attached from a web page: " + name);
    setNotice("Mail cannot take the picture from here:\nattach it from your downloads");
}
