// Host calls into a running Java VM (on Android the app's own; on desktop a
// VM that a test starts). The engine never links the VM library: everything
// goes through the JavaVM and JNIEnv function tables it is handed.
//
// Finding host classes: on a thread that native code attached to the VM,
// FindClass only sees the system class loader, which does not know the
// application's classes. So the application's class loader is captured once,
// when the library is loaded (onLoad() from the library's exported
// JNI_OnLoad, where FindClass still uses the loader of the class that loaded
// the library), and every host class is then loaded through it
// (ClassLoader.loadClass, dotted names), on any thread. Classes found are
// kept as global references and method ids are kept with them; misses are
// remembered too, so a missing method costs one failed lookup per run.
//
// Every call: the thread is attached if it is not (as a daemon, detached
// again when the thread ends); local references live in a local frame popped
// before returning; a pending Java exception from a failed lookup is cleared
// silently, one thrown by the host method is logged in one line and cleared,
// so one bad method never breaks the next call.
//
// Native methods that Java calls are exported by the game under the JNI
// naming rule (Java_<package with _>_<Class>_<method>) and do nothing but
// postHostCallback() / postToMainThread() (Host.h), so their effects run on
// the main thread at the start of the next frame:
//   extern "C" JNIEXPORT void JNICALL Java_org_example_Ads_onReady(JNIEnv*, jclass) {
//     engine::postHostCallback(engine::kRewardVideoReady);
//   }
#pragma once
#if defined(ENGINE_HAVE_JNI) || defined(__ANDROID__)
#define ENGINE_JNI_HOST 1
#include <jni.h>

#include <string>

#include "engine/Host.h"

namespace engine {

class JniHost : public Host {
public:
  // From the library's JNI_OnLoad: records the VM and the class loader of
  // `anchorClass` ("org/example/Helper"). False (one log line) when the
  // class cannot be found there: host classes are then looked up with
  // FindClass, which works on Java-created threads only.
  static bool onLoad(JavaVM* vm, const char* anchorClass);
  // The same with a class in hand whose loader is the application's; `env`
  // belongs to the calling thread. Forgets classes found before.
  static bool init(JavaVM* vm, JNIEnv* env, jclass anchor);
  // Drops the class loader and every kept class; the VM stays known.
  static void shutdown();
  // The VM recorded by onLoad()/init(), or null.
  static JavaVM* vm();
  // The calling thread's JNIEnv, attaching the thread when needed. Null
  // without a VM or when attaching fails.
  static JNIEnv* env();

  JniHost() = default;

protected:
  bool invokeVoid(const std::string& className, const std::string& method, const std::string& signature) override;
  std::string invokeString(const std::string& className, const std::string& method,
                           const std::string& signature) override;
};

}  // namespace engine
#endif
