#include "engine/Director.h"

#include <cmath>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

Director& Director::instance() {
  // Never destroyed: nodes released during static destruction still reach it.
  static Director* d = new Director();
  return *d;
}

void Director::setWindowSize(Size pixels) {
  windowSize_ = pixels;
  if (scene_) scene_->setContentSize(pixels);
}

void Director::runScene(Scene* scene) {
  if (scene == scene_) return;
  Scene* old = scene_;
  scene_ = scene;
  // Retained before the old scene is let go, in case the old one holds the last other reference to
  // it.
  if (scene_) scene_->retain();
  if (old) {
    if (old->running()) old->onExit();
    old->cleanup();
    old->release();
  }
  if (scene_) {
    scene_->setContentSize(windowSize_);
    scene_->onEnter();
  }
}

void Director::frame(double dt) {
  if (!loopRunning_) return;
  if (!std::isfinite(dt)) {
    // NaN would reach every timer and action (and make repeating timers fire
    // without end); infinity would do the latter.
    logf("DIRECTOR", "frame of %g s is not a length of time; stepping 0 s", dt);
    dt = 0;
  }
  if (dt < 0) dt = 0;
  runPosted();
  // Input is delivered by the platform layer just before this call.
  scheduler_.tick(static_cast<float>(dt));
  actions_.tick(dt);
  if (renderer_ && drawing_ && scene_) {
    renderer_->drawFrame([this](Renderer& r) { scene_->visit(r, Affine::identity(), Tint()); });
  }
  time_ += dt;
  ++frames_;
  ReleasePool::instance().drain();
}

void Director::purgeCaches() {
  Files::instance().purge();
  for (auto& hook : purgeHooks_) hook();
}

void Director::addPurgeHook(std::function<void()> hook) {
  if (hook) purgeHooks_.push_back(std::move(hook));
}

void Director::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(postMutex_);
  posted_.push_back(std::move(fn));
}

std::size_t Director::pendingPosts() const {
  std::lock_guard<std::mutex> lock(postMutex_);
  return posted_.size();
}

void Director::runPosted() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    // Taken out under the lock but run without it, so a task can call post without a deadlock;
    // what it posts runs in the next frame.
    tasks.swap(posted_);
  }
  for (auto& t : tasks) t();
}

void Director::reset() {
  // The scene goes first, so that whatever its exit hooks schedule, start or post is cleared
  // below.
  runScene(nullptr);
  ReleasePool::instance().drain();
  scheduler_.clear();
  actions_.clear();
  input_.clear();
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.clear();
  }
  loopRunning_ = true;
  time_ = 0;
  frames_ = 0;
}

}  // namespace engine
