/*
 * Turns the game's advertising and picture requests into static method calls on the host bridge,
 * and keeps the reward state the host reports back. Requests without a result share callVoid,
 * while the picture path comes back as an optional string. The reward flag and count are static,
 * so they are shared by the whole process.
 */
#include "game/services/ADManager.h"

#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"

bool ADManager::_isRewardCacheDone = false;
int ADManager::rewardCount = 0;

namespace {
constexpr const char* VOID_SIGNATURE = "()V";
constexpr const char* STRING_SIGNATURE = "()Ljava/lang/String;";

void callVoid(const char* method) { ve::HostBridge::getInstance()->callStaticVoidMethod(method, VOID_SIGNATURE); }
} // namespace

float ADManager::showBaiduBanner() {
    callVoid("showBaiduBannerJNI");
    // The banner covers the bottom 120 reference points, so the menu makes room for it.
    return ve::Director::getInstance()->getWinSize().height * (-120.0f / 1024.0f);
}

void ADManager::hideBaiduBanner() { callVoid("hideBaiduBannerJNI"); }

void ADManager::showBaiduInterstial() { callVoid("showBaiduInterstitialAdJNI"); }

void ADManager::showRewardInterstial() { callVoid("showRewardedAdJNI"); }

// Stores both values together, so a new ready flag is not left beside an old count.
void ADManager::setRewardCacheState(bool ready, int count) {
    _isRewardCacheDone = ready;
    rewardCount = count;
}

void ADManager::showAlert() { callVoid("showMessage"); }

std::optional<std::string> ADManager::getSDPictures() {
    return ve::HostBridge::getInstance()->callStaticStringMethod("getSDPictures", STRING_SIGNATURE);
}

void ADManager::savePrintScreen() { callVoid("savePrintScreen"); }

void ADManager::sendEmailPrintScreen() { callVoid("sendEmailPrintScreen"); }
