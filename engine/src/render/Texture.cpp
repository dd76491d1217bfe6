#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {

// Every texture that has had a device texture, so that a renderer about to
// be destroyed can make them forget theirs (SDL destroys those with it).
std::unordered_set<Texture*>& liveTextures() {
  // Never deleted, so textures destroyed while the program exits can still take themselves out of
  // it.
  static auto* set = new std::unordered_set<Texture*>();
  return *set;
}

}  // namespace

// The first serial is 1, and the atomic keeps two threads from getting the same one.
uint64_t Texture::nextSerial() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

Texture* Texture::create(const Image* image) {
  if (!image || image->empty()) {
    logf("TEXTURE", "cannot make a texture from %s", image ? "an empty image" : "no image");
    return nullptr;
  }
  Image* copy = image->clone();
  return copy ? createTaking(copy) : nullptr;
}

Texture* Texture::createTaking(Image* image) {
  if (!image || image->empty()) {
    logf("TEXTURE", "cannot make a texture from %s", image ? "an empty image" : "no image");
    return nullptr;
  }
  Texture* t = makeObject<Texture>();
  if (!t) return nullptr;
  t->pixels_.reset(image);
  t->width_ = image->width();
  t->height_ = image->height();
  t->dirtyFirst_ = 0;
  t->dirtyEnd_ = t->height_;
  return t;
}

Texture* Texture::createFromFile(const std::string& name) { return TextureCache::instance().get(name); }

Texture* Texture::createTarget(int width, int height) {
  if (width < 1 || height < 1 || width > Image::kMaxSide || height > Image::kMaxSide) {
    logf("TEXTURE", "cannot make a %dx%d render target: each side must be 1..%d", width, height, Image::kMaxSide);
    return nullptr;
  }
  Texture* t = makeObject<Texture>();
  if (!t) return nullptr;
  t->target_ = true;
  t->width_ = width;
  t->height_ = height;
  return t;
}

Texture::~Texture() {
  dropHandle(true);
  liveTextures().erase(this);
}

// Pass false when SDL destroys the device texture along with its renderer; destroying it here too
// would free it twice. The rows are marked dirty again so that the next handle() uploads the full
// picture. A render target has no pixels to restore, so what was drawn into it is lost.
void Texture::dropHandle(bool destroy) {
  if (handle_ && destroy) SDL_DestroyTexture(handle_);
  handle_ = nullptr;
  owner_ = nullptr;
  handleWidth_ = handleHeight_ = 0;
  if (!target_) {
    dirtyFirst_ = 0;
    dirtyEnd_ = height_;
  }
}

// dropHandle() leaves the set unchanged, so calling it inside this loop is fine. The textures stay
// registered and can get a device texture from another renderer.
void Texture::forgetRenderer(SDL_Renderer* renderer) {
  for (Texture* t : liveTextures()) {
    if (t->owner_ == renderer) t->dropHandle(false);
  }
}

bool Texture::update(const Image* image) {
  if (target_) {
    logf("TEXTURE", "cannot update a render target from pixels");
    return false;
  }
  if (!image || image->empty()) {
    logf("TEXTURE", "cannot update \"%s\" from %s", path_.c_str(), image ? "an empty image" : "no image");
    return false;
  }
  // An image of the same size reuses the memory already held. Another size changes width_ and
  // height_, which handle() notices by comparing them with the device texture's size. If the clone
  // fails, the old pixels and version stay.
  if (pixels_.get() && pixels_->width() == image->width() && pixels_->height() == image->height()) {
    std::copy(image->pixels(), image->pixels() + image->byteSize(), pixels_->pixels());
  } else {
    Image* copy = image->clone();
    if (!copy) return false;
    pixels_.reset(copy);
    width_ = copy->width();
    height_ = copy->height();
  }
  dirtyFirst_ = 0;
  dirtyEnd_ = height_;
  ++version_;
  return true;
}

