// The JavaScript in the EM_ASM blocks is not C++: the formatter would split
// its === into == =, so it leaves this file alone.
// clang-format off
#include "platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>

#include "engine/Browser.h"
#include "engine/Director.h"
#include "engine/Platform.h"

namespace engine {

namespace {

struct Loop {
  Platform* platform = nullptr;
  int maxFrames = -1;
  int done = 0;
  double last = 0;  // ms, the page's clock
};

// The page's sound (SDL's audio context) follows the page: nothing is heard
// while it is hidden, and it goes on where it was when it comes back.
void suspendSound(bool suspend) {
  EM_ASM(
      {
        var sdl = Module['SDL2'];
        if (!sdl || !sdl.audioContext) return;
        if ($0) sdl.audioContext.suspend(); else sdl.audioContext.resume();
      },
      suspend ? 1 : 0);
}

void frame(void* arg) {
  Loop& loop = *static_cast<Loop*>(arg);
  if ((loop.maxFrames >= 0 && loop.done >= loop.maxFrames) || !loop.platform->pumpEvents()) {
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module['onGameEnd']) Module['onGameEnd'](); });
    return;
  }
  double now = emscripten_get_now();
  // A tab in the background gets no frames; the time it was away must not
  // become one huge step when it returns.
  double dt = std::min(0.25, (now - loop.last) / 1000.0);
  loop.last = now;
  loop.platform->step(dt);
  double spent = emscripten_get_now() - now;
  ++loop.done;
  // The page keeps the figures the bench and the tests read.
  EM_ASM({ if (Module['onFrame']) Module['onFrame']($0, $1); }, loop.done, spent);
}

// No frame runs while the page is hidden, so the events that say so wait
// until it is shown: the sound must follow as the browser reports it.
int followVisibility(void*, SDL_Event* e) {
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN) suspendSound(true);
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SHOWN) suspendSound(false);
  return 1;
}

}  // namespace

int runInBrowser(Platform& platform, int maxFrames) {
  static bool watching = false;
  if (!watching) SDL_AddEventWatch(followVisibility, nullptr);
  watching = true;
  static Loop loop;
  loop.platform = &platform;
  loop.maxFrames = maxFrames;
  loop.done = 0;
  loop.last = emscripten_get_now();
  // 0: on the browser's animation frames; 1: main() stops here for good and
  // what it holds stays alive for the loop.
  emscripten_set_main_loop_arg(frame, &loop, 0, 1);
  return loop.done;  // not reached
}

SDL_Event browserEvent(const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return e;
  if (e.window.event != SDL_WINDOWEVENT_HIDDEN && e.window.event != SDL_WINDOWEVENT_SHOWN) return e;
  bool hidden = e.window.event == SDL_WINDOWEVENT_HIDDEN;
  SDL_Event app{};
  app.type = hidden ? SDL_APP_DIDENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  app.common.timestamp = e.common.timestamp;
  return app;
}

namespace {

class BrowserFolderLock : public FolderLock {
public:
  Result acquire(const std::string&, std::string* holder) override {
    int held = EM_ASM_INT({
      var held = Module['storageHeld'];
      return held === true ? 1 : held === false ? 0 : -1;
    });
    if (held == 1) return Result::Held;
    if (held == 0) {
      *holder = "another tab of this browser";
      return Result::InUse;
    }
    *holder = "this browser cannot tell its tabs apart";
    return Result::Unavailable;
  }
  // The page's lock goes with the tab.
  void release() override {}
};

}  // namespace

std::unique_ptr<FolderLock> makeBrowserFolderLock() { return std::make_unique<BrowserFolderLock>(); }

void flushBrowserStorage() {
  EM_ASM({ if (Module['flushStorage']) Module['flushStorage'](); });
}

}  // namespace engine

// The page's back (its history's back step) as the back key.
extern "C" EMSCRIPTEN_KEEPALIVE void mbPressBack() {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
  }
}
#endif
// clang-format on
