package org.velmora.tales;

// Stands in for the host activity's helper: every method the game calls, each noting its own name.
public class HostHelper {
    public static String calls = "";
    public static String picturePath = "/pictures/Velmora Tales/Bild \u00e9t\u00e9.png";

    private static void note(String name) { calls = calls + name + ";"; }

    public static void showBaiduBannerJNI() { note("showBaiduBannerJNI"); }
    public static void hideBaiduBannerJNI() { note("hideBaiduBannerJNI"); }
    public static void showBaiduInterstitialAdJNI() { note("showBaiduInterstitialAdJNI"); }
    public static void showMessage() { note("showMessage"); }
    public static void savePrintScreen() { note("savePrintScreen"); }
    public static void sendEmailPrintScreen() { note("sendEmailPrintScreen"); }

    public static String getSDPictures() {
        note("getSDPictures");
        return picturePath;
    }
}
