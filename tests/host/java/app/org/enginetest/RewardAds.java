package org.enginetest;

/**
 * Stands for an ad library that reports to the game through native methods,
 * from a thread of its own.
 */
public final class RewardAds {
  private RewardAds() {}

  public static native void onRewardVideoReady();

  public static native void onRewardVideoClosed();

  public static void reportReadyFromOwnThread() throws InterruptedException {
    runOnOwnThread(RewardAds::onRewardVideoReady);
  }

  public static void reportClosedFromOwnThread() throws InterruptedException {
    runOnOwnThread(RewardAds::onRewardVideoClosed);
  }

  private static void runOnOwnThread(Runnable r) throws InterruptedException {
    Thread t = new Thread(r, "ads");
    t.start();
    t.join();
  }
}
