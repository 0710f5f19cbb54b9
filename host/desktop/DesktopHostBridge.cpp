/*
 * Answers the game's host calls on the desktop and shows their results inside the game window. A
 * call mostly just sets state, such as a flag or a notice text; drawOverlay turns that state into
 * rectangles and text, update ages it, and handleTouchBegan closes the card and the prompt.
 * Pictures take several calls: a request for a path reserves a file and remembers it in
 * _lastPicture, the game writes there, and a later save or mail request judges that file by its
 * contents. Hit-testing and drawing share the same layout functions, based on the size drawn last.
 */
#include "host/desktop/DesktopHostBridge.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/PixelFont.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "game/services/ADManager.h"
#include "host/desktop/PicturesFolder.h"

// POSIX leaves this declaration to the program. mailPicture passes it on so the mail program
// inherits the game's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const LOG_TAG = "host";
const char* const VOID_SIGNATURE = "()V";
const char* const STRING_SIGNATURE = "()Ljava/lang/String;";

// The fourth component is opacity: values below 255 let the scene show through, as DIM does at 150
// of 255, about 59 percent cover.
const ve::Color4B BANNER_COLOUR(36, 40, 52, 235), BANNER_TEXT(230, 230, 240, 255);
const ve::Color4B CARD_BACKDROP(18, 22, 38, 240), CARD_COLOUR(236, 238, 246, 255), CARD_TEXT(40, 44, 64, 255);
const ve::Color4B DIM(0, 0, 0, 150), DIALOG_COLOUR(250, 250, 250, 255), DIALOG_TEXT(30, 30, 40, 255);
const ve::Color4B YES_COLOUR(70, 150, 90, 255), NO_COLOUR(180, 80, 70, 255), BUTTON_TEXT(255, 255, 255, 255);
const ve::Color4B NOTICE_COLOUR(20, 20, 28, 220), NOTICE_TEXT(255, 255, 255, 255);

// An executable file for the program name: as given when it holds a '/', else the first on PATH.
std::optional<std::string> findProgram(const std::string& program) {
    // stat follows links, so a link to a program counts. The regular-file test is needed because
    // folders usually carry the execute bit too and would pass access alone.
    auto executable = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos)
        return executable(program) ? std::optional<std::string>(program) : std::nullopt;
    const char* pathVariable = std::getenv("PATH");
    std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The comparison includes path.size() so that an empty last entry is still visited. An empty
    // entry means the current folder: "/a:" tries "/a/name", then "./name", and then start is 4,
    // past the size of 3, and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string folder = path.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (executable(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// A path as a person reads it: the home folder shown as "~".
std::string readablePath(const std::string& path) {
    const char* home = std::getenv("HOME");
    // rfind with position 0 is a prefix test. The added slash keeps a home of "/home/me" from
    // matching "/home/media/a.png".
    if (!home || !*home || path.rfind(std::string(home) + "/", 0) != 0) return path;
    std::string shown = "~";
    // Copies from the end of the home path on, slash included, so "/home/me/Pictures/a.png"
    // becomes "~/Pictures/a.png".
    shown.append(path, std::strlen(home));
    return shown;
}

// A whole PNG: a regular file (not a link) that starts with the signature and ends with the end chunk.
// A write cut short by a full disk or a crash fails this; the empty file that took the name does too.
bool isCompletePicture(const std::string& path) {
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char END_CHUNK[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    // The checks below all use this one descriptor, so they describe the same file even if the
    // name is replaced meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    unsigned char head[8], tail[12];
    // The order of the tests matters: the size must be known to be at least 20 bytes before the
    // tail is read, or its offset could be negative. Only the two ends are compared; the data
    // between them is not decoded.
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    info.st_size >= off_t(sizeof head + sizeof tail) && ::pread(fd, head, sizeof head, 0) == sizeof head &&
                    ::pread(fd, tail, sizeof tail, info.st_size - off_t(sizeof tail)) == sizeof tail &&
                    std::memcmp(head, SIGNATURE, sizeof head) == 0 && std::memcmp(tail, END_CHUNK, sizeof tail) == 0;
    ::close(fd);
    return ok;
}

// The empty file that took a name for a picture that never came goes, so no empty picture is left.
void releaseUnwritten(const std::string& path) {
    struct stat info {};
    // Only a regular file of zero length is removed, so calling this on a finished picture, a
    // partly written one or a name already gone changes nothing. lstat looks at a link itself and
    // not at its target.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) ::unlink(path.c_str());
}

// Local time with fixed-width fields, so names sort by time within a folder. The result has no
// colons or slashes and, at 19 characters for a four-digit year, fits the buffer. Two pictures in
// one second get the same stamp; newPicturePath tells them apart by number.
std::string pictureStamp(std::time_t when) {
    std::tm local {};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local);
    return text;
}

} // namespace