// `image` is a full-size picture, not just the changed rows: they are read from the same offset
// they are written to.
bool Texture::updateRows(const Image* image, int firstRow, int rowCount) {
  if (target_ || !pixels_.get()) {
    logf("TEXTURE", "cannot update rows of a render target");
    return false;
  }
  if (!image || image->width() != width_ || image->height() != height_) {
    logf("TEXTURE", "cannot update rows of \"%s\": the image is not %dx%d", path_.c_str(), width_, height_);
    return false;
  }
  // Compared by subtraction because firstRow + rowCount could overflow. With a height of 100, rows
  // from 90 leave room for 10, so a rowCount of 20 is refused.
  if (rowCount <= 0 || firstRow < 0 || firstRow >= height_ || rowCount > height_ - firstRow) {
    // The last row in 64 bits: absurd arguments must not overflow here.
    logf("TEXTURE", "cannot update rows %d..%lld of \"%s\": outside 0..%d", firstRow,
         static_cast<long long>(firstRow) + rowCount - 1, path_.c_str(), height_ - 1);
    return false;
  }
  std::size_t offset = static_cast<std::size_t>(firstRow) * image->stride();
  std::size_t bytes = static_cast<std::size_t>(rowCount) * image->stride();
  std::copy(image->pixels() + offset, image->pixels() + offset + bytes, pixels_->pixels() + offset);
  if (dirtyEnd_ <= dirtyFirst_) {
    dirtyFirst_ = firstRow;
    dirtyEnd_ = firstRow + rowCount;
  } else {
    // One range covers all changes: rows 10..19 and then 50..59 make 10..59. The rows between are
    // uploaded again unchanged, which costs time but does no harm, as pixels_ is current for them.
    dirtyFirst_ = std::min(dirtyFirst_, firstRow);
    dirtyEnd_ = std::max(dirtyEnd_, firstRow + rowCount);
  }
  ++version_;
  return true;
}

void Texture::setSmooth(bool on) {
  if (on == smooth_) return;
  smooth_ = on;
  // Without a device texture the setting is only stored, and handle() applies it when it makes
  // one.
  if (handle_) SDL_SetTextureScaleMode(handle_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

// Returns a device texture belonging to `renderer`, with all changes so far uploaded. One made by
// another renderer, or for an older size, is destroyed and made anew. Null means there is no
// renderer or SDL refused; the next call tries again.
SDL_Texture* Texture::handle(SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  if (handle_ && owner_ != renderer) dropHandle(true);
  bool fresh = false;
  if (!handle_ || handleWidth_ != width_ || handleHeight_ != height_) {
    if (handle_) dropHandle(true);
    int access = target_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
    handle_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, width_, height_);
    if (!handle_) {
      logf("TEXTURE", "cannot make a %dx%d device texture for \"%s\": %s", width_, height_, path_.c_str(),
           SDL_GetError());
      return nullptr;
    }
    owner_ = renderer;
    // Registered from here on, so forgetRenderer() can find it; inserting it again after a remake
    // changes nothing.
    liveTextures().insert(this);
    handleWidth_ = width_;
    handleHeight_ = height_;
    SDL_SetTextureScaleMode(handle_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    fresh = true;
    if (!target_) {
      dirtyFirst_ = 0;
      dirtyEnd_ = height_;
    }
  }
  if (target_ && fresh) {
    // A new target starts transparent, whatever the device left in it.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, handle_) == 0) {
      Uint8 r, g, b, a;
      SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
      SDL_RenderClear(renderer);
      SDL_SetRenderDrawColor(renderer, r, g, b, a);
      SDL_SetRenderTarget(renderer, previous);
    }
  }
  if (!target_ && dirtyEnd_ > dirtyFirst_ && pixels_.get()) {
    SDL_Rect rows{0, dirtyFirst_, width_, dirtyEnd_ - dirtyFirst_};
    // SDL expects the pointer at the first pixel of the rectangle, so it starts at the first dirty
    // row, not at the top of the picture.
    const uint8_t* src = pixels_->pixels() + static_cast<std::size_t>(dirtyFirst_) * pixels_->stride();
    if (SDL_UpdateTexture(handle_, &rows, src, pixels_->stride()) != 0) {
      logf("TEXTURE", "cannot upload \"%s\": %s", path_.c_str(), SDL_GetError());
    }
    // Cleared after a failed upload too, so it is not repeated and logged on every draw; the rows
    // go up again once they are updated or the device texture is remade.
    dirtyFirst_ = dirtyEnd_ = 0;
  }
  return handle_;
}

// One picture on its way. Its state moves queued -> begun -> done under the
// lock; the image, made by a thread that keeps what it makes, belongs to the
// job until the frame thread keeps it or throws it away.
struct AheadJob {
  enum State { Queued, Begun, Done };
  std::string name, key;
  unsigned long long generation = 0;  // Files::generation() of the key
  State state = Queued;
  Image* image = nullptr;
};

namespace {
const char* const kAheadTimer = "texture-cache-ahead";
// The share of a frame the frame thread gives to decoding where no other
// thread can.
constexpr double kStepBudgetSeconds = 0.004;

void decodeJob(AheadJob* job) {
  KeepWhatIsMade keep;  // the image outlives the frame it is decoded in
  std::string why;      // get() decodes a failed one again and says why
  job->image = Image::decodeFile(job->key, &why);
}

unsigned spareCores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores < 2 ? 0 : std::min(cores - 1, 7u);
}
}  // namespace

