// Turning SDL events into the director's input and loop changes (internal;
// the tests feed it events directly).
#pragma once
#include <SDL.h>

#include "engine/Geometry.h"

namespace engine {

class EventTranslator {
public:
  // The canvas in pixels. Mouse events arrive in its pixels (y down): SDL
  // maps them there from the window (see Platform.h); finger events
  // arrive normalised to it.
  void setCanvas(Size canvas) { canvas_ = canvas; }
  // Delivers one event. Returns false for an event that asks to quit.
  bool handle(const SDL_Event& e);

  // Mouse coordinates (canvas pixels, y down) -> canvas pixels, origin
  // lower-left.
  Vec2 fromWindow(float x, float y) const;
  // Normalised finger coordinates (0..1, y down) -> canvas pixels.
  Vec2 fromFinger(float x, float y) const;

private:
  Size canvas_;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace engine