DesktopHostBridge::DesktopHostBridge() : DesktopHostBridge(Options{}) {}

// Settles the defaults once: a given root is used as it stands, even an empty one, and an unset
// clock is replaced so that newPicturePath can call it without a test.
DesktopHostBridge::DesktopHostBridge(Options options) : _options(std::move(options)) {
    _picturesRoot = _options.picturesRoot ? *_options.picturesRoot : picturesFolder();
    if (!_options.clock) _options.clock = [] { return std::time(nullptr); };
}

// Collects only mail programs that have already ended; one still open is not waited for, so
// closing the game does not hang on it. Reserved names whose picture never came are then freed,
// while files with content stay.
DesktopHostBridge::~DesktopHostBridge() {
    reapChildren(false);
    for (const std::string& path : _reserved) releaseUnwritten(path);
}

// ---- host calls ----

bool DesktopHostBridge::callStaticVoidMethod(const std::string& method, const std::string& signature) {
    // The result says whether the method exists here, not whether its work succeeded: a save that
    // fails still returns true and tells the player through a notice.
    if (signature != VOID_SIGNATURE) return false;
    if (method == "showBaiduBannerJNI") {
        showBanner();
    } else if (method == "hideBaiduBannerJNI") {
        hideBanner();
    } else if (method == "showBaiduInterstitialAdJNI") {
        showInterstitial(false);
    } else if (method == "showRewardedAdJNI") {
        showInterstitial(true);
    } else if (method == "showMessage") {
        showLeavePrompt();
    } else if (method == "savePrintScreen") {
        reportSavedPicture();
    } else if (method == "sendEmailPrintScreen") {
        mailPicture();
    } else {
        return false;
    }
    return true;
}

// Drops the found flag, so an unknown method and a picture path that could not be made both come
// back as no value. A caller that must tell them apart uses callStaticStringMethodFound.
std::optional<std::string> DesktopHostBridge::callStaticStringMethod(const std::string& method,
                                                                     const std::string& signature) {
    std::optional<std::string> result;
    callStaticStringMethodFound(method, signature, result);
    return result;
}

// Returning true with an empty result means the method is known but no path could be made. The
// result is reset first so that no earlier value of the caller's survives a failure.
bool DesktopHostBridge::callStaticStringMethodFound(const std::string& method, const std::string& signature,
                                                    std::optional<std::string>& result) {
    result.reset();
    if (method != "getSDPictures" || signature != STRING_SIGNATURE) return false;
    // Each call reserves a new file on disk and changes _lastPicture, so asking twice yields two
    // different paths.
    result = newPicturePath();
    return true;
}

// One card serves both kinds of advertisement. A request while a card is already up replaces its
// kind and starts its display time again from zero.
void DesktopHostBridge::showInterstitial(bool rewarded) {
    _interstitialShown = true;
    _rewarded = rewarded;
    _interstitialAge = 0;
}

void DesktopHostBridge::toggleRewardedAd() {
    const bool ready = !ADManager::getCacheRewardState();
    // Passes the current count back unchanged, since the setter takes the state and the count
    // together.
    ADManager::setRewardCacheState(ready, ADManager::rewardCount);
    ve::log::debug(LOG_TAG, ready ? "a rewarded advertisement is ready" : "no rewarded advertisement is ready");
    setNotice(ready ? "Rewarded advertisement ready" : "No rewarded advertisement");
}

std::string DesktopHostBridge::pictureFolder() const { return (fs::path(_picturesRoot) / PICTURE_FOLDER).string(); }

