// The game's calls into the host app for adverts, pages and the exit
// dialog, each once and in one order, for the tests that follow every call
// to where it arrives (the JNI bridge, the desktop's notes).
#pragma once
#include "host/RuvoSDKManager.h"

inline void makeEveryAdvertAndPageCall() {
  RuvoSDKManager::showBanner();
  RuvoSDKManager::hideBanner();
  RuvoSDKManager::showCBInterstial();
  RuvoSDKManager::showAmobInterstial();
  RuvoSDKManager::showRewardVideo();
  RuvoSDKManager::showExit();
  RuvoSDKManager::showCommon();
  RuvoSDKManager::onCommon();
  RuvoSDKManager::onMore();
}
