#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  assert(refs_ > 0);
  ++refs_;
}

void Ref::release() {
  assert(refs_ > 0);
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  ReleasePool::instance().add(this);
  return this;
}

namespace {
thread_local int keptMaking = 0;
}  // namespace

KeepWhatIsMade::KeepWhatIsMade() { ++keptMaking; }
KeepWhatIsMade::~KeepWhatIsMade() { --keptMaking; }
bool KeepWhatIsMade::active() { return keptMaking > 0; }

ReleasePool& ReleasePool::instance() {
  static ReleasePool* pool = new ReleasePool();
  return *pool;
}

// Pictures decoded ahead on worker threads are made there: the pool takes
// them from any thread (they are drained on the game's thread).
void ReleasePool::add(Ref* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  objects_.push_back(object);
}

void ReleasePool::drain() {
  // Releasing may destroy objects whose destructors autorelease others, so
  // keep going until the pool stays empty.
  while (!objects_.empty()) {
    std::vector<Ref*> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(objects_);
    }
    for (Ref* r : batch) r->release();
  }
}

bool ReleasePool::holds(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
