package org.velmora.tales;

// A host that lacks the leave prompt and whose picture methods fail.
public class PartialHost {
    public static String calls = "";

    private static void note(String name) { calls = calls + name + ";"; }

    public static void showBaiduBannerJNI() { note("showBaiduBannerJNI"); }

    public static void savePrintScreen() {
        note("savePrintScreen");
        throw new IllegalStateException("no storage");
    }

    public static String getSDPictures() {
        note("getSDPictures");
        throw new SecurityException("no permission");
    }
}