std::optional<std::string> DesktopHostBridge::newPicturePath() {
    // Whatever happens below, the picture asked for now is not the one handed out before: a save or mail
    // request that follows must not find the earlier one.
    _lastPicture.clear();
    // Set before anything can fail and cleared only on success, so every early return below leaves
    // it true. reportSavedPicture reads it to tell a refused request from one never made.
    _pictureRefused = true;
    fs::path folder = pictureFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    // A folder that already exists is not an error for create_directories. The error_code form
    // reports failure without throwing, so the game goes on without a picture.
    if (error || !fs::is_directory(folder)) {
        ve::log::debug(LOG_TAG, "cannot make the picture folder " + folder.string() + ": " + error.message());
        return std::nullopt;
    }
    std::string base = std::string(PICTURE_FOLDER) + " " + pictureStamp(_options.clock());
    // The name is taken by making the file: another program saving in the same second gets the next
    // number, and whatever already stands under a name (a file, a link, even one pointing nowhere) is
    // never written through. The game's picture replaces the empty file once it is complete.
    for (int n = 1; n <= MAX_SAME_SECOND; ++n) {
        // The first name has no number and the second gets "(2)": base.png, then "base (2).png",
        // up to "base (1000).png".
        fs::path path = folder / (n == 1 ? base + ".png" : base + " (" + std::to_string(n) + ").png");
        // O_EXCL makes the check and the creation one step, so two programs cannot both get the
        // same name. An existing name fails with EEXIST, which moves the loop to the next number.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            _lastPicture = path.string();
            _pictureRefused = false;
            // Kept beside _lastPicture because that holds only the newest path; the destructor
            // needs them all to remove the ones left empty.
            _reserved.push_back(_lastPicture);
            return _lastPicture;
        }
        // Other errors, such as a folder without write permission, would most likely meet the next
        // names as well, so the search stops here instead of trying up to a thousand of them.
        if (errno != EEXIST) {
            ve::log::debug(LOG_TAG, "cannot make the picture file " + path.string() + ": " + std::strerror(errno));
            return std::nullopt;
        }
    }
    ve::log::debug(LOG_TAG, "no free picture name in " + folder.string() + " for " + base);
    return std::nullopt;
}

// Tells three failures apart: a path was asked for and refused, none was ever asked for, or one
// was given but holds no complete PNG. _lastPicture stays set in the last case, so asking again
// gives the same answer.
void DesktopHostBridge::reportSavedPicture() {
    if (_lastPicture.empty() && _pictureRefused) {
        ve::log::debug(LOG_TAG, "the picture was not written: no file could be made for it");
        setNotice("The picture could not be saved");
        return;
    }
    if (_lastPicture.empty()) {
        ve::log::debug(LOG_TAG, "no picture has been taken to save");
        setNotice("No picture was taken");
        return;
    }
    if (!isCompletePicture(_lastPicture)) {
        ve::log::debug(LOG_TAG, "the picture was not written: " + _lastPicture);
        // Frees the name at once if the file is still empty; a partly written file has content and
        // is left in place.
        releaseUnwritten(_lastPicture);
        setNotice("The picture could not be saved");
        return;
    }
    ve::log::debug(LOG_TAG, "picture saved to " + _lastPicture);
    setNotice("Picture saved to\n" + readablePath(_lastPicture));
}

void DesktopHostBridge::mailPicture() {
    // The file is checked again here, since mail can be asked for without a save request first,
    // and the file may have been removed or changed since.
    if (_lastPicture.empty() || !isCompletePicture(_lastPicture)) {
        ve::log::debug(LOG_TAG, "no picture to send");
        setNotice("No picture to send");
        return;
    }
    if (_options.mailProgram.empty()) {
        ve::log::debug(LOG_TAG, "mail stand-in: no mail program in this run; the picture to send is " + _lastPicture);
        setNotice("Picture ready to send\n" + readablePath(_lastPicture));
        return;
    }
    auto program = findProgram(_options.mailProgram);
    if (!program) {
        ve::log::debug(LOG_TAG, "cannot open a mail program: " + _options.mailProgram + " was not found; the picture is at " +
                                    _lastPicture);
        setNotice("No mail program found\nPicture is in " + readablePath(pictureFolder()));
        return;
    }
    // An argument vector and no shell, so nothing in the path can change what runs.
    std::vector<std::string> arguments = {_options.mailProgram, "--subject", "A picture from Velmora Tales",
                                          "--attach", _lastPicture};
    // posix_spawn wants a null-terminated array of writable strings. The pointers lead into
    // arguments, so that vector must stay alive and unchanged until the spawn returns.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns the error number itself and does not report through errno, hence
    // strerror(failed). Success means only that the program was started, not that a mail was sent.
    int failed = posix_spawn(&child, program->c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        ve::log::debug(LOG_TAG, "cannot start " + *program + ": " + std::strerror(failed));
        setNotice("The mail program could not be started");
        return;
    }
    // Remembered so that update can collect its exit status; without that, each ended mail program
    // would remain as a zombie process while the game runs.
    _children.push_back(child);
    ve::log::debug(LOG_TAG, "opening the mail program with " + _lastPicture + " attached");
    setNotice("Opening your mail program...");
}

