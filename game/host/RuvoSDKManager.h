// The game's side of the host bridge: every call into the host application
// (ads, pages, exit dialog) and the two reward-video call-backs from it.
//
// Host calls are static methods of the host's helper class, called with no
// arguments by name and signature; a method the host lacks is skipped
// silently. The flags in RuvoData are set before each call either way.
#pragma once
#include <string>

// The host's Java classes (the JNI symbols of the call-backs follow from the
// package: com.ruvo.mombaby).
#define RUVO_HOST_HELPER_CLASS "com/ruvo/mombaby/AppHelper"
#define RUVO_HOST_REWARD_CLASS "com/ruvo/mombaby/ADRewardVideoManager"

class RuvoSDKManager {
public:
  static void showBanner();
  static void hideBanner();
  static void showCBInterstial();
  static void showAmobInterstial();
  // False when the request could not reach the host (no such method): no
  // video will play and no "closed" call-back will come.
  static bool showRewardVideo();
  static void showExit();
  static void showCommon();
  static void onCommon();
  static void onMore();
  // Screenshots: the host's path for a picture file ("" when the host has
  // none or lacks the method), then its save and e-mail of that file.
  static std::string getSDPictures();
  static void savePrintScreen();
  static void sendEmailPrintScreen();
  // Whether a reward video can be offered now.
  static bool isRewardVideoLoader();

  // The host's reward-video call-backs, run on the main thread.
  static void onRewardVideoSuccess();
  static void onRewardVideoClose();

  // Routes the two host call-backs to the functions above (start-up).
  static void registerHostCallbacks();
  // Where a closed reward video is delivered: the lock registry installs
  // itself here; until then the call-back only arrives.
  static void setRewardVideoCloseHandler(void (*handler)());
};
