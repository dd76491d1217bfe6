// The game library's Java side: see RuvoJniExports.cpp.
#pragma once
#include "engine/JniHost.h"

#if defined(ENGINE_JNI_HOST)
// What the library's load hook does: record the VM and the app's class
// loader (through the host's helper class), install the JNI host, create the
// application delegate. Returns the JNI version the game needs.
jint ruvoOnLoad(JavaVM* vm);

extern "C" {
JNIEXPORT void JNICALL Java_com_ruvo_mombaby_ADRewardVideoManager_onRewardVideoSuccess(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_ruvo_mombaby_ADRewardVideoManager_onRewardVideoClose(JNIEnv*, jclass);
}
#endif