// There is one notice at a time: a new text replaces the old one and gets the full display time.
void DesktopHostBridge::setNotice(const std::string& text) {
    _notice = text;
    _noticeAge = 0;
}

void DesktopHostBridge::reapChildren(bool wait) {
    // With WNOHANG, waitpid returns 0 for a child still running, which keeps it in the list.
    // ECHILD means there is no such child left to wait for, so its entry is dropped too and not
    // asked about each frame.
    std::erase_if(_children, [wait](pid_t child) {
        int status = 0;
        pid_t done = waitpid(child, &status, wait ? 0 : WNOHANG);
        return done == child || (done < 0 && errno == ECHILD);
    });
}

// ---- window integration ----

void DesktopHostBridge::update(float dt) {
    // dt is in seconds. Only the card and the notice run out by themselves; the banner waits for a
    // hide call and the leave prompt for an answer.
    if (_interstitialShown) {
        _interstitialAge += dt;
        if (_interstitialAge >= INTERSTITIAL_SECONDS) _interstitialShown = false;
    }
    if (!_notice.empty()) {
        _noticeAge += dt;
        if (_noticeAge >= NOTICE_SECONDS) _notice.clear();
    }
    if (!_children.empty()) reapChildren(false);
}

bool DesktopHostBridge::handleTouchBegan(const ve::Vec2& windowPoint) {
    // The prompt is tested before the card because it is drawn above it. A touch beside both
    // buttons is still taken, so it neither closes the prompt nor reaches the game.
    if (_leavePromptShown) {
        if (leavePromptYesRect().containsPoint(windowPoint)) {
            _leavePromptShown = false;
            ve::log::debug(LOG_TAG, "the player chose to leave");
            ve::Director::getInstance()->end();
        } else if (leavePromptNoRect().containsPoint(windowPoint)) {
            _leavePromptShown = false;
        }
        return true;
    }
    if (_interstitialShown) {
        _interstitialShown = false;
        return true;
    }
    return false;
}

ve::Size DesktopHostBridge::windowSize() const {
    // Before the first drawOverlay there is no drawn size, so the director's is used. Afterwards
    // touches are tested against the layout the player last saw.
    return _drawnSize ? *_drawnSize : ve::Director::getInstance()->getWinSize();
}

ve::Rect DesktopHostBridge::bannerRect() const {
    ve::Size size = windowSize();
    float height = size.height * BANNER_HEIGHT_SHARE;
    // y grows upwards, so the top strip starts at the full height less its own: in a window 1024
    // points high it is 120 high and starts at y 904.
    return {0, size.height - height, size.width, height};
}

ve::Rect DesktopHostBridge::leavePromptRect() const {
    ve::Size size = windowSize();
    // The floor of 80 points takes over in windows lower than about 364 points. At 640 by 1024 the
    // dialog is 512 wide and about 225 high, with its lower left corner near (64, 399).
    float width = size.width * 0.8f, height = std::max(size.height * 0.22f, 80.f);
    return {(size.width - width) / 2, (size.height - height) / 2, width, height};
}

ve::Rect DesktopHostBridge::leavePromptYesRect() const {
    ve::Rect dialog = leavePromptRect();
    float width = dialog.size.width * 0.34f, height = dialog.size.height * 0.32f;
    return {dialog.getMinX() + dialog.size.width * 0.1f, dialog.getMinY() + dialog.size.height * 0.12f, width, height};
}

