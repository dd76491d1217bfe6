// Intrusive reference counting and the per-frame release pool.
//
// An object starts with one reference owned by whoever called `new`. The
// `create()` pattern hands that reference to the pool with autorelease(): the
// object lives until the end of the frame unless someone retains it (a parent
// node, an action manager). The pool is drained by the director after every
// frame; tests drain it by hand.
#pragma once
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain();
  // Drops one reference and deletes the object when none is left.
  void release();
  // Moves the caller's reference to the current pool. Returns this.
  Ref* autorelease();
  int referenceCount() const { return refs_; }

protected:
  Ref() = default;
  virtual ~Ref();

private:
  int refs_ = 1;
};

// The release pool. There is one, process-wide; the director drains it at the
// end of every frame.
class ReleasePool {
public:
  static ReleasePool& instance();
  void add(Ref* object);
  // Releases every pooled reference, including ones added while draining.
  void drain();
  std::size_t size() const { return objects_.size(); }
  // True while the pool is holding this object at least once.
  bool holds(const Ref* object) const;

private:
  std::vector<Ref*> objects_;
  std::mutex mutex_;  // add() may come from another thread
};

// While one of these lives on a thread, what that thread makes with
// makeObject() keeps its first reference for the maker instead of handing it
// to the pool, and the maker must release it. For work on a thread of its own
// whose results outlive the frame it began in: the pool is drained at the end
// of every frame, whatever other threads are doing.
class KeepWhatIsMade {
public:
  KeepWhatIsMade();
  ~KeepWhatIsMade();
  KeepWhatIsMade(const KeepWhatIsMade&) = delete;
  KeepWhatIsMade& operator=(const KeepWhatIsMade&) = delete;
  // Whether one lives on the calling thread.
  static bool active();
};

// Strong holder: retains what it holds, releases on reset or destruction.
template <class T>
class Strong {
public:
  Strong() = default;
  explicit Strong(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  Strong(const Strong& o) : Strong(o.p_) {}
  Strong(Strong&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Strong& operator=(Strong o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Strong() {
    if (p_) p_->release();
  }
  void reset(T* p = nullptr) { Strong(p).swap(*this); }
  void swap(Strong& o) noexcept { std::swap(p_, o.p_); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

private:
  T* p_ = nullptr;
};

// The create() pattern in one place: construct without throwing, run init(),
// hand the object to the pool. Returns null when allocation or init() fails.
template <class T, class... Args>
T* makeObject(Args&&... args) {
  T* object = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!object) return nullptr;
  if (!object->init()) {
    object->release();
    return nullptr;
  }
  if (!KeepWhatIsMade::active()) object->autorelease();
  return object;
}

}  // namespace engine
