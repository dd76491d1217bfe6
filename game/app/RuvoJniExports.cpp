// The game library's Java entry points: the load hook, which installs the
// JNI host while the app's class loader can still be captured, and the two
// native methods of the host's reward-video manager class. The host may call
// those on any of its threads; the game reacts on the main thread at the
// start of the next frame.
#include "app/RuvoJniExports.h"

#if defined(ENGINE_JNI_HOST)
#include <memory>

#include "app/RuvoMain.h"
#include "engine/Log.h"
#include "host/RuvoSDKManager.h"

jint ruvoOnLoad(JavaVM* vm) {
  engine::JniHost::onLoad(vm, RUVO_HOST_HELPER_CLASS);
  engine::setHost(std::make_unique<engine::JniHost>());
  // Said only where a host app loads the library; the desktop starts the
  // game itself and has nothing to report here.
  engine::logLine("main", "native library loaded");
  ruvoInitHook();
  return JNI_VERSION_1_6;
}

extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) { return ruvoOnLoad(vm); }

JNIEXPORT void JNICALL Java_com_ruvo_mombaby_ADRewardVideoManager_onRewardVideoSuccess(JNIEnv*, jclass) {
  engine::postHostCallback(engine::kRewardVideoReady);
}

JNIEXPORT void JNICALL Java_com_ruvo_mombaby_ADRewardVideoManager_onRewardVideoClose(JNIEnv*, jclass) {
  engine::postHostCallback(engine::kRewardVideoClosed);
}
}
#endif