// ---- cache ----

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache();
  return *cache;
}

TextureCache::TextureCache() : decodeThreads_(spareCores()) {
  Director::instance().addPurgeHook([this] { purgeUnused(); });
}

std::string TextureCache::keyFor(const std::string& name) const {
  // The found path is the key, so one file reached by two names (or through
  // two search paths) is one texture.
  std::string found = Files::instance().find(name);
  return found;
}

Texture* TextureCache::get(const std::string& name) {
  // A missing picture may be asked for every frame: it is looked for and
  // reported once.
  forgetFailedOfOldFiles();
  if (failed_.count(name)) return nullptr;
  std::string key = keyFor(name);
  if (!key.empty()) {
    adoptFinished();
    auto hit = byPath_.find(key);
    if (hit != byPath_.end()) return hit->second;
    awaitAhead(key);
    hit = byPath_.find(key);
    if (hit != byPath_.end()) return hit->second;
  }
  ++decodedOnDemand_;
  Image* image = Image::createFromFile(name);  // logs the reason on failure
  if (!image) {
    failed_.insert(name);
    return nullptr;
  }
  return keep(name, key, image);
}

// The freshly decoded image belongs to nobody else: kept, no copy.
Texture* TextureCache::keep(const std::string& name, const std::string& key, Image* image) {
  Texture* t = Texture::createTaking(image);
  if (!t) return nullptr;
  t->path_ = name;
  t->retain();
  byPath_[key] = t;
  return t;
}

struct TextureCache::Ahead {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<AheadJob>> queue;                       // not begun
  std::unordered_map<std::string, std::shared_ptr<AheadJob>> byKey;  // not kept yet
  std::vector<std::shared_ptr<AheadJob>> finished;                   // done, not kept yet
  std::vector<std::thread> threads;
  unsigned running = 0;  // threads still taking jobs
  bool stopping = false;

  // Decodes the job, which the caller has taken off the queue, without the
  // lock held meanwhile (it is held on entry and on return).
  void run(std::unique_lock<std::mutex>& lock, std::shared_ptr<AheadJob> job) {
    job->state = AheadJob::Begun;
    lock.unlock();
    decodeJob(job.get());
    lock.lock();
    job->state = AheadJob::Done;
    finished.push_back(std::move(job));
    changed.notify_all();
  }
  // The next job of the queue, taken off it, to run(); the lock held.
  std::shared_ptr<AheadJob> take() {
    std::shared_ptr<AheadJob> job = std::move(queue.front());
    queue.pop_front();
    return job;
  }
};

TextureCache::~TextureCache() { clear(); }

void TextureCache::forgetFailedOfOldFiles() {
  const unsigned long long generation = Files::instance().generation();
  if (generation != failedGeneration_) {
    failed_.clear();
    failedGeneration_ = generation;
  }
}

void TextureCache::decodeAhead(const std::vector<std::string>& names) {
  forgetFailedOfOldFiles();
  if (!ahead_) ahead_ = std::make_unique<Ahead>();
  Ahead& a = *ahead_;
  const unsigned long long generation = Files::instance().generation();
  std::size_t queued = 0;
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    for (const std::string& name : names) {
      if (name.empty() || failed_.count(name)) continue;
      std::string key = keyFor(name);
      if (key.empty() || byPath_.count(key) || a.byKey.count(key)) continue;
      auto job = std::make_shared<AheadJob>();
      job->name = name;
      job->key = key;
      job->generation = generation;
      a.byKey[key] = job;
      a.queue.push_back(std::move(job));
    }
    queued = a.queue.size();
  }
  if (queued == 0) return;
  // Threads that find the queue empty leave; new ones are started as long as
  // there is work and a core for them.
  auto work = [&a] {
    std::unique_lock<std::mutex> lock(a.mutex);
    while (!a.stopping && !a.queue.empty()) a.run(lock, a.take());
    --a.running;
    a.changed.notify_all();
  };
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(queued, decodeThreads_));
    try {
      while (a.running < wanted) {
        a.threads.emplace_back(work);
        ++a.running;
      }
    } catch (const std::system_error&) {
      // No thread to be had: the frames do the work (stepAhead).
    }
  }
  Scheduler& scheduler = Director::instance().scheduler();
  if (!scheduler.isScheduled(nullptr, kAheadTimer)) {
    scheduler.schedule(
        nullptr, kAheadTimer, [this](float) { stepAhead(); }, 0, -1, 0);
  }
}

