// Start-up: search paths, the one scene, the persisted state and the five
// root layers; and the application delegate the platform calls back.
#pragma once
#include "engine/Platform.h"

class RuvoMain {
public:
  // Search paths "common", "sound", "particle"; the scene; the stored values;
  // the five layers, bottom to top.
  void onRun();

  // Back to the state of a fresh launch inside this process: no scene, empty
  // layers, default game state, sound on, screen 0. Tests and the headless
  // runner only; the settings store's folder is left as it is.
  static void resetForTests();
};

class AppDelegate {
public:
  // What the drawing surface is asked for before it is made: 8 bits of red,
  // green, blue and alpha, 24 of depth, 8 of stencil.
  static engine::ContextAttributes contextAttributes();
  // Frame interval 1/60 s, start-up, then the logo screen. Returns true.
  bool onLaunch();
  // Only the frame loop stops and starts; audio and state are left alone.
  void onBackground();
  void onForeground();
};

// What the platform calls when the library is loaded: one log line tagged
// "main", then the delegate (process lifetime).
AppDelegate* ruvoInitHook();