// Mirrors the Yes button about the middle of the dialog. Across its width that makes a margin of
// 10 percent, Yes 34, a gap of 12, No 34 and a margin of 10, so the two never overlap; changing
// the Yes width moves this one with it.
ve::Rect DesktopHostBridge::leavePromptNoRect() const {
    ve::Rect yes = leavePromptYesRect();
    ve::Rect dialog = leavePromptRect();
    return {dialog.getMaxX() - dialog.size.width * 0.1f - yes.size.width, yes.getMinY(), yes.size.width,
            yes.size.height};
}

void DesktopHostBridge::drawOverlay(ve::Renderer& renderer, const ve::Size& windowPoints) {
    // Stored before anything is drawn, because the layout functions called below read it through
    // windowSize.
    _drawnSize = windowPoints;
    const float w = windowPoints.width, h = windowPoints.height;
    // Drawing order is stacking order: banner, card, prompt, and the notice on top of them all.
    if (_bannerShown) {
        ve::Rect banner = bannerRect();
        fillRect(renderer, banner, BANNER_COLOUR);
        drawText(renderer, "Advertisement placeholder", {banner.getMidX(), banner.getMidY()}, w * 0.9f, 4,
                 BANNER_TEXT);
    }
    if (_interstitialShown) {
        fillRect(renderer, {0, 0, w, h}, CARD_BACKDROP);
        ve::Rect card(w * 0.08f, h * 0.15f, w * 0.84f, h * 0.7f);
        fillRect(renderer, card, CARD_COLOUR);
        drawText(renderer, _rewarded ? "Reward" : "Advertisement", {card.getMidX(), card.getMidY() + h * 0.08f},
                 card.size.width * 0.9f, 8, CARD_TEXT);
        drawText(renderer, _rewarded ? "advertisement placeholder" : "placeholder", {card.getMidX(), card.getMidY()},
                 card.size.width * 0.9f, 3, CARD_TEXT);
        drawText(renderer, "Tap to close", {card.getMidX(), card.getMinY() + h * 0.06f}, card.size.width * 0.9f, 3,
                 CARD_TEXT);
    }
    if (_leavePromptShown) {
        fillRect(renderer, {0, 0, w, h}, DIM);
        ve::Rect dialog = leavePromptRect(), yes = leavePromptYesRect(), no = leavePromptNoRect();
        fillRect(renderer, dialog, DIALOG_COLOUR);
        float questionY = dialog.getMaxY() - dialog.size.height * 0.28f;
        drawText(renderer, LEAVE_QUESTION, {dialog.getMidX(), questionY}, dialog.size.width * 0.9f, 4, DIALOG_TEXT);
        fillRect(renderer, yes, YES_COLOUR);
        fillRect(renderer, no, NO_COLOUR);
        drawText(renderer, "Yes", {yes.getMidX(), yes.getMidY()}, yes.size.width * 0.8f, 4, BUTTON_TEXT);
        drawText(renderer, "No", {no.getMidX(), no.getMidY()}, no.size.width * 0.8f, 4, BUTTON_TEXT);
    }
    drawNotice(renderer, windowPoints);
}

