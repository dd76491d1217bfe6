// JniHost against a real Java VM started here from the JDK's libjvm.
//
// The Java classes (java/app) are loaded by a class loader of their own, as
// an app's are, so FindClass on a thread that native code attached cannot see
// them; only the class loader captured when the library loaded can. The VM
// runs with -Xcheck:jni and its messages are captured: a JNI call made with
// an exception pending, an unchecked exception or piled-up local references
// all show up there as warnings, and every test demands there are none.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/JniHost.h"
#include "engine/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOST_TESTS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_TESTS_ASAN 1
#endif
#endif
#ifdef HOST_TESTS_ASAN
// The VM takes SIGSEGV for its own null checks and safepoints, and frees
// little at exit: let its handler run and do not count its memory as leaks.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }
#endif

namespace {

constexpr const char* kHelper = "org/enginetest/HostHelper";
constexpr const char* kAds = "org/enginetest/RewardAds";

JavaVM* gVm = nullptr;
jobject gAppLoader = nullptr;  // global reference to the app classes' loader
std::atomic<int> gOnLoadCalls{0};
std::atomic<bool> gOnLoadResult{false};
std::mutex gNativeMutex;
std::vector<std::thread::id> gNativeThreads;  // where the native methods ran

std::mutex gOutputMutex;
std::string gVmOutput;

jint JNICALL captureVmOutput(FILE*, const char* format, va_list args) {
  char buf[2048];
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  std::lock_guard<std::mutex> lock(gOutputMutex);
  gVmOutput += buf;
  return n;
}

std::string vmOutput() {
  std::lock_guard<std::mutex> lock(gOutputMutex);
  return gVmOutput;
}

JNIEnv* mainEnv() {
  JNIEnv* env = nullptr;
  gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  return env;
}

// A String-returning static method of an app class, called with plain JNI
// through the app's loader: the test's own way of looking, independent of
// the code under test.
std::string callAppString(const char* dottedClass, const char* method) {
  JNIEnv* env = mainEnv();
  env->PushLocalFrame(16);
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  auto cls = static_cast<jclass>(env->CallObjectMethod(gAppLoader, loadClass, env->NewStringUTF(dottedClass)));
  std::string out = "<failed>";
  if (!env->ExceptionCheck() && cls) {
    jmethodID id = env->GetStaticMethodID(cls, method, "()Ljava/lang/String;");
    if (!env->ExceptionCheck() && id) {
      auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
      if (!env->ExceptionCheck() && s) {
        const char* chars = env->GetStringUTFChars(s, nullptr);
        out = chars;
        env->ReleaseStringUTFChars(s, chars);
      }
    }
  }
  if (env->ExceptionCheck()) env->ExceptionClear();
  env->PopLocalFrame(nullptr);
  return out;
}

std::string takeCalls() { return callAppString("org.enginetest.HostHelper", "takeCalls"); }
int liveThreads() { return std::stoi(callAppString("org.enginetest.HostHelper", "liveThreads")); }

class JavaVmEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    std::string classPath = std::string("-Djava.class.path=") + HOST_JAVA_BOOT;
    JavaVMOption options[3];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[0].extraInfo = nullptr;
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[1].extraInfo = nullptr;
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&captureVmOutput);
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);

    jclass launcher = env->FindClass("hosttest/Launcher");
    ASSERT_NE(launcher, nullptr) << "compiled Java classes missing under " << HOST_JAVA_BOOT;
    jmethodID start = env->GetStaticMethodID(launcher, "start", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
    ASSERT_NE(start, nullptr);
    jobject loader = env->CallStaticObjectMethod(launcher, start, env->NewStringUTF(HOST_JAVA_APP));
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      FAIL() << "the launcher threw; VM said: " << vmOutput();
    }
    ASSERT_NE(loader, nullptr);
    gAppLoader = env->NewGlobalRef(loader);
  }
};

::testing::Environment* const gVmEnvironment = ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

class JniHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(gVm, nullptr) << "no Java VM";
    ASSERT_EQ(gOnLoadCalls.load(), 1) << "the library entry should have run once, when Java loaded the library";
    ASSERT_TRUE(gOnLoadResult.load()) << "the class loader was not captured when the library loaded";
    engine::setHost(std::make_unique<engine::JniHost>());
    engine::Director::instance().reset();
    engine::clearHostCallbacks();
    takeCalls();
    outputMark = vmOutput().size();
  }
  void TearDown() override {
    engine::setHost(nullptr);
    engine::clearHostCallbacks();
    EXPECT_EQ(vmOutput().find("WARNING", outputMark), std::string::npos) << "the VM complained about JNI use:\n"
                                                                         << vmOutput().substr(outputMark);
  }
  size_t outputMark = 0;
};

// The setting the bridge exists for: without the captured loader the app
// classes cannot be found, neither on the main thread nor on an attached one.
TEST_F(JniHostTest, TheAppClassesAreInvisibleToFindClass) {
  JNIEnv* env = mainEnv();
  jclass direct = env->FindClass(kHelper);
  bool threw = env->ExceptionCheck();
  env->ExceptionClear();
  EXPECT_EQ(direct, nullptr);
  EXPECT_TRUE(threw);

  std::thread([] {
    JNIEnv* e = nullptr;
    ASSERT_EQ(gVm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr), JNI_OK);
    jclass c = e->FindClass(kHelper);
    e->ExceptionClear();
    EXPECT_EQ(c, nullptr);
    gVm->DetachCurrentThread();
  }).join();
}

TEST_F(JniHostTest, CallsArriveByNameAndSignatureWithTheirResults) {
  EXPECT_TRUE(engine::hostCallVoid(kHelper, "showBanner", "()V")) << "a call that reached the host says so";
  engine::hostCallVoid("org.enginetest.HostHelper", "hideBanner");  // dotted names work too
  EXPECT_FALSE(engine::hostCallVoid(kHelper, "noSuchMethod")) << "a missing method is not a call made";
  EXPECT_EQ(engine::hostCallString(kHelper, "picturePath", "()Ljava/lang/String;"), "/sdcard/Pictures/shot-1.png");
  EXPECT_EQ(engine::hostCallString(kHelper, "unicodeText"), "Bild \xc3\xbc \xe6\xbc\xa2\xe5\xad\x97.jpg");
  EXPECT_EQ(engine::hostCallString(kHelper, "nothing"), "") << "a null String reads as empty";
  EXPECT_EQ(takeCalls(),
            "showBanner on main\n"
            "hideBanner on main\n"
            "picturePath on main\n"
            "unicodeText on main\n"
            "nothing on main\n");
}

// The game's own threads are not Java threads: they get attached, find the
// classes through the captured loader, and are let go when they end.
TEST_F(JniHostTest, NativeThreadsAreAttachedFindTheAppClassesAndAreDetachedAtTheirEnd) {
  const int before = liveThreads();
  std::vector<std::thread> threads;
  std::atomic<int> rightAnswers{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        engine::hostCallVoid(kHelper, "showBanner");
        if (engine::hostCallString(kHelper, "picturePath") == "/sdcard/Pictures/shot-1.png") ++rightAnswers;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(rightAnswers.load(), 200);
  std::string calls = takeCalls();
  size_t seen = 0;
  for (size_t at = calls.find("showBanner on engine host call\n"); at != std::string::npos;
       at = calls.find("showBanner on engine host call\n", at + 1)) {
    ++seen;
  }
  EXPECT_EQ(seen, 200u) << calls.substr(0, 400);
  EXPECT_EQ(liveThreads(), before) << "threads the bridge attached were not detached when they ended";
}

// Each case is followed at once by a good call: a lookup failure must leave
// no pending exception behind, and nothing of the missing kind may run.
TEST_F(JniHostTest, MissingClassesAndMethodsAreSkippedSilently) {
  struct Case {
    const char* className;
    const char* method;
  } cases[] = {
      {"org/enginetest/NoSuchClass", "showBanner"},
      {kHelper, "noSuchMethod"},
      {kHelper, "counter"},       // exists, but returns int
      {kHelper, "instanceOnly"},  // exists, but not static
      {"java/lang/String", "showBanner"},
      {"org//enginetest..Broken Name", "showBanner"},
      {"", "showBanner"},
      {kHelper, ""},
  };
  for (bool onNativeThread : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.className) + "." + c.method + (onNativeThread ? " on a native thread" : ""));
      engine::LogCapture log;
      std::string answer = "unset";
      auto run = [&] {
        engine::hostCallVoid(c.className, c.method);
        answer = engine::hostCallString(c.className, c.method);
        engine::hostCallVoid(kHelper, "showBanner");
      };
      if (onNativeThread) {
        std::thread(run).join();
      } else {
        run();
      }
      EXPECT_EQ(answer, "");
      EXPECT_EQ(log.lines(), 0) << log.text();
      EXPECT_EQ(takeCalls(), onNativeThread ? "showBanner on engine host call\n" : "showBanner on main\n");
    }
  }
}

