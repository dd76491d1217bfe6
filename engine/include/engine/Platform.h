// The platform layer: a real window or a headless output, the SDL event
// pump, and the frame loop runners.
//
// Window: SDL's accelerated renderer when there is one (software otherwise),
// vsync on request. The game is drawn on a canvas of the size the window
// had when it opened (in pixels); the director's window size is that canvas
// for the whole run. When the window changes size (dragged, F11, the
// display), the canvas is scaled to fit it whole, undistorted, centred with
// black bands on the two spare sides, and touches are mapped back onto the
// canvas. Screens are laid out once, when they are built, for one size, as
// on a phone whose screen never changes: scaling the picture keeps the
// running screen whole, where refitting would need every screen to lay
// itself out again in the middle of an activity. A window that does not fit
// the display opens shrunk to fit (the canvas keeps the asked size).
// Headless: SDL's software renderer drawing into an
// in-memory surface of any size; works with SDL_VIDEODRIVER=dummy and never
// shows anything. Either way open() makes the Renderer, attaches it to the
// director (setRenderer, setWindowSize) and close / destruction detaches it.
//
// Events: the left mouse button is the one finger (window pixels, origin
// lower-left, fed to Director::instance().input()); SDL finger events too;
// Escape and the Android back key are Key::Back; closing the window asks to
// quit; going to the background / foreground stops / starts the loop.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Renderer.h"

namespace engine {

// Bits of the drawing surface asked for before a window is made (a renderer
// that does not draw through GL ignores them).
struct ContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

struct PlatformConfig {
  ContextAttributes context;
  int width = 540;
  int height = 816;
  bool headless = false;
  bool vsync = true;
  std::string title = "game";
  // Run while a window's renderer is being made (the slow part of opening:
  // a GL driver is loaded), on a second thread, once the canvas is known
  // (the director's window size is set but no renderer is attached): work
  // that needs no drawing, such as the game's launch, then adds nothing to
  // the time before the first frame. open() returns only after it has
  // returned. It must not draw, nor call SDL's video functions. Headless,
  // in the browser, or where SDL cannot tell a window's size in pixels
  // before it has a renderer, it runs on the calling thread at the end of
  // open(), once the output is open.
  std::function<void()> whileOpening;
};

class Platform {
public:
  // Opens the output. Returns null and logs `PLATFORM: ...` when SDL cannot
  // give one (bad size, no video device, no renderer).
  static std::unique_ptr<Platform> open(const PlatformConfig& config);
  // Detaches the renderer from the director and closes the output.
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Renderer& renderer() { return *renderer_; }
  bool headless() const { return headless_; }
  // The drawing surface in pixels: the canvas (see above), whatever size
  // the window has now.
  Size outputSize() const;
  // The window's own size in SDL's window units (headless: the output).
  Size windowSize() const;
  // Asks for a window of w x h window units (tests); the canvas is
  // fitted to it by the next pumpEvents(). Ignored headless.
  void setWindowSize(int w, int h);
  // Switches between the window and the whole desktop (F11). Ignored
  // headless.
  void toggleFullscreen();
  // SDL's id of the window (0 headless): events posted for the window
  // carry it.
  uint32_t windowId() const;

  // Delivers every pending SDL event. Returns false once quitting was asked
  // (window closed, SDL_QUIT, requestQuit()).
  bool pumpEvents();
  void requestQuit() { quit_ = true; }
  // Front-end keys (desktop only): called with SDL's name of every released
  // key ("F1", "Escape") before the game sees it; returning true keeps the
  // release from the game.
  void setKeyHook(std::function<bool(const std::string& keyName)> hook) { keyHook_ = std::move(hook); }
  bool quitRequested() const { return quit_; }
  // Drawn into the window after each frame's picture, before it is shown,
  // in canvas coordinates (desktop notes for the tester). It is never part
  // of the scene: render textures, captureOutput() and saveScreenshot() do
  // not see it. Never called headless.
  void setWindowOverlay(std::function<void(Renderer&)> overlay) { overlay_ = std::move(overlay); }
  // Called once, right after the first picture is shown in a window (the
  // first-frame measurement). Never called headless.
  void setFirstPresentHook(std::function<void()> hook) { firstPresent_ = std::move(hook); }

  // Real time: pump, Director::frame(elapsed), present, then sleep out what
  // is left of the director's frame interval (with vsync, less 2 ms), so
  // the loop never spins, whether or not the display waits. Stops
  // when quitting is asked or after maxFrames frames (< 0: no limit).
  // Returns the number of frames run.
  int runRealTime(int maxFrames = -1);
  // Headless (or scripted) time: `frames` frames of exactly dt seconds, each
  // pumping events first and presenting after. Returns frames run (fewer
  // when quitting is asked).
  int runFixed(int frames, double dt = 1.0 / 60.0);
  // One frame of dt seconds, then present (in a window, a frame that would
  // show just what is shown is neither drawn nor presented).
  void step(double dt = 1.0 / 60.0);

  // The picture last presented, upright RGBA (row 0 = top). Returns a
  // not-yet-owned image, or null (and logs).
  Image* captureOutput();
  // captureOutput() written to .png/.jpg by the path's extension. Returns
  // false (and logs) on failure; nothing is written then.
  bool saveScreenshot(const std::string& path);

  // Maps an SDL key code to the engine's keys (Escape and AC_BACK = Back).
  static Key keyFromSdl(int sdlKeycode);

private:
  // step() in a window: leaves out drawing and presenting a frame that
  // would show exactly what the window shows.
  void stepUnlessStill(double dt);
  bool startWhileOpening(const PlatformConfig& config, std::thread* thread);
  bool audioStarted_ = false;
  Platform() = default;
  void present();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<Renderer> renderer_;
  bool headless_ = false;
  bool quit_ = false;
  std::function<bool(const std::string&)> keyHook_;
  std::function<void(Renderer&)> overlay_;
  std::function<void()> firstPresent_;
};

}  // namespace engine
