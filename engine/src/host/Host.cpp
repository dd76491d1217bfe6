/*
 * Connects the game to whichever Host is installed. Calls out go through hostCallVoid or
 * hostCallString to the installed host, where the signature and names are checked before the
 * virtual invoke method runs. Call-backs in are registered by name and run as tasks posted to the
 * Director. With no host installed, calls out quietly return false or an empty string.
 */
#include "engine/Host.h"

#include <map>

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Allocated once and never freed, so it can still be used while other statics are destroyed at
// exit.
std::unique_ptr<Host>& installed() {
  static auto* host = new std::unique_ptr<Host>();
  return *host;
}

// Only touched on the main thread: posting captures the name, the lookup
// happens when the task runs.
std::map<std::string, std::function<void()>>& callbacks() {
  static auto* map = new std::map<std::string, std::function<void()>>();
  return *map;
}

}  // namespace

bool Host::callVoid(const std::string& className, const std::string& method, const std::string& signature) {
  // Checked here because the invoke methods pass no arguments and assume the result type; JniHost
  // would otherwise call a Java method with the wrong JNI function.
  if (signature != kVoidSignature) {
    logf("HOST", "refused \"%s.%s\" with signature \"%s\": a call without result takes \"%s\"", className.c_str(),
         method.c_str(), signature.c_str(), kVoidSignature);
    return false;
  }
  if (className.empty() || method.empty()) return false;  // nothing to find: skipped like a missing method
  return invokeVoid(className, method, signature);
}

std::string Host::callString(const std::string& className, const std::string& method, const std::string& signature) {
  if (signature != kStringSignature) {
    logf("HOST", "refused \"%s.%s\" with signature \"%s\": a string call takes \"%s\"", className.c_str(),
         method.c_str(), signature.c_str(), kStringSignature);
    return "";
  }
  if (className.empty() || method.empty()) return "";
  return invokeString(className, method, signature);
}

// The caller owns the returned host; ignoring the result destroys it, and pointers from
// currentHost() to it then dangle.
std::unique_ptr<Host> setHost(std::unique_ptr<Host> host) {
  std::unique_ptr<Host> old = std::move(installed());
  installed() = std::move(host);
  return old;
}

Host* currentHost() { return installed().get(); }

// False covers several cases: no host, a refused signature, an empty name, or a host that reports
// the call as not made.
bool hostCallVoid(const std::string& className, const std::string& method, const std::string& signature) {
  Host* h = currentHost();
  return h && h->callVoid(className, method, signature);
}

std::string hostCallString(const std::string& className, const std::string& method, const std::string& signature) {
  Host* h = currentHost();
  return h ? h->callString(className, method, signature) : std::string();
}

// An empty function removes the entry; a second one under the same name replaces the first.
void setHostCallback(const std::string& name, std::function<void()> fn) {
  if (fn) {
    callbacks()[name] = std::move(fn);
  } else {
    callbacks().erase(name);
  }
}

void clearHostCallbacks() { callbacks().clear(); }

void postHostCallback(const std::string& name) {
  // The name is captured by value, since the caller's string may be gone when the task runs. A
  // call-back removed in the meantime is just logged.
  Director::instance().post([name] {
    auto it = callbacks().find(name);
    if (it == callbacks().end()) {
      logf("HOST", "call-back \"%s\" arrived but nothing is registered for it", name.c_str());
      return;
    }
    // A copy: the call-back may replace or remove itself.
    std::function<void()> fn = it->second;
    fn();
  });
}

void postToMainThread(std::function<void()> fn) { Director::instance().post(std::move(fn)); }

}  // namespace engine
