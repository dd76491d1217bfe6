package org.enginetest;

/**
 * Static methods the engine calls by name and signature. Each records its
 * name and the calling thread, so the test can see what arrived and where.
 */
public class HostHelper {
  private static final StringBuilder calls = new StringBuilder();

  private static synchronized void note(String what) {
    calls.append(what).append(" on ").append(Thread.currentThread().getName()).append('\n');
  }

  public static void showBanner() { note("showBanner"); }

  public static void hideBanner() { note("hideBanner"); }

  public static String picturePath() {
    note("picturePath");
    return "/sdcard/Pictures/shot-1.png";
  }

  public static String unicodeText() {
    note("unicodeText");
    return "Bild \u00fc \u6f22\u5b57.jpg";
  }

  public static String nothing() {
    note("nothing");
    return null;
  }

  public static void fails() {
    note("fails");
    throw new IllegalStateException("host is unhappy");
  }

  public static String failsWithText() {
    note("failsWithText");
    throw new RuntimeException("no picture today");
  }

  // Found only with its own signature "()I", never as "()V".
  public static int counter() {
    note("counter");
    return 3;
  }

  // Not static: a static lookup must miss it.
  public void instanceOnly() { note("instanceOnly"); }

  /** What was called since the last time, one line per call. */
  public static synchronized String takeCalls() {
    String s = calls.toString();
    calls.setLength(0);
    return s;
  }

  /** How many threads the VM knows of now (attached native ones included). */
  public static String liveThreads() {
    return Integer.toString(Thread.getAllStackTraces().size());
  }
}
