// Start-up: search paths, the one scene, the persisted state and the five
// root layers; the application delegate the platform calls back; and the
// one way every front end starts the game and brings it back to a fresh
// launch.
#pragma once
#include <memory>
#include <string>

#include "engine/Host.h"
#include "engine/Platform.h"
#include "framework/ScreenChangeListener.h"

class RuvoMain {
public:
  // Search paths "common", "sound", "particle"; the scene; the stored values;
  // the five layers, bottom to top.
  void onRun();

  // Back to the state of a fresh launch inside this process: every game
  // singleton's own reset (they register themselves), then the engine's
  // (no scene, timers, listeners, audio or search paths). Tests and the
  // headless runner only; the settings store's folder, the content root and
  // the host are left as they are.
  static void resetForTests();
};

class AppDelegate {
public:
  // What the drawing surface is asked for before it is made: 8 bits of red,
  // green, blue and alpha, 24 of depth, 8 of stencil.
  static engine::ContextAttributes contextAttributes();
  // Frame interval 1/60 s, start-up, the wiring of what lower folders call
  // upward (screen rows, the layers that follow screen changes, host
  // call-backs), then the logo screen. Returns true.
  bool onLaunch();
  // Only the frame loop stops and starts; audio and state are left alone.
  void onBackground();
  void onForeground();
};

// What the platform calls when the library is loaded: one log line tagged
// "main", then the delegate (process lifetime).
AppDelegate* ruvoInitHook();

// What a front end starts the game with.
struct GameSetup {
  // The content pack's folder.
  std::string contentRoot;
  // Where the settings store keeps its file; empty keeps the store's own.
  std::string settingsFolder;
  // Installed as the host; null keeps the one installed.
  std::unique_ptr<engine::Host> host;
  // Told of every screen change after the game's own layers (the desktop's
  // terminal line); not owned, it must outlive the run. Null: none.
  ScreenChangeListener* screenWatcher = nullptr;
};

// The one way the desktop main, the headless runner and the tests start the
// game: the setup installed, then the delegate's launch. The window (or its
// size) must be there already. Returns what the launch returns.
bool startGame(GameSetup setup);
