// The director: one running scene, the frame loop and the per-frame services.
//
// One frame, in this order: the platform delivers the input it has queued
// (before it calls frame()); then frame() runs the tasks posted from other
// threads, timers (Scheduler), actions, draws (when a renderer is attached and
// drawing is on) and drains the release pool.
// Time is injectable: frame(dt) steps with any dt; tests and headless runs
// step with a fixed 1/60 s, so timed behaviour is exact and repeatable.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Scheduler.h"

namespace engine {

class Renderer;
class Scene;

class Director {
public:
  static Director& instance();

  // Window size in pixels; the running scene is this size.
  void setWindowSize(Size pixels);
  Size windowSize() const { return windowSize_; }
  void setFrameInterval(double seconds) { frameInterval_ = seconds > 0 ? seconds : frameInterval_; }
  double frameInterval() const { return frameInterval_; }

  // Replaces the running scene (retained); the old one leaves and is released.
  void runScene(Scene* scene);
  Scene* runningScene() const { return scene_; }

  // Background / foreground: while stopped, frame() does nothing at all.
  void stopLoop() { loopRunning_ = false; }
  void startLoop() { loopRunning_ = true; }
  bool loopRunning() const { return loopRunning_; }

  // One frame of dt seconds. A negative dt counts as 0; a NaN or infinite
  // one as 0 too, with a log line.
  void frame(double dt);
  // Total seconds stepped and frames run so far.
  double time() const { return time_; }
  uint64_t frameCount() const { return frames_; }

  // Drops cached data nobody uses (textures, font atlases, file lookups).
  void purgeCaches();
  // Subsystems with caches register here once.
  void addPurgeHook(std::function<void()> hook);

  // Thread-safe: runs fn on the main thread at the start of the next frame.
  void post(std::function<void()> fn);
  std::size_t pendingPosts() const;

  Scheduler& scheduler() { return scheduler_; }
  ActionManager& actions() { return actions_; }
  Input& input() { return input_; }

  // Not owned. Null = nothing is drawn.
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* renderer() const { return renderer_; }
  void setDrawingEnabled(bool on) { drawing_ = on; }
  bool drawingEnabled() const { return drawing_; }

  // Back to a fresh start inside one process (tests, the headless runner):
  // no scene, no timers, actions, listeners or posted tasks, clock at 0.
  void reset();

private:
  Director() = default;
  void runPosted();

  Size windowSize_{680, 1024};
  double frameInterval_ = 1.0 / 60.0;
  Scene* scene_ = nullptr;
  bool loopRunning_ = true;
  bool drawing_ = true;
  double time_ = 0;
  uint64_t frames_ = 0;
  Scheduler scheduler_;
  ActionManager actions_;
  Input input_;
  Renderer* renderer_ = nullptr;
  std::vector<std::function<void()>> purgeHooks_;
  mutable std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace engine
