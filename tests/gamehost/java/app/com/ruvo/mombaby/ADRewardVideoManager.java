package com.ruvo.mombaby;

/** The host's reward-video manager: reports to the game from a thread of its own. */
public final class ADRewardVideoManager {
  private ADRewardVideoManager() {}

  public static native void onRewardVideoSuccess();

  public static native void onRewardVideoClose();

  public static void reportReady() throws InterruptedException {
    onOwnThread(ADRewardVideoManager::onRewardVideoSuccess);
  }

  public static void reportClosed() throws InterruptedException {
    onOwnThread(ADRewardVideoManager::onRewardVideoClose);
  }

  private static void onOwnThread(Runnable r) throws InterruptedException {
    Thread t = new Thread(r, "ads");
    t.start();
    t.join();
  }
}
