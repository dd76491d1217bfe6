// The native methods of the host's reward-video manager class. The host may
// call them on any of its threads; the game reacts on the main thread at the
// start of the next frame.
#include "engine/Host.h"

#if defined(ENGINE_HAVE_JNI)
#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_com_ruvo_mombaby_ADRewardVideoManager_onRewardVideoSuccess(JNIEnv*, jclass) {
  engine::postHostCallback(engine::kRewardVideoReady);
}

JNIEXPORT void JNICALL Java_com_ruvo_mombaby_ADRewardVideoManager_onRewardVideoClose(JNIEnv*, jclass) {
  engine::postHostCallback(engine::kRewardVideoClosed);
}
}
#endif
