/*
 * Answers from the installed pointer, or from a function-local default while none is set.
 */
#include "kit/LockSeam.h"

namespace {
LockSeam* installed = nullptr;
}  // namespace

LockSeam* LockSeam::getInstance() {
  static LockSeam nothingLocked;
  return installed ? installed : &nothingLocked;
}

void LockSeam::setInstance(LockSeam* seam) { installed = seam; }