TEST_F(JniHostTest, WhatAHostMethodThrowsIsLoggedAndClearedAndTheNextCallWorks) {
  for (bool onNativeThread : {false, true}) {
    SCOPED_TRACE(onNativeThread ? "native thread" : "main thread");
    engine::LogCapture log;
    std::string text = "unset", after = "unset";
    bool returned = true;
    auto run = [&] {
      returned = engine::hostCallVoid(kHelper, "fails");
      text = engine::hostCallString(kHelper, "failsWithText");
      after = engine::hostCallString(kHelper, "picturePath");
    };
    if (onNativeThread) {
      std::thread(run).join();
    } else {
      run();
    }
    EXPECT_FALSE(returned) << "a call that threw did not do its work";
    EXPECT_EQ(text, "");
    EXPECT_EQ(after, "/sdcard/Pictures/shot-1.png");
    EXPECT_EQ(log.lines(), 2) << log.text();
    EXPECT_TRUE(log.contains("HostHelper.fails\" threw java.lang.IllegalStateException: host is unhappy"))
        << log.text();
    EXPECT_TRUE(log.contains("java.lang.RuntimeException: no picture today")) << log.text();
    std::string thread = onNativeThread ? "engine host call" : "main";
    EXPECT_EQ(takeCalls(), "fails on " + thread + "\nfailsWithText on " + thread + "\npicturePath on " + thread + "\n");
  }
}

TEST_F(JniHostTest, ACallOfTheWrongKindIsRefusedBeforeItReachesJava) {
  engine::LogCapture log;
  engine::hostCallVoid(kHelper, "picturePath", "()Ljava/lang/String;");
  EXPECT_EQ(engine::hostCallString(kHelper, "showBanner", "()V"), "");
  engine::hostCallVoid(kHelper, "showBanner", "(I)V");
  EXPECT_EQ(log.lines(), 3) << log.text();
  EXPECT_TRUE(log.contains("refused")) << log.text();
  EXPECT_EQ(takeCalls(), "");
}

// A native thread never returns to Java, so nothing frees its local
// references but the bridge itself; -Xcheck:jni reports any that pile up.
TEST_F(JniHostTest, ThousandsOfCallsOnOneNativeThreadLeaveNoLocalReferences) {
  std::thread([] {
    for (int i = 0; i < 2000; ++i) {
      engine::hostCallString(kHelper, "picturePath");
      engine::hostCallString(kHelper, "nothing");
      engine::hostCallVoid(kHelper, "noSuchMethod");
      engine::hostCallVoid("org/enginetest/NoSuchClass", "x");
    }
    engine::LogCapture quiet;
    engine::hostCallVoid(kHelper, "fails");  // a thrown exception is a local reference too
  }).join();
  takeCalls();
  EXPECT_EQ(vmOutput().find("local refs", outputMark), std::string::npos) << vmOutput().substr(outputMark);
}

