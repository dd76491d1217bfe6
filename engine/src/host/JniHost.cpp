#include "engine/JniHost.h"

#ifdef ENGINE_JNI_HOST

#include <mutex>
#include <unordered_map>

#include "engine/Log.h"

namespace engine {
namespace {

// The mutex guards the fields below. It is not recursive, so env() and vm(), which lock it, must
// not be called while it is held.
struct Bridge {
  std::mutex mutex;
  JavaVM* vm = nullptr;
  // The loader matters on threads attached from native code: FindClass there uses the system
  // loader, which does not know the application's classes.
  jobject loader = nullptr;       // global reference, or null: use FindClass
  jmethodID loadClass = nullptr;  // ClassLoader.loadClass(String)
  // Dotted class name -> global reference (null: not found).
  std::unordered_map<std::string, jclass> classes;
  // "class|method|signature" -> id (null: not found).
  std::unordered_map<std::string, jmethodID> methods;
};

Bridge& bridge() {
  static auto* b = new Bridge();
  return *b;
}

// Detaches, when its thread ends, a thread that env() attached.
struct AttachedThread {
  // Stays null on threads that Java itself attached, so those are not detached here.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread tAttached;

// ClassLoader.loadClass takes "a.b.C" and FindClass takes "a/b/C". Callers may use either form;
// the caches use the dotted one.
std::string dotted(std::string name) {
  for (char& c : name) c = c == '/' ? '.' : c;
  return name;
}

std::string slashed(std::string name) {
  for (char& c : name) c = c == '.' ? '/' : c;
  return name;
}

// True when an exception was pending; it is cleared either way.
bool clearException(JNIEnv* env) {
  // Most JNI functions must not be called with an exception pending, so each step that can throw
  // is followed by this check.
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// "java.lang.IllegalStateException: why", from a thrown object. Every step
// may itself fail; a failure just shortens the text.
std::string describe(JNIEnv* env, jthrowable thrown) {
  if (!thrown) return "an exception";
  jclass objectClass = env->FindClass("java/lang/Object");
  if (clearException(env) || !objectClass) return "an exception";
  jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
  if (clearException(env) || !toString) return "an exception";
  auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
  if (clearException(env) || !text) return "an exception";
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (clearException(env) || !chars) return "an exception";
  std::string out = chars;
  env->ReleaseStringUTFChars(text, chars);
  return out;
}

// After calling into the host: logs and clears what it threw. True when
// the call threw.
bool reportThrown(JNIEnv* env, const std::string& className, const std::string& method) {
  if (!env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before describe, which makes JNI calls of its own. The thrown object stays usable
  // through its local reference.
  env->ExceptionClear();
  logf("HOST", "\"%s.%s\" threw %s; cleared", className.c_str(), method.c_str(), describe(env, thrown).c_str());
  return true;
}

// Inside a local frame: every local reference made here goes with it.
jclass findClass(JNIEnv* env, const std::string& className) {
  Bridge& b = bridge();
  const std::string name = dotted(className);
  jobject loader = nullptr;
  jmethodID loadClass = nullptr;
  {
    std::lock_guard<std::mutex> lock(b.mutex);
    auto hit = b.classes.find(name);
    // A stored null is a hit too: a class that was not found is not searched for again until
    // dropClasses.
    if (hit != b.classes.end()) return hit->second;
    loader = b.loader;
    loadClass = b.loadClass;
  }
  // Looked up outside the lock: loading may run Java code that calls back in.
  jobject found = nullptr;
  if (loader && loadClass) {
    jstring jname = env->NewStringUTF(name.c_str());
    if (!clearException(env) && jname) {
      found = env->CallObjectMethod(loader, loadClass, jname);
      if (clearException(env)) found = nullptr;
    }
  } else {
    found = env->FindClass(slashed(name).c_str());
    if (clearException(env)) found = nullptr;
  }
  // The local reference dies with the caller's frame and is valid on this thread only; the cached
  // one has to outlive both.
  jclass global = found ? static_cast<jclass>(env->NewGlobalRef(found)) : nullptr;
  std::lock_guard<std::mutex> lock(b.mutex);
  auto [it, inserted] = b.classes.emplace(name, global);
  if (!inserted && global) env->DeleteGlobalRef(global);  // another thread was first
  return it->second;
}

jmethodID findStaticMethod(JNIEnv* env, jclass cls, const std::string& className, const std::string& method,
                           const std::string& signature) {
  Bridge& b = bridge();
  // For example "a/b/C", "run" and "()V" give "a.b.C|run|()V".
  const std::string key = dotted(className) + "|" + method + "|" + signature;
  {
    std::lock_guard<std::mutex> lock(b.mutex);
    auto hit = b.methods.find(key);
    if (hit != b.methods.end()) return hit->second;
  }
  jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
  // The null is cached as well, so a missing method costs one lookup.
  if (clearException(env)) id = nullptr;
  std::lock_guard<std::mutex> lock(b.mutex);
  b.methods.emplace(key, id);
  return id;
}

// Both caches go together: a method id is valid only while its class stays loaded, and the global
// references in classes ensure that.
void dropClasses(JNIEnv* env) {
  Bridge& b = bridge();
  std::lock_guard<std::mutex> lock(b.mutex);
  for (auto& entry : b.classes) {
    if (entry.second && env) env->DeleteGlobalRef(entry.second);
  }
  b.classes.clear();
  b.methods.clear();
}

// Runs fn(env, cls, methodId) for a host method that exists, inside a local
// frame; does nothing for a missing class or method.
template <class Fn>
void withStaticMethod(const std::string& className, const std::string& method, const std::string& signature, Fn fn) {
  JNIEnv* env = JniHost::env();
  if (!env) return;
  if (env->PushLocalFrame(16) != 0) {
    clearException(env);
    return;
  }
  jclass cls = findClass(env, className);
  jmethodID id = cls ? findStaticMethod(env, cls, className, method, signature) : nullptr;
  if (id) fn(env, cls, id);
  env->PopLocalFrame(nullptr);
}

}  // namespace

JavaVM* JniHost::vm() {
  std::lock_guard<std::mutex> lock(bridge().mutex);
  return bridge().vm;
}

// Returns the environment of the calling thread, attaching the thread if the VM does not know it
// yet. Null when no VM is set or attaching fails. A JNIEnv belongs to one thread, so the result
// must not be stored or passed to another.
JNIEnv* JniHost::env() {
  JavaVM* javaVm = vm();
  if (!javaVm) return nullptr;
  JNIEnv* env = nullptr;
  jint got = javaVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (got == JNI_OK) return env;
  if (got != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("engine host call"), nullptr};
#ifdef __ANDROID__
  // Attached as a daemon, so the VM does not wait for this thread when it shuts down. Android's
  // jni.h declares the first parameter with another type, hence the two branches.
  jint attached = javaVm->AttachCurrentThreadAsDaemon(&env, &args);
#else
  jint attached = javaVm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args);
#endif
  if (attached != JNI_OK || !env) {
    logf("HOST", "cannot attach this thread to the Java VM (error %d): host call skipped", static_cast<int>(attached));
    return nullptr;
  }
  // Reached only when the attach was made here, so the thread's end undoes exactly that.
  tAttached.vm = javaVm;
  return env;
}

bool JniHost::onLoad(JavaVM* vm, const char* anchorClass) {
  {
    std::lock_guard<std::mutex> lock(bridge().mutex);
    // Set before shutdown(), whose env() needs the VM to delete old references. It stays set when
    // a later step fails, so calls still work through FindClass.
    bridge().vm = vm;
  }
  shutdown();  // whatever was captured before belongs to an earlier load
  JNIEnv* e = env();
  if (!e) {
    logf("HOST", "no JNI environment while loading: host classes are looked up with FindClass");
    return false;
  }
  // While a library loads, FindClass uses the loader of the class that loads it, so an application
  // class can be found here.
  jclass anchor = anchorClass ? e->FindClass(anchorClass) : nullptr;
  if (clearException(e) || !anchor) {
    logf("HOST", "cannot find class \"%s\" while loading: host classes are looked up with FindClass",
         anchorClass ? anchorClass : "");
    return false;
  }
  bool ok = init(vm, e, anchor);
  e->DeleteLocalRef(anchor);
  return ok;
}

// Takes the class loader from anchor, which must be a class of the application. It can be called
// without onLoad, so it stores the VM and drops the earlier state itself.
bool JniHost::init(JavaVM* vm, JNIEnv* env, jclass anchor) {
  Bridge& b = bridge();
  {
    std::lock_guard<std::mutex> lock(b.mutex);
    b.vm = vm;
  }
  shutdown();
  if (!env || !anchor) return false;
  if (env->PushLocalFrame(8) != 0) {
    clearException(env);
    return false;
  }
  bool ok = false;
  jclass classClass = env->FindClass("java/lang/Class");
  // Clearing comes first in each of these steps, so a failed lookup leaves a null and no pending
  // exception for the next one.
  jclass loaderClass = clearException(env) ? nullptr : env->FindClass("java/lang/ClassLoader");
  jmethodID getLoader = nullptr, loadClass = nullptr;
  if (!clearException(env) && classClass && loaderClass) {
    getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (clearException(env)) getLoader = nullptr;
    loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (clearException(env)) loadClass = nullptr;
  }
  jobject loader = nullptr;
  if (getLoader && loadClass) {
    // getClassLoader returns null for a class of the boot loader; init then fails like any other
    // missing step.
    loader = env->CallObjectMethod(anchor, getLoader);
    if (clearException(env)) loader = nullptr;
  }
  if (loader) {
    std::lock_guard<std::mutex> lock(b.mutex);
    // Made global because the frame popped below takes the local one.
    b.loader = env->NewGlobalRef(loader);
    b.loadClass = loadClass;
    ok = b.loader != nullptr;
  }
  env->PopLocalFrame(nullptr);
  if (!ok) logf("HOST", "cannot take the application's class loader: host classes are looked up with FindClass");
  return ok;
}

void JniHost::shutdown() {
  // Fetched before the lock, since env() takes the same mutex; dropClasses locks it too and so
  // also runs first. The VM itself is kept.
  JNIEnv* e = env();
  dropClasses(e);
  Bridge& b = bridge();
  std::lock_guard<std::mutex> lock(b.mutex);
  if (b.loader && e) e->DeleteGlobalRef(b.loader);
  b.loader = nullptr;
  b.loadClass = nullptr;
}

// True only when the Java method ran and returned normally; no environment, a missing class or
// method and a thrown exception all give false.
bool JniHost::invokeVoid(const std::string& className, const std::string& method, const std::string& signature) {
  bool returned = false;
  withStaticMethod(className, method, signature, [&](JNIEnv* env, jclass cls, jmethodID id) {
    env->CallStaticVoidMethod(cls, id);
    returned = !reportThrown(env, className, method);
  });
  return returned;
}

// An empty string stands for a failed call, a null result and a Java string that is empty.
std::string JniHost::invokeString(const std::string& className, const std::string& method,
                                  const std::string& signature) {
  std::string out;
  withStaticMethod(className, method, signature, [&](JNIEnv* env, jclass cls, jmethodID id) {
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
    // Checked before text is used, because the result means nothing after a throw.
    if (env->ExceptionCheck()) {
      reportThrown(env, className, method);
      return;
    }
    if (!text) return;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (clearException(env) || !chars) return;
    // Copied before the release, after which chars is invalid.
    out = chars;
    env->ReleaseStringUTFChars(text, chars);
  });
  return out;
}

}  // namespace engine

#endif  // ENGINE_JNI_HOST
