// A headless output of w x h pixels, for the tests that draw or play
// scripts without a window; null when it cannot open.
#pragma once
#include <memory>

#include "engine/Platform.h"

inline std::unique_ptr<engine::Platform> openHeadlessOutput(int w, int h) {
  engine::PlatformConfig config;
  config.width = w;
  config.height = h;
  config.headless = true;
  return engine::Platform::open(config);
}
