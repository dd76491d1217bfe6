#include "engine/LateLibrary.h"

#include <SDL.h>

namespace engine {

void* LateLibrary::find(const char* name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!tried_) {
    tried_ = true;
    handle_ = SDL_LoadObject(soname_);
    if (!handle_) why_ = std::string("cannot load ") + soname_ + ": " + SDL_GetError();
  }
  if (!handle_) return nullptr;
  void* f = SDL_LoadFunction(handle_, name);
  if (!f && why_.empty()) why_ = std::string(soname_) + " has no " + name;
  return f;
}

std::string LateLibrary::why() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return why_;
}

}  // namespace engine