void DesktopHostBridge::drawNotice(ve::Renderer& renderer, const ve::Size& windowPoints) {
    if (_notice.empty()) return;
    const float w = windowPoints.width, h = windowPoints.height;
    std::vector<std::string> lines;
    // Splits at line breaks, keeping empty parts: "a\nb" gives two lines, and text without a break
    // gives one. The exit is in the middle so that the last part is added before the loop ends.
    for (std::size_t start = 0;;) {
        std::size_t end = _notice.find('\n', start);
        lines.push_back(_notice.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Text here is drawn at scale 2 at most, so a line takes twice the font's height plus 6 points
    // of spacing. The box grows upwards from near the bottom edge with the number of lines.
    float lineHeight = ve::PixelFont::LINE_HEIGHT * 2.f + 6.f;
    ve::Rect box(w * 0.04f, h * 0.03f, w * 0.92f, lineHeight * float(lines.size()) + 12.f);
    fillRect(renderer, box, NOTICE_COLOUR);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Counts down from the top edge, past 6 points of padding, to the middle of line i: half a
        // line height for the first, one and a half for the second.
        float y = box.getMaxY() - 6.f - lineHeight * (float(i) + 0.5f);
        drawText(renderer, lines[i], {box.getMidX(), y}, box.size.width * 0.95f, 2, NOTICE_TEXT);
    }
}

void DesktopHostBridge::fillRect(ve::Renderer& renderer, const ve::Rect& rect, const ve::Color4B& color) {
    // Corners go lower left, lower right, upper left, upper right, the order drawText uses as
    // well. With no texture, the vertex colour alone gives the fill.
    ve::TexturedVertex corners[4] = {
        {{rect.getMinX(), rect.getMinY()}, {0, 1}, color},
        {{rect.getMaxX(), rect.getMinY()}, {1, 1}, color},
        {{rect.getMinX(), rect.getMaxY()}, {0, 0}, color},
        {{rect.getMaxX(), rect.getMaxY()}, {1, 0}, color},
    };
    renderer.drawQuad(nullptr, corners, ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

void DesktopHostBridge::drawText(ve::Renderer& renderer, const std::string& text, const ve::Vec2& centre,
                                 float maxWidth, int maxScale, const ve::Color4B& color) {
    if (text.empty()) return;
    // At least 1, so the search below ends at a scale that can be drawn. Each step makes the text
    // one whole scale smaller until it fits.
    int scale = std::max(maxScale, 1);
    while (scale > 1 && ve::PixelFont::measure(text, scale).width > maxWidth) --scale;
    std::string shown = text;
    // Too long even at the smallest scale: keep the end, which is the informative part of a path.
    while (shown.size() > 4 && ve::PixelFont::measure(shown, scale).width > maxWidth) shown = "..." + shown.substr(4);
    // The pointer belongs to the cache, and a later textTexture call may empty that, so it is
    // fetched anew for each draw and not kept.
    const ve::Texture2D* texture = textTexture(shown, scale, color);
    if (!texture) return;
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    // Rounded to whole points so that centring text of odd width does not place it at half a point
    // and blur the glyphs.
    const float x = std::round(centre.x - tw / 2), y = std::round(centre.y - th / 2);
    // The texture already carries the text's colour, so the vertices are white and leave it as it
    // is.
    const ve::Color4B white(255, 255, 255, 255);
    ve::TexturedVertex corners[4] = {
        {{x, y}, {0, 1}, white},
        {{x + tw, y}, {1, 1}, white},
        {{x, y + th}, {0, 0}, white},
        {{x + tw, y + th}, {1, 0}, white},
    };
    renderer.drawQuad(texture, corners, ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

const ve::Texture2D* DesktopHostBridge::textTexture(const std::string& text, int scale, const ve::Color4B& color) {
    // The separator keeps the three parts from running together. The colour is packed into one
    // number, a byte per channel: (230, 230, 240, 255) becomes 0xE6E6F0FF. The cast to unsigned
    // keeps a red of 128 or more from shifting into the sign bit.
    std::string key = text + '\x1f' + std::to_string(scale) + '\x1f' +
                      std::to_string((unsigned(color.r) << 24) | (color.g << 16) | (color.b << 8) | color.a);
    if (auto found = _textCache.find(key); found != _textCache.end()) return found->second.get();
    if (_textCache.size() >= 64) _textCache.clear();  // notices name new files; keep the cache small
    ve::Size size = ve::PixelFont::measure(text, scale);
    // Rounded up so that no part of a glyph is cut off, and at least 1 so that the image is never
    // empty.
    int width = std::max(int(std::ceil(size.width)), 1), height = std::max(int(std::ceil(size.height)), 1);
    ve::Image image;
    // Transparent pixels of the text's own colour, so edges blend without a dark fringe.
    if (!image.initWithColor(width, height, color.r, color.g, color.b, 0)) return nullptr;
    ve::PixelFont::drawText(image, 0, 0, text, color, scale);
    // held takes over ownership from the reference that new gives. If the upload fails, the
    // texture goes when held does and nothing is cached, so the next draw tries again.
    auto* texture = new ve::Texture2D();
    ve::RefPtr<ve::Texture2D> held(texture);
    texture->release();
    if (!texture->initWithImage(&image)) return nullptr;
    _textCache.emplace(key, held);
    return texture;
}
