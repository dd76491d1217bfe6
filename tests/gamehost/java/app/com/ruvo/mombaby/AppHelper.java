package com.ruvo.mombaby;

/** The host's helper class as the game expects it: every method records its call. */
public class AppHelper {
  private static final StringBuilder calls = new StringBuilder();

  private static synchronized void note(String what) {
    calls.append(what).append('\n');
  }

  public static void loadGame() {
    // Linked into the test executable; the VM finds its JNI_OnLoad_mombaby.
    System.loadLibrary("mombaby");
  }

  public static void showAdmobJNI() { note("showAdmobJNI"); }
  public static void hideAdmobJNI() { note("hideAdmobJNI"); }
  public static void showChartBoostJNI() { note("showChartBoostJNI"); }
  public static void showAdmobInterstitialAdJNI() { note("showAdmobInterstitialAdJNI"); }
  public static void showRewardVideoJNI() { note("showRewardVideoJNI"); }
  public static void showExit() { note("showExit"); }
  public static void showCommon() { note("showCommon"); }
  public static void onCommon() { note("onCommon"); }
  public static void onMore() { note("onMore"); }
  public static void savePrintScreen() { note("savePrintScreen"); }
  public static void sendEmailPrintScreen() { note("sendEmailPrintScreen"); }

  public static String getSDPictures() {
    note("getSDPictures");
    return "/sdcard/Pictures/mombaby-1.png";
  }

  /** What was called since the last time, one name a line. */
  public static synchronized String takeCalls() {
    String s = calls.toString();
    calls.setLength(0);
    return s;
  }
}
