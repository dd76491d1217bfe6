#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Every texture that has had a device texture, so that a renderer about to
// be destroyed can make them forget theirs (SDL destroys those with it).
std::unordered_set<Texture*>& liveTextures() {
  static auto* set = new std::unordered_set<Texture*>();
  return *set;
}

}  // namespace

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

bool Texture::updateRows(const Image* image, int firstRow, int rowCount) {
  if (target_ || !pixels_.get()) {
    logf("TEXTURE", "cannot update rows of a render target");
    return false;
  }
  if (!image || image->width() != width_ || image->height() != height_) {
    logf("TEXTURE", "cannot update rows of \"%s\": the image is not %dx%d", path_.c_str(), width_, height_);
    return false;
  }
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
    dirtyFirst_ = std::min(dirtyFirst_, firstRow);
    dirtyEnd_ = std::max(dirtyEnd_, firstRow + rowCount);
  }
  ++version_;
  return true;
}

void Texture::setSmooth(bool on) {
  if (on == smooth_) return;
  smooth_ = on;
  if (handle_) SDL_SetTextureScaleMode(handle_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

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
    const uint8_t* src = pixels_->pixels() + static_cast<std::size_t>(dirtyFirst_) * pixels_->stride();
    if (SDL_UpdateTexture(handle_, &rows, src, pixels_->stride()) != 0) {
      logf("TEXTURE", "cannot upload \"%s\": %s", path_.c_str(), SDL_GetError());
    }
    dirtyFirst_ = dirtyEnd_ = 0;
  }
  return handle_;
}

// ---- cache ----

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache();
  return *cache;
}

TextureCache::TextureCache() {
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
  const unsigned long long generation = Files::instance().generation();
  if (generation != failedGeneration_) {
    failed_.clear();
    failedGeneration_ = generation;
  }
  if (failed_.count(name)) return nullptr;
  std::string key = keyFor(name);
  if (!key.empty()) {
    auto hit = byPath_.find(key);
    if (hit != byPath_.end()) return hit->second;
  }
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

void TextureCache::preload(const std::vector<std::string>& names) {
  const unsigned long long generation = Files::instance().generation();
  if (generation != failedGeneration_) {
    failed_.clear();
    failedGeneration_ = generation;
  }
  struct Job {
    std::string name, key;
    Image* image = nullptr;
  };
  std::vector<Job> jobs;
  std::unordered_set<std::string> keys;
  for (const std::string& name : names) {
    if (name.empty() || failed_.count(name)) continue;
    std::string key = keyFor(name);
    if (key.empty() || byPath_.count(key) || !keys.insert(key).second) continue;
    jobs.push_back({name, key, nullptr});
  }
  // One picture, or one core (a browser): get() decodes as fast.
  const unsigned cores = std::thread::hardware_concurrency();
  if (jobs.size() < 2 || cores < 2) return;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) {
      std::string why;
      jobs[j].image = Image::decodeFile(jobs[j].key, &why);
    }
  };
  // This thread decodes too, so a worker that cannot be started only slows it.
  const unsigned extra = std::min<unsigned>({static_cast<unsigned>(jobs.size()), cores, 8u}) - 1;
  std::vector<std::thread> workers;
  try {
    for (unsigned i = 0; i < extra; ++i) workers.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  for (std::thread& w : workers) w.join();
  for (Job& job : jobs) {
    if (!job.image) continue;  // get() decodes it again and says why
    job.image->path_ = job.name;
    keep(job.name, job.key, job.image);
  }
}

Texture* TextureCache::cached(const std::string& name) const {
  std::string key = keyFor(name);
  if (key.empty()) return nullptr;
  auto hit = byPath_.find(key);
  return hit == byPath_.end() ? nullptr : hit->second;
}

std::size_t TextureCache::purgeUnused() {
  failed_.clear();
  // A texture still waiting in the release pool is on its way to somebody
  // (a sprite made this frame): only the pool's extra reference is not use.
  std::size_t dropped = 0;
  for (auto it = byPath_.begin(); it != byPath_.end();) {
    Texture* t = it->second;
    if (t->referenceCount() == 1 && !ReleasePool::instance().holds(t)) {
      t->release();
      it = byPath_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

void TextureCache::clear() {
  for (auto& entry : byPath_) entry.second->release();
  byPath_.clear();
  failed_.clear();
}

}  // namespace engine
