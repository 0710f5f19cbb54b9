// The desktop's answer to the game's host calls. Advertising is drawn as placeholders inside the game
// window (a banner strip along the top, a full-window card for full-screen and rewarded advertisements),
// a key of the window makes a stand-in rewarded advertisement ready or not, the leave prompt is an
// in-window dialog,
// and pictures go to a "Velmora Tales" folder in the user's pictures folder, from where they can be
// handed to the user's mail program.
// The window loop draws the overlay after the scene, offers touches to it before the game, and feeds
// it frame time. A picture path is handed out by making an empty file under a free name, which the
// game's complete picture replaces; a save or mail request looks at what is there, so a write that
// failed is reported as failed. Left out: real advertising, and writing the picture itself.
#pragma once
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/host/HostBridge.h"

namespace ve {
class Renderer;
class Texture2D;
} // namespace ve

class DesktopHostBridge : public ve::HostBridge {
public:
    struct Options {
        // The pictures folder; none means the user's XDG pictures folder.
        std::optional<std::string> picturesRoot;
        // The mail program, looked up on PATH unless it holds a '/'. Empty: no program is started; the
        // request is logged and the notice names the picture (a run with nobody at the screen).
        std::string mailProgram = "xdg-email";
        // Wall-clock time for picture names; none means the system clock.
        std::function<std::time_t()> clock;
    };
    static constexpr const char* PICTURE_FOLDER = "Velmora Tales";
    static constexpr const char* LEAVE_QUESTION = "Leave Velmora Tales?";
    static constexpr float BANNER_HEIGHT_SHARE = 120.f / 1024.f;
    static constexpr float INTERSTITIAL_SECONDS = 3.f;
    static constexpr float NOTICE_SECONDS = 4.f;
    // Numbered names tried for pictures taken in one second before giving up.
    static constexpr int MAX_SAME_SECOND = 1000;

    DesktopHostBridge();
    explicit DesktopHostBridge(Options options);
    ~DesktopHostBridge() override;
    DesktopHostBridge(const DesktopHostBridge&) = delete;
    DesktopHostBridge& operator=(const DesktopHostBridge&) = delete;

    bool callStaticVoidMethod(const std::string& method, const std::string& signature) override;
    std::optional<std::string> callStaticStringMethod(const std::string& method,
                                                      const std::string& signature) override;
    bool callStaticStringMethodFound(const std::string& method, const std::string& signature,
                                     std::optional<std::string>& result) override;

    // ---- window integration ----
    void drawOverlay(ve::Renderer& renderer, const ve::Size& windowPoints);
    // Only the notice (the last lines of drawOverlay): what a headless run's screenshots show of the host,
    // since the notice is the one thing the player reads there after a save, a mail or the reward key.
    void drawNotice(ve::Renderer& renderer, const ve::Size& windowPoints);
    // True when the overlay took the touch (the interstitial card and the leave prompt are modal).
    bool handleTouchBegan(const ve::Vec2& windowPoint);
    void update(float dt);

    bool isBannerShown() const { return _bannerShown; }
    bool isInterstitialShown() const { return _interstitialShown; }
    // The card on screen stands for a rewarded advertisement.
    bool isRewardedAdShown() const { return _interstitialShown && _rewarded; }
    // Makes the stand-in rewarded advertisement ready, or no longer ready, and says so in a notice; the
    // reward count stays as the settings left it. Locks show on the item lists built from then on.
    void toggleRewardedAd();
    bool isLeavePromptShown() const { return _leavePromptShown; }
    // The short message shown after a save or mail request (empty when none is on screen).
    const std::string& notice() const { return _notice; }

    // Layout in window points for the current window (the last drawn size, else the director's).
    ve::Rect bannerRect() const;
    ve::Rect leavePromptRect() const;
    ve::Rect leavePromptYesRect() const;
    ve::Rect leavePromptNoRect() const;

    // The picture folder ("Velmora Tales" inside the pictures folder) and the last path handed out (empty
    // once a request for a path could not be answered, so no earlier picture stands in for it).
    std::string pictureFolder() const;
    const std::string& lastPicturePath() const { return _lastPicture; }

protected:
    // A short message over the game for a few seconds (a host beside this one tells its own outcomes).
    void setNotice(const std::string& text);

private:
    void showBanner() { _bannerShown = true; }
    void hideBanner() { _bannerShown = false; }
    void showInterstitial(bool rewarded);
    void showLeavePrompt() { _leavePromptShown = true; }
    std::optional<std::string> newPicturePath();
    void reportSavedPicture();
    void mailPicture();
    void reapChildren(bool wait);
    ve::Size windowSize() const;

    void fillRect(ve::Renderer& renderer, const ve::Rect& rect, const ve::Color4B& color);
    // Draws a line of text centred on a point, at the largest whole pixel scale up to maxScale that fits maxWidth.
    void drawText(ve::Renderer& renderer, const std::string& text, const ve::Vec2& centre, float maxWidth,
                  int maxScale, const ve::Color4B& color);
    const ve::Texture2D* textTexture(const std::string& text, int scale, const ve::Color4B& color);

    Options _options;
    std::string _picturesRoot;
    bool _bannerShown = false, _interstitialShown = false, _leavePromptShown = false;
    bool _rewarded = false;
    float _interstitialAge = 0;
    std::string _notice;
    float _noticeAge = 0;
    std::string _lastPicture;
    bool _pictureRefused = false;  // the last request for a path got none
    // Every name taken; those still empty when the bridge goes are removed.
    std::vector<std::string> _reserved;
    std::vector<pid_t> _children;
    std::optional<ve::Size> _drawnSize;
    std::map<std::string, ve::RefPtr<ve::Texture2D>> _textCache;  // by text, scale and colour
};
