// Textures: pictures ready for drawing, and the cache of textures by path.
//
// A texture made from an image keeps its own copy of the pixels (so the image
// it came from can change afterwards without touching it) and creates the
// device texture lazily, the first time a renderer draws it. So textures work
// without any renderer: sizes and pixels are there, only drawing needs one.
// When a renderer goes away its device textures are forgotten and made again
// from the kept pixels the next time they are drawn.
//
// Render-target textures (RenderTexture) have no kept pixels: their content
// lives only on the device and is read back on request.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Ref.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture : public Ref {
public:
  // A texture of a copy of the image. Does not take ownership of `image`.
  // Returns a not-yet-owned texture, or null (and logs) for a null/empty image.
  static Texture* create(const Image* image);
  // A texture of the image itself, no copy: the image must be nobody
  // else's to change from then on. Null (and logs) for a null/empty image.
  static Texture* createTaking(Image* image);
  // The cached texture of that file (TextureCache::instance().get). Not
  // owned by the caller. Returns null and logs when the file cannot be loaded.
  static Texture* createFromFile(const std::string& name);
  // A device texture to draw into (RenderTexture). Returns a not-yet-owned
  // texture, or null (and logs) for a side < 1 or > Image::kMaxSide.
  static Texture* createTarget(int width, int height);

  Texture() = default;
  bool init() { return true; }

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  bool isRenderTarget() const { return target_; }
  // The kept pixels (null for render targets). Owned by the texture.
  const Image* image() const { return pixels_.get(); }
  // The file it was loaded from through the cache ("" otherwise).
  const std::string& path() const { return path_; }

  // Replaces all pixels with a copy of `image` (its size may differ). The next
  // draw shows exactly this picture. Returns false (and logs) for a null or
  // empty image or a render target; the texture is then unchanged.
  bool update(const Image* image);
  // Replaces only rows [firstRow, firstRow + rowCount) (counted from the top)
  // with those of `image`, which must have this texture's size. Returns false
  // (and logs) otherwise; the texture is then unchanged.
  bool updateRows(const Image* image, int firstRow, int rowCount);
  // Counts updates; changes whenever the shown pixels change.
  uint64_t version() const { return version_; }
  // Unique to this texture in the process: unlike its address, never given
  // to another texture after this one is gone.
  uint64_t serial() const { return serial_; }

  // Linear filtering when scaled (default on).
  void setSmooth(bool on);
  bool smooth() const { return smooth_; }

  // ---- for the renderer ----
  // The device texture for `renderer`, created or brought up to date from the
  // kept pixels as needed. Null (and one log line) when it cannot be made.
  SDL_Texture* handle(SDL_Renderer* renderer);
  // True while a device texture exists.
  bool onDevice() const { return handle_ != nullptr; }
  // Drops (without destroying: the renderer does that) every device texture
  // of `renderer`. Called just before an SDL renderer is destroyed.
  static void forgetRenderer(SDL_Renderer* renderer);

protected:
  ~Texture() override;

private:
  friend class TextureCache;
  void dropHandle(bool destroy);

  int width_ = 0;
  int height_ = 0;
  bool target_ = false;
  bool smooth_ = true;
  Strong<Image> pixels_;
  std::string path_;
  uint64_t version_ = 0;
  uint64_t serial_ = nextSerial();
  static uint64_t nextSerial();
  SDL_Renderer* owner_ = nullptr;
  SDL_Texture* handle_ = nullptr;
  int handleWidth_ = 0, handleHeight_ = 0;
  // Rows changed since the last upload: [dirtyFirst_, dirtyEnd_).
  int dirtyFirst_ = 0, dirtyEnd_ = 0;
};

// Textures by file path, each decoded once. The cache holds one reference to
// every texture it has; purgeUnused() (hooked into Director::purgeCaches)
// drops those that nobody else holds.
//
// A name that could not be loaded is remembered too: asking for it again
// returns null at once, without looking on disk and without another log
// line, until the caches are purged or the file search paths change.
class TextureCache {
public:
  static TextureCache& instance();

  // The texture of that file, loaded on first use. Not owned by the caller
  // (retain it to keep it past a purge). Returns null when it cannot be
  // loaded, logging `IMAGE: cannot load "name": <reason>` the first time.
  Texture* get(const std::string& name);
  // Already cached, or null; never loads.
  Texture* cached(const std::string& name) const;
  // Decodes those of `names` not held yet, several at once on threads of
  // their own, and keeps them as get() would: the get() calls that follow
  // (a scene being built) find them. A name that cannot be found or decoded
  // is left to get(), which says why. Returns once whatever decodeAhead()
  // has on its way is kept too.
  void preload(const std::vector<std::string>& names);
  // Starts decoding those of `names` not held yet and returns at once: on
  // threads of their own where the machine has a core to spare, otherwise a
  // few at a time in the frames that follow (a few milliseconds of each).
  // Each finished picture is kept as get() would keep it, in the frame it is
  // finished in. get() or preload() of a picture still on its way waits for
  // it, or decodes it there and then if no thread has begun it. A name that
  // cannot be found or decoded is left to get(), which says why.
  void decodeAhead(const std::vector<std::string>& names);
  // At most this many threads decode ahead and preload (at start: one fewer
  // than the machine's cores, at most 7; 0: the frame thread alone, in the
  // frames that follow a decodeAhead()).
  void setDecodeThreads(unsigned count) { decodeThreads_ = count; }
  unsigned decodeThreads() const { return decodeThreads_; }
  // Pictures asked for by decodeAhead() and not kept yet.
  std::size_t decodingAhead() const;
  // Pictures the calling thread had to decode at the moment they were asked
  // for (get() of one not held, or a wait that found its decoding not
  // begun), counted since start-up: what decoding ahead is meant to spare
  // the frame.
  std::size_t decodedOnDemand() const { return decodedOnDemand_; }
  // Drops every texture that only the cache holds, and forgets the names
  // that failed. Returns how many textures went.
  std::size_t purgeUnused();
  // Drops everything, failed names included (textures others hold stay
  // alive with them).
  void clear();
  std::size_t size() const { return byPath_.size(); }

  ~TextureCache();

private:
  struct Ahead;
  Texture* keep(const std::string& name, const std::string& key, Image* image);
  void forgetFailedOfOldFiles();
  // Keeps what the threads have finished; joins them once they are idle.
  void adoptFinished();
  // Waits for the picture of that key if it is on its way (decoding it here
  // if nobody has begun it), then keeps it.
  void awaitAhead(const std::string& key);
  // A frame's share of the decoding where no thread does it.
  void stepAhead();
  TextureCache();
  std::string keyFor(const std::string& name) const;
  std::unordered_map<std::string, Texture*> byPath_;
  std::unordered_set<std::string> failed_;
  unsigned long long failedGeneration_ = 0;  // Files::generation() they failed in
  std::unique_ptr<Ahead> ahead_;
  std::size_t decodedOnDemand_ = 0;
  unsigned decodeThreads_;
};

}  // namespace engine
