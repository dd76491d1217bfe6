/*
 * Hands out one process-wide pointer, or a lazily built default object while it is null.
 */
#include "kit/LockRegistry.h"

namespace {
LockRegistry* installed = nullptr;
}  // namespace

LockRegistry* LockRegistry::getInstance() {
  static LockRegistry nothingLocked;
  return installed ? installed : &nothingLocked;
}

void LockRegistry::setInstance(LockRegistry* registry) { installed = registry; }
