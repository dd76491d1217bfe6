// The way back to a fresh launch inside one process (tests and the headless
// runner): every game singleton that holds state registers its own reset
// here when it is made, so nothing has to list them, and none is missed.
//
// A reset puts the object back as it was right after it was made: fields to
// their first values, out of the scene, nodes dropped. It must not depend on
// the engine still running the old scene (the engine's own reset follows).
#pragma once
#include <functional>

class FreshLaunch {
public:
  // Registers the reset of one singleton; called once, by the singleton,
  // when it is first made. Null is ignored.
  static void add(std::function<void()> reset);
  // Registers the object's reset member and returns the object, for the
  // one-line singleton:
  //   static Thing* instance = FreshLaunch::track(new Thing(), &Thing::resetForTests);
  template <class T>
  static T* track(T* object, void (T::*reset)()) {
    if (object) add([object, reset] { (object->*reset)(); });
    return object;
  }
  // Runs every registered reset, the last made first.
  static void resetAll();
};
