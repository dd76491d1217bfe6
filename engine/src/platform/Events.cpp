#include "platform/Events.h"

#include "engine/Director.h"
#include "engine/Platform.h"

namespace engine {

// SDL counts y down from the top, the canvas up from the bottom: on a canvas 480 high, y 100
// becomes 380. Nothing is scaled.
Vec2 EventTranslator::fromWindow(float x, float y) const { return {x, canvas_.height - y}; }

// SDL gives finger positions as fractions of the window: (0.5, 0.25) on an 800 by 480 canvas
// becomes (400, 360).
Vec2 EventTranslator::fromFinger(float x, float y) const {
  return {x * canvas_.width, canvas_.height - y * canvas_.height};
}

Key Platform::keyFromSdl(int code) {
  switch (code) {
    case SDLK_ESCAPE:
    // Android's back button arrives as SDLK_AC_BACK, so Escape stands for it on a desktop.
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_MENU:
    case SDLK_APPLICATION: return Key::Menu;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_UNKNOWN: return Key::Unknown;
    default: return Key::Other;
  }
}

bool EventTranslator::handle(const SDL_Event& e) {
  Director& d = Director::instance();
  Input& in = d.input();
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      // The system takes the finger with the app (home key, a call): the
      // touch ends as cancelled, so nothing waits for a lift that never comes.
      if (in.touchActive()) in.touchCancel();
      mouseDown_ = fingerDown_ = false;
      d.stopLoop();
      return true;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: d.startLoop(); return true;
    case SDL_MOUSEBUTTONDOWN:
      // Touches arrive as finger events; their mouse echoes are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (fingerDown_ || mouseDown_) return true;
      mouseDown_ = true;
      in.touchDown(fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
      in.touchMove(fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return true;
      mouseDown_ = false;
      in.touchUp(fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_FINGERDOWN:
      if (fingerDown_ || mouseDown_) return true;  // one finger at a time
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      in.touchDown(fromFinger(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return true;
      in.touchMove(fromFinger(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return true;
      fingerDown_ = false;
      in.touchUp(fromFinger(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_KEYDOWN:
      if (e.key.repeat) return true;
      in.keyDown(Platform::keyFromSdl(e.key.keysym.sym));
      return true;
    case SDL_KEYUP: in.keyUp(Platform::keyFromSdl(e.key.keysym.sym)); return true;
    default: return true;
  }
}

}  // namespace engine