TEST_F(JniHostTest, NativeMethodsCalledFromJavaTakeEffectOnTheMainThreadAtTheNextFrame) {
  engine::Director& director = engine::Director::instance();
  const std::thread::id mainThread = std::this_thread::get_id();
  struct Case {
    const char* report;
    const char* callback;
  } cases[] = {{"reportReadyFromOwnThread", engine::kRewardVideoReady},
               {"reportClosedFromOwnThread", engine::kRewardVideoClosed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    int runs = 0;
    std::thread::id ranOn;
    engine::setHostCallback(c.callback, [&] {
      ++runs;
      ranOn = std::this_thread::get_id();
    });
    {
      std::lock_guard<std::mutex> lock(gNativeMutex);
      gNativeThreads.clear();
    }
    engine::hostCallVoid(kAds, c.report);  // returns after Java's thread has called the native method
    {
      std::lock_guard<std::mutex> lock(gNativeMutex);
      ASSERT_EQ(gNativeThreads.size(), 1u) << "the native method did not run";
      EXPECT_NE(gNativeThreads[0], mainThread) << "the native method should have run on Java's own thread";
    }
    EXPECT_EQ(runs, 0) << "the effect ran before the next frame";
    EXPECT_EQ(director.pendingPosts(), 1u);
    director.frame(1.0 / 60.0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, mainThread);
    director.frame(1.0 / 60.0);
    EXPECT_EQ(runs, 1) << "a call-back runs once per call";
  }
}

// A library entry that cannot find its anchor class says so and leaves
// FindClass as the only way, which then cannot see the app; init() with a
// class in hand brings the loader back.
TEST_F(JniHostTest, WithoutTheAppsLoaderTheAppClassesAreMissedUntilInitGivesIt) {
  engine::LogCapture log;
  EXPECT_FALSE(engine::JniHost::onLoad(gVm, "org/enginetest/NotThere"));
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("org/enginetest/NotThere")) << log.text();
  EXPECT_EQ(engine::hostCallString(kHelper, "picturePath"), "");
  EXPECT_EQ(engine::hostCallString("java/lang/System", "lineSeparator"), "\n") << "system classes are still found";

  JNIEnv* env = mainEnv();
  env->PushLocalFrame(8);
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  auto helper =
      static_cast<jclass>(env->CallObjectMethod(gAppLoader, loadClass, env->NewStringUTF("org.enginetest.HostHelper")));
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_TRUE(engine::JniHost::init(gVm, env, helper));
  env->PopLocalFrame(nullptr);
  EXPECT_EQ(engine::hostCallString(kHelper, "picturePath"), "/sdcard/Pictures/shot-1.png");
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_EQ(takeCalls(), "picturePath on main\n");
}

}  // namespace

// The native methods of RewardAds, exported under the JNI naming rule.
extern "C" JNIEXPORT void JNICALL Java_org_enginetest_RewardAds_onRewardVideoReady(JNIEnv*, jclass) {
  {
    std::lock_guard<std::mutex> lock(gNativeMutex);
    gNativeThreads.push_back(std::this_thread::get_id());
  }
  engine::postHostCallback(engine::kRewardVideoReady);
}

extern "C" JNIEXPORT void JNICALL Java_org_enginetest_RewardAds_onRewardVideoClosed(JNIEnv*, jclass) {
  {
    std::lock_guard<std::mutex> lock(gNativeMutex);
    gNativeThreads.push_back(std::this_thread::get_id());
  }
  engine::postHostCallback(engine::kRewardVideoClosed);
}

// The library entry the VM runs when HostApp loads "enginehosttest": the
// place where FindClass still sees the app's classes.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_enginehosttest(JavaVM* vm, void*) {
  ++gOnLoadCalls;
  gOnLoadResult = engine::JniHost::onLoad(vm, kHelper);
  return JNI_VERSION_1_8;
}
