// The game's calls into the host activity: banners, full-screen advertisements, the leave prompt and the
// picture export. Each call goes through the installed host bridge by static method name and signature;
// a method the host lacks is skipped silently. Which advertising networks the host uses is its own affair.
#pragma once
#include <optional>
#include <string>

class ADManager {
public:
    ADManager() = delete;

    // Shows the banner, then moves the in-room menu down by 120 reference points (GameScene::menuOffY).
    static void showBaiduBanner();
    static void hideBaiduBanner();
    static void showBaiduInterstial();
    // The host's leave-the-game prompt.
    static void showAlert();
    static void showCBInterstial() {}
    static void bannerCallBack() {}
    static void onEvaluation() {}
    static void showRewardInterstial() {}
    static bool getCacheRewardState() { return _isRewardCacheDone; }

    // Picture export: a file path where a PNG may be written (none when the host has no answer), then
    // the host's save-to-pictures and send-by-mail of that file.
    static std::optional<std::string> getSDPictures();
    static void savePrintScreen();
    static void sendEmailPrintScreen();

    // True when a rewarded advertisement is ready. No host call sets these two.
    static bool _isRewardCacheDone;
    static int rewardCount;
};
