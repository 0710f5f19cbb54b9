// The game's calls into the host activity: banners, full-screen and rewarded advertisements, the leave
// prompt and the picture export, and the one way back in: the host saying a rewarded advertisement is
// ready. Each call goes through the installed host bridge by static method name and signature;
// a method the host lacks is skipped silently. Which advertising networks the host uses is its own affair.
#pragma once
#include <optional>
#include <string>

class ADManager {
public:
    ADManager() = delete;

    // Shows the banner and answers how far the in-room menu must move down to make room for it: 120
    // reference points of the window's height, negative (the game scene keeps it as its menu offset).
    static float showBaiduBanner();
    static void hideBaiduBanner();
    static void showBaiduInterstial();
    // The host's leave-the-game prompt.
    static void showAlert();
    static void showCBInterstial() {}
    static void bannerCallBack() {}
    static void onEvaluation() {}
    // The rewarded advertisement, which the host shows if it has one.
    static void showRewardInterstial();
    static bool getCacheRewardState() { return _isRewardCacheDone; }
    // The host's word on its rewarded advertisement: whether one is ready, and the reward count the
    // locks read (1 or less: one showing frees every locked item; more: only the one tapped).
    static void setRewardCacheState(bool ready, int count);

    // Picture export: a file path where a PNG may be written (none when the host has no answer), then
    // the host's save-to-pictures and send-by-mail of that file.
    static std::optional<std::string> getSDPictures();
    static void savePrintScreen();
    static void sendEmailPrintScreen();

    // True when a rewarded advertisement is ready. Only the host sets these two (setRewardCacheState):
    // until it does, no item is ever locked.
    static bool _isRewardCacheDone;
    static int rewardCount;
};
