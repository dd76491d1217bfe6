// The JavaScript in the EM_ASM blocks is not C++: the formatter would split
// its === into == =, so it leaves this file alone.
// clang-format off
#include "engine/BrowserHost.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

// Hands the call to the page, with the picture it concerns.
void askPage(const std::string& method, const std::string& picture) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module['hostCall']) Module['hostCall'](UTF8ToString($0), UTF8ToString($1)); }, method.c_str(),
         picture.c_str());
#else
  (void)method;
  (void)picture;
#endif
}

}  // namespace

bool BrowserHost::invokeVoid(const std::string& className, const std::string& method, const std::string& signature) {
  bool reached = DesktopHost::invokeVoid(className, method, signature);
  if (reached) askPage(method, lastPicture_);
  return reached;
}

std::string BrowserHost::invokeString(const std::string& className, const std::string& method,
                                      const std::string& signature) {
  std::string answer = DesktopHost::invokeString(className, method, signature);
  // Every string call is answered with a picture path (DesktopHost).
  if (!answer.empty()) lastPicture_ = answer;
  return answer;
}

}  // namespace engine
// clang-format on
