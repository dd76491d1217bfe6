// The game's host bridge against a real Java VM: every host call of the game
// reaches the host's helper class with its exact name and signature, and the
// reward-video call-backs made on a Java thread take effect on the main
// thread at the next frame.
#include <gtest/gtest.h>
#include <jni.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/HostCalls.h"
#include "app/RuvoJniExports.h"
#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/JniHost.h"
#include "host/RuvoSDKManager.h"
#include "state/RuvoData.h"

#if defined(__SANITIZE_ADDRESS__)
// The VM takes SIGSEGV for its own checks and frees little at exit.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }
#endif

namespace {
JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;
jobject gLoader = nullptr;

// The library entry the VM runs when the app loads "mombaby".
// A library linked into the program must answer at least JNI 1.8.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_mombaby(JavaVM* vm, void*) {
  jint version = ruvoOnLoad(vm);
  return version >= JNI_VERSION_1_8 ? version : JNI_VERSION_1_8;
}

jclass appClass(const char* dotted) {
  jclass loaderClass = gEnv->FindClass("java/lang/ClassLoader");
  jmethodID load = gEnv->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring name = gEnv->NewStringUTF(dotted);
  auto cls = static_cast<jclass>(gEnv->CallObjectMethod(gLoader, load, name));
  gEnv->DeleteLocalRef(name);
  gEnv->DeleteLocalRef(loaderClass);
  return cls;
}

// The host's record of calls since the last look, read with plain JNI.
std::vector<std::string> takeCalls() {
  jclass helper = appClass("com.ruvo.mombaby.AppHelper");
  jmethodID take = gEnv->GetStaticMethodID(helper, "takeCalls", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(gEnv->CallStaticObjectMethod(helper, take));
  const char* chars = gEnv->GetStringUTFChars(text, nullptr);
  std::vector<std::string> lines;
  std::istringstream in(chars);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  gEnv->ReleaseStringUTFChars(text, chars);
  gEnv->DeleteLocalRef(text);
  gEnv->DeleteLocalRef(helper);
  return lines;
}

void callStaticVoid(const char* dotted, const char* method) {
  jclass cls = appClass(dotted);
  jmethodID m = gEnv->GetStaticMethodID(cls, method, "()V");
  gEnv->CallStaticVoidMethod(cls, m);
  ASSERT_FALSE(gEnv->ExceptionCheck());
  gEnv->DeleteLocalRef(cls);
}

class GameHostTest : public ::testing::Test {
protected:
  // Starts the VM once per process and loads the app, which loads the game.
  // A failure here fails each test (rather than skipping it).
  static void startVm() {
    if (gVm) return;
    std::string classPath = std::string("-Djava.class.path=") + GAMEHOST_BOOT;
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    ASSERT_EQ(JNI_OK, JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args));
    jclass launcher = gEnv->FindClass("gamehosttest/Launcher");
    ASSERT_NE(nullptr, launcher);
    jmethodID start = gEnv->GetStaticMethodID(launcher, "start", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
    jstring app = gEnv->NewStringUTF(GAMEHOST_APP);
    jobject loader = gEnv->CallStaticObjectMethod(launcher, start, app);
    ASSERT_FALSE(gEnv->ExceptionCheck());
    gLoader = gEnv->NewGlobalRef(loader);
  }

  void SetUp() override {
    startVm();
    ASSERT_NE(nullptr, gLoader) << "the VM or the app's classes did not start";
    engine::Director::instance().reset();
    RuvoData::getInstance()->resetToDefaults();
    RuvoSDKManager::registerHostCallbacks();
    takeCalls();
  }
};

int closes = 0;
void countClose() { ++closes; }
}  // namespace

TEST_F(GameHostTest, EveryHostCallArrivesByItsExactName) {
  ASSERT_NE(nullptr, engine::currentHost()) << "loading the library installs the JNI host";
  makeEveryAdvertAndPageCall();
  EXPECT_EQ(std::vector<std::string>({"showAdmobJNI", "hideAdmobJNI", "showChartBoostJNI", "showAdmobInterstitialAdJNI",
                                      "showRewardVideoJNI", "showExit", "showCommon", "onCommon", "onMore"}),
            takeCalls());
  // The screenshot calls, by the same bridge.
  EXPECT_EQ("/sdcard/Pictures/mombaby-1.png",
            engine::hostCallString(RUVO_HOST_HELPER_CLASS, "getSDPictures", "()Ljava/lang/String;"));
  engine::hostCallVoid(RUVO_HOST_HELPER_CLASS, "savePrintScreen", "()V");
  engine::hostCallVoid(RUVO_HOST_HELPER_CLASS, "sendEmailPrintScreen", "()V");
  EXPECT_EQ(std::vector<std::string>({"getSDPictures", "savePrintScreen", "sendEmailPrintScreen"}), takeCalls());
}

TEST_F(GameHostTest, CallsFromAThreadNativeCodeStartedFindTheHostClasses) {
  std::thread worker([] {
    RuvoSDKManager::showBanner();
    RuvoSDKManager::onMore();
  });
  worker.join();
  EXPECT_EQ(std::vector<std::string>({"showAdmobJNI", "onMore"}), takeCalls());
}

TEST_F(GameHostTest, FlagsAreSetBeforeTheCallsAndAMissingMethodIsSkipped) {
  RuvoSDKManager::showBanner();
  EXPECT_TRUE(RuvoData::getInstance()->getBannerVisible());
  RuvoSDKManager::hideBanner();
  RuvoSDKManager::hideBanner();
  EXPECT_FALSE(RuvoData::getInstance()->getBannerVisible());
  RuvoData::getInstance()->setRewardVideoSuccess(true);
  RuvoSDKManager::showRewardVideo();
  EXPECT_FALSE(RuvoSDKManager::isRewardVideoLoader()) << "requesting a video clears the ready flag at once";
  engine::hostCallVoid(RUVO_HOST_HELPER_CLASS, "noSuchMethod", "()V");
  RuvoSDKManager::onMore();  // the next call still works
  EXPECT_EQ(std::vector<std::string>({"showAdmobJNI", "hideAdmobJNI", "hideAdmobJNI", "showRewardVideoJNI", "onMore"}),
            takeCalls());
}

TEST_F(GameHostTest, RewardCallbacksFromAJavaThreadRunOnTheMainThreadAtTheNextFrame) {
  closes = 0;
  RuvoSDKManager::setRewardVideoCloseHandler(&countClose);
  callStaticVoid("com.ruvo.mombaby.ADRewardVideoManager", "reportReady");
  callStaticVoid("com.ruvo.mombaby.ADRewardVideoManager", "reportClosed");
  EXPECT_FALSE(RuvoSDKManager::isRewardVideoLoader()) << "nothing happens on the host's thread";
  EXPECT_EQ(0, closes);
  engine::Director::instance().frame(1.0 / 60.0);
  EXPECT_TRUE(RuvoSDKManager::isRewardVideoLoader());
  EXPECT_EQ(1, closes);
  RuvoSDKManager::setRewardVideoCloseHandler(nullptr);
}
