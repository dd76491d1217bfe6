// Turning SDL events into the director's input and loop changes (internal;
// the tests feed it events directly).
#pragma once
#include <SDL.h>

#include "engine/Geometry.h"

namespace engine {

class EventTranslator {
public:
  // outputSize: the drawing surface in pixels; windowSize: the window in
  // SDL's event units (equal to outputSize except on high-density screens and
  // headless, where there is no window and the two are taken as equal).
  void setSizes(Size outputSize, Size windowSize) {
    output_ = outputSize;
    window_ = windowSize;
  }
  // Delivers one event. Returns false for an event that asks to quit.
  bool handle(const SDL_Event& e);

  // Mouse / window coordinates (y down) -> window pixels, origin lower-left.
  Vec2 fromWindow(float x, float y) const;
  // Normalised finger coordinates (0..1, y down) -> window pixels.
  Vec2 fromFinger(float x, float y) const;

private:
  Size output_;
  Size window_;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace engine
