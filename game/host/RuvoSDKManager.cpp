/*
 * Forwards game requests to static host methods by name and keeps the banner and reward-video
 * flags in RuvoData in step with them. Replies come back through the engine's host callbacks,
 * which registerHostCallbacks() must connect first: one marks a video as ready, the other runs the
 * installed close handler.
 */
#include "host/RuvoSDKManager.h"

#include "engine/Host.h"
#include "state/RuvoData.h"

namespace {
// One slot: a later handler replaces the earlier one, and null turns delivery off.
void (*closeHandler)() = nullptr;

// "()V" is the JNI signature for no arguments and no return value.
bool callHost(const char* method) { return engine::hostCallVoid(RUVO_HOST_HELPER_CLASS, method, "()V"); }
}  // namespace

void RuvoSDKManager::showBanner() {
  // Records what the game asked for, even if the host call fails, because callHost()'s result is
  // dropped here.
  RuvoData::getInstance()->setBannerVisible(true);
  callHost("showAdmobJNI");
}

void RuvoSDKManager::hideBanner() {
  RuvoData::getInstance()->setBannerVisible(false);
  callHost("hideAdmobJNI");
}

void RuvoSDKManager::showCBInterstial() { callHost("showChartBoostJNI"); }
void RuvoSDKManager::showAmobInterstial() { callHost("showAdmobInterstitialAdJNI"); }

bool RuvoSDKManager::showRewardVideo() {
  // Uses up the ready state, even when the call fails; isRewardVideoLoader() then stays false
  // until the next onRewardVideoSuccess().
  RuvoData::getInstance()->setRewardVideoSuccess(false);
  return callHost("showRewardVideoJNI");
}

void RuvoSDKManager::showExit() { callHost("showExit"); }
void RuvoSDKManager::showCommon() { callHost("showCommon"); }
void RuvoSDKManager::onCommon() { callHost("onCommon"); }
void RuvoSDKManager::onMore() { callHost("onMore"); }

std::string RuvoSDKManager::getSDPictures() { return engine::hostCallString(RUVO_HOST_HELPER_CLASS, "getSDPictures"); }
void RuvoSDKManager::savePrintScreen() { callHost("savePrintScreen"); }
void RuvoSDKManager::sendEmailPrintScreen() { callHost("sendEmailPrintScreen"); }

bool RuvoSDKManager::isRewardVideoLoader() { return RuvoData::getInstance()->getRewardVideoSuccess(); }

void RuvoSDKManager::onRewardVideoSuccess() { RuvoData::getInstance()->setRewardVideoSuccess(true); }

void RuvoSDKManager::onRewardVideoClose() {
  if (closeHandler) closeHandler();
}

void RuvoSDKManager::setRewardVideoCloseHandler(void (*handler)()) { closeHandler = handler; }

void RuvoSDKManager::registerHostCallbacks() {
  engine::setHostCallback(engine::kRewardVideoReady, &RuvoSDKManager::onRewardVideoSuccess);
  engine::setHostCallback(engine::kRewardVideoClosed, &RuvoSDKManager::onRewardVideoClose);
}
