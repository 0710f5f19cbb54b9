package org.velmora.tales;

// Stands in for the host activity's helper: every method the game calls, each noting its own name.
public class HostHelper {
    public static String calls = "";
    public static String picturePath = "/pictures/Velmora Tales/Bild \u00e9t\u00e9.png";

    private static void note(String name) { calls = calls + name + ";"; }

    public static void showBaiduBannerJNI() { note("showBaiduBannerJNI"); }
    public static void hideBaiduBannerJNI() { note("hideBaiduBannerJNI"); }
    public static void showBaiduInterstitialAdJNI() { note("showBaiduInterstitialAdJNI"); }
    public static void showRewardedAdJNI() { note("showRewardedAdJNI"); }
    public static void showMessage() { note("showMessage"); }
    public static void savePrintScreen() { note("savePrintScreen"); }
    public static void sendEmailPrintScreen() { note("sendEmailPrintScreen"); }

    // The game's entry, registered by the native library; its advertising code calls it on the game's thread.
    private static native void nativeRewardState(boolean ready, int rewardCount);

    public static void rewardedAdLoaded(int rewardCount) { nativeRewardState(true, rewardCount); }
    public static void rewardedAdUsedUp() { nativeRewardState(false, 0); }

    public static String getSDPictures() {
        note("getSDPictures");
        return picturePath;
    }
}