void TextureCache::stepAhead() {
  if (!ahead_) return;
  Ahead& a = *ahead_;
  {
    std::unique_lock<std::mutex> lock(a.mutex);
    if (a.running == 0) {
      // Nobody else decodes: this frame does some, at least one picture.
      const auto began = std::chrono::steady_clock::now();
      while (!a.queue.empty()) {
        a.run(lock, a.take());
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
        if (spent.count() >= kStepBudgetSeconds) break;
      }
    }
  }
  adoptFinished();
  if (decodingAhead() == 0) Director::instance().scheduler().unschedule(nullptr, kAheadTimer);
}

void TextureCache::adoptFinished() {
  if (!ahead_) return;
  Ahead& a = *ahead_;
  std::vector<std::shared_ptr<AheadJob>> finished;
  std::vector<std::thread> idle;
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    finished.swap(a.finished);
    for (const auto& job : finished) a.byKey.erase(job->key);
    if (a.running == 0) idle.swap(a.threads);
  }
  for (std::thread& t : idle) t.join();
  const unsigned long long generation = Files::instance().generation();
  for (const auto& job : finished) {
    Image* image = job->image;
    job->image = nullptr;
    if (!image) continue;  // get() decodes it again and says why
    // Files that moved since (other search paths) may name another file now.
    if (job->generation == generation && !byPath_.count(job->key)) {
      image->path_ = job->name;
      keep(job->name, job->key, image);
    }
    image->release();  // the job's reference: a kept texture holds its own
  }
}

void TextureCache::awaitAhead(const std::string& key) {
  if (!ahead_) return;
  Ahead& a = *ahead_;
  {
    std::unique_lock<std::mutex> lock(a.mutex);
    auto it = a.byKey.find(key);
    if (it == a.byKey.end()) return;
    std::shared_ptr<AheadJob> job = it->second;
    if (job->state == AheadJob::Queued) {
      a.queue.erase(std::find(a.queue.begin(), a.queue.end(), job));
      ++decodedOnDemand_;
      a.run(lock, job);
    } else {
      a.changed.wait(lock, [&job] { return job->state == AheadJob::Done; });
    }
  }
  adoptFinished();
}

std::size_t TextureCache::decodingAhead() const {
  if (!ahead_) return 0;
  std::lock_guard<std::mutex> lock(ahead_->mutex);
  return ahead_->byKey.size();
}

void TextureCache::preload(const std::vector<std::string>& names) {
  // The same jobs as decoding ahead, with this thread taking its share of
  // them until every one is done.
  decodeAhead(names);
  if (!ahead_) return;
  {
    Ahead& a = *ahead_;
    std::unique_lock<std::mutex> lock(a.mutex);
    for (;;) {
      if (!a.queue.empty()) {
        ++decodedOnDemand_;
        a.run(lock, a.take());
        continue;
      }
      a.changed.wait(lock, [&a] { return a.running == 0 || !a.queue.empty(); });
      if (a.queue.empty()) break;
    }
  }
  adoptFinished();
}

// Only looks: it neither loads the file nor records a failure.
Texture* TextureCache::cached(const std::string& name) const {
  std::string key = keyFor(name);
  if (key.empty()) return nullptr;
  auto hit = byPath_.find(key);
  return hit == byPath_.end() ? nullptr : hit->second;
}

std::size_t TextureCache::purgeUnused() {
  // Missing names are forgotten as well, so the next get() looks for them again.
  failed_.clear();
  // A texture still waiting in the release pool is on its way to somebody
  // (a sprite made this frame): only the pool's extra reference is not use.
  std::size_t dropped = 0;
  for (auto it = byPath_.begin(); it != byPath_.end();) {
    Texture* t = it->second;
    // A count of 1 is the cache's own reference, so nobody else holds the texture.
    if (t->referenceCount() == 1 && !ReleasePool::instance().holds(t)) {
      t->release();
      // erase() returns the next entry, which keeps the walk valid while entries are removed.
      it = byPath_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

void TextureCache::clear() {
  if (ahead_) {
    // What is on its way is not wanted any more: the threads finish the
    // picture in hand and stop.
    {
      std::unique_lock<std::mutex> lock(ahead_->mutex);
      ahead_->stopping = true;
      ahead_->queue.clear();
      ahead_->changed.wait(lock, [this] { return ahead_->running == 0; });
    }
    for (std::thread& t : ahead_->threads) t.join();
    for (const auto& job : ahead_->finished) {
      if (job->image) job->image->release();
    }
    ahead_.reset();
    Director::instance().scheduler().unschedule(nullptr, kAheadTimer);
  }
  for (auto& entry : byPath_) entry.second->release();
  byPath_.clear();
  failed_.clear();
}

}  // namespace engine
