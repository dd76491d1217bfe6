// A shared library the program does not link but loads the first time one
// of its functions is asked for: on the desktop, the libraries that the
// first frame need not wait for (the mixer and its decoders, the desktop
// notes' fonts) cost nothing at start.
// Where ENGINE_LATE_LIBRARIES is not defined (the browser, Android) they are
// linked and called directly.
#pragma once
#include <mutex>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define ENGINE_LATE_LIBRARIES 1
#endif

namespace engine {

class LateLibrary {
public:
  // `soname`: the file the system's loader finds ("libSDL2_mixer-2.0.so.0").
  explicit LateLibrary(const char* soname) : soname_(soname) {}
  LateLibrary(const LateLibrary&) = delete;
  LateLibrary& operator=(const LateLibrary&) = delete;

  // The function of that name, the library loaded on the first call (from
  // any thread); null when the library or the function is missing, why()
  // then says which. The library stays loaded for the process.
  void* find(const char* name);
  // The function as its own type: late<decltype(&::TTF_Init)>("TTF_Init").
  template <class F>
  F late(const char* name) {
    return reinterpret_cast<F>(find(name));
  }
  std::string why() const;

private:
  const char* soname_;
  mutable std::mutex mutex_;
  void* handle_ = nullptr;
  bool tried_ = false;
  std::string why_;
};

}  // namespace engine
