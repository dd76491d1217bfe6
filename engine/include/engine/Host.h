// Calls into the application that hosts the game, and call-backs from it.
//
// Into the host: static methods of a host class, found by class name
// ("org/example/Helper" or "org.example.Helper"), method name and JNI
// signature, called without arguments, returning nothing ("()V") or a string
// ("()Ljava/lang/String;"). A class or method that cannot be found is skipped
// silently; the game never waits for an effect. Two implementations:
// JniHost (JniHost.h: a real Java VM) and DesktopHost (DesktopHost.h: records
// the calls). The game calls through the current host, hostCallVoid() and
// hostCallString(); with none installed every call is skipped.
//
// From the host: the host may call in on any thread (Java's own threads, a
// native method). What it asks for is posted to the main thread and runs at
// the start of the next frame (Director::frame), never on the caller's
// thread, so it may change the scene graph. Named call-backs are registered
// by the game; both hosts deliver them through postHostCallback().
//
// Main thread only, except postHostCallback() and postToMainThread().
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Signatures of the two supported kinds of call.
constexpr const char* kVoidSignature = "()V";
constexpr const char* kStringSignature = "()Ljava/lang/String;";

// Names of the call-backs the desktop host can simulate.
constexpr const char* kRewardVideoReady = "rewardVideoReady";
constexpr const char* kRewardVideoClosed = "rewardVideoClosed";

class Host {
public:
  virtual ~Host() = default;
  // Calls the static void method. A signature other than "()V" is refused
  // with one log line; a missing class or method is skipped silently.
  // Returns true when the method was found and returned normally; false
  // when it was refused, missing or threw.
  bool callVoid(const std::string& className, const std::string& method, const std::string& signature = kVoidSignature);
  // Calls the static String method and returns its value: "" when the class
  // or method is missing, it throws or it returns null. A signature other
  // than "()Ljava/lang/String;" is refused with one log line.
  std::string callString(const std::string& className, const std::string& method,
                         const std::string& signature = kStringSignature);

protected:
  // The checked call; the signature is already known to be the right kind.
  // invokeVoid returns whether the method was found and returned normally.
  virtual bool invokeVoid(const std::string& className, const std::string& method, const std::string& signature) = 0;
  virtual std::string invokeString(const std::string& className, const std::string& method,
                                   const std::string& signature) = 0;
};

// Installs the process-wide host (owned) and returns the previous one;
// null = none (calls are skipped).
std::unique_ptr<Host> setHost(std::unique_ptr<Host> host);
// The current host, or null. Not owned by the caller.
Host* currentHost();
// Through the current host; skipped ("" for the string call, false for the
// void call) with none.
bool hostCallVoid(const std::string& className, const std::string& method,
                  const std::string& signature = kVoidSignature);
std::string hostCallString(const std::string& className, const std::string& method,
                           const std::string& signature = kStringSignature);

// Registers what a named call-back does (main thread); an empty function
// removes it. Registering again replaces it.
void setHostCallback(const std::string& name, std::function<void()> fn);
void clearHostCallbacks();
// Any thread: the call-back of that name runs on the main thread at the
// start of the next frame. One registered by then is run; otherwise one log
// line names it and nothing happens.
void postHostCallback(const std::string& name);
// Any thread: fn runs on the main thread at the start of the next frame.
void postToMainThread(std::function<void()> fn);

}  // namespace engine
