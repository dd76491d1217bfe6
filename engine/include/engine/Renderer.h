// Drawing on SDL's 2D renderer. (Full interface: see the implementation.)
#pragma once
#include "engine/Geometry.h"

namespace engine {

class Renderer {
public:
  virtual ~Renderer() = default;
  // Starts a frame: clears the output.
  virtual void beginFrame() = 0;
  // Ends a frame: flushes batched geometry, runs deferred commands, presents.
  virtual void endFrame() = 0;
};

}  // namespace engine
