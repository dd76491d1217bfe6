#include "engine/RenderTexture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "render/PngWrite.h"

namespace engine {
namespace {

// Back to straight alpha: `count` premultiplied pixels from `from` to `to`
// (which may be the same). Clear and opaque pixels are the same either way.
void unpremultiply(const uint8_t* from, uint8_t* to, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, from += 4, to += 4) {
    const unsigned a = from[3];
    if (a == 0 || a == 255) {
      if (from != to) std::memcpy(to, from, 4);
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      unsigned v = (from[c] * 255u + a / 2) / a;
      to[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    to[3] = static_cast<uint8_t>(a);
  }
}

// A width x height straight-alpha picture, transparent but for the
// premultiplied `part` at (left, top), into `out` (width * 4 bytes a row,
// already transparent).
void composePart(const Image& part, int left, int top, int width, uint8_t* out) {
  for (int y = 0; y < part.height(); ++y) {
    unpremultiply(part.pixels() + static_cast<std::size_t>(y) * part.stride(),
                  out + (static_cast<std::size_t>(top + y) * width + left) * 4, static_cast<std::size_t>(part.width()));
  }
}

// The smallest rectangle of the output holding every pixel that is not 0 in
// all four bytes, read in bands through one buffer kept from call to call
// (no fresh pages each time). False when the output cannot be read; an
// empty rectangle when nothing was drawn.
bool drawnPart(SDL_Renderer* sdl, int width, int height, SDL_Rect* part) {
  static std::vector<uint64_t> band;
  constexpr int kRows = 16;
  const std::size_t words = (static_cast<std::size_t>(width) + 1) / 2;  // two pixels a word
  band.assign(words * kRows, 0);
  const int pitch = static_cast<int>(words * 8);
  int x0 = width, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < height; y += kRows) {
    const SDL_Rect rows{0, y, width, std::min(kRows, height - y)};
    if (SDL_RenderReadPixels(sdl, &rows, SDL_PIXELFORMAT_RGBA32, band.data(), pitch) != 0) return false;
    for (int r = 0; r < rows.h; ++r) {
      const uint64_t* row = band.data() + words * r;
      uint64_t any = 0;
      for (std::size_t i = 0; i < words; ++i) any |= row[i];  // a row left clear is passed over quickly
      if (!any) continue;
      const auto* px = reinterpret_cast<const uint32_t*>(row);
      int first = 0, last = width - 1;
      while (first < x0 && px[first] == 0) ++first;
      while (last > x1 && px[last] == 0) --last;
      x0 = std::min(x0, first);
      x1 = std::max(x1, last);
      if (y0 < 0) y0 = y + r;
      y1 = y + r;
    }
  }
  *part = y0 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return true;
}

// The tint a node inherits where it stands: what its ancestors cascade.
Tint inheritedTint(const Node* node) {
  // A root or null node keeps the default tint, and so does each channel the parent does not
  // cascade.
  Tint t;
  const Node* p = node ? node->parent() : nullptr;
  if (!p) return t;
  if (p->cascadeOpacity()) t.opacity = p->displayedOpacity();
  if (p->cascadeColor()) t.color = p->displayedColor();
  return t;
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
  if (width < 1 || height < 1 || width > Image::kMaxSide || height > Image::kMaxSide) {
    logf("RENDERTEXTURE", "cannot make a %dx%d render texture: each side must be 1..%d", width, height,
         Image::kMaxSide);
    return nullptr;
  }
  return makeObject<RenderTexture>(width, height);
}

RenderTexture* RenderTexture::createDrawn(Node* node, int width, int height) {
  if (!node) return nullptr;
  Renderer* r = Director::instance().renderer();
  const Size out = r ? r->outputSize() : Size();
  // The output's own surface, between frames, at this size: the subtree is
  // drawn there as a frame draws it. With the shortcuts that is the pixels
  // SDL draws into a render texture; a command queued for the next frame
  // would run in this one, so then it is not drawn there.
  int logicalW = 0, logicalH = 0;
  if (r && r->sdl()) SDL_RenderGetLogicalSize(r->sdl(), &logicalW, &logicalH);
  const bool onOutput = r && r->softwareShortcuts() && r->outputInMemory() && !r->inFrame() && !r->currentTarget() &&
                        r->pendingCommands() == 0 && logicalW == 0 && logicalH == 0 &&
                        static_cast<int>(out.width) == width && static_cast<int>(out.height) == height;
  if (!onOutput) {
    RenderTexture* shot = create(width, height);
    if (!shot || !shot->drawNode(node)) return nullptr;
    return shot;
  }
  RenderTexture* shot = create(width, height);
  if (!shot) return nullptr;  // the engine has said why
  const Color4B clearColor = r->clearColor();
  r->setClearColor(Color4B(0, 0, 0, 0));  // a render texture starts transparent
  r->beginFrame();
  {
    Strong<Node> keep(node);
    const Affine parentWorld = node->parent() ? node->parent()->worldTransform() : Affine::identity();
    node->visit(*r, parentWorld, inheritedTint(node));
  }
  r->endFrame();
  r->setClearColor(clearColor);
  // What the output shows now is not the last frame's.
  r->forgetDrawn();
  SDL_Rect part;
  Strong<Image> held;
  if (!drawnPart(r->sdl(), width, height, &part)) {
    logf("RENDERTEXTURE", "cannot read the %dx%d output back: %s", width, height, SDL_GetError());
    return nullptr;
  }
  if (part.w > 0) {
    held.reset(Image::create(part.w, part.h));
    if (!held) return nullptr;
    if (SDL_RenderReadPixels(r->sdl(), &part, SDL_PIXELFORMAT_RGBA32, held->pixels(), held->stride()) != 0) {
      logf("RENDERTEXTURE", "cannot read the %dx%d output back: %s", width, height, SDL_GetError());
      return nullptr;
    }
  }
  // Nothing drawn holds nothing: what create() gives.
  shot->held_ = held;
  shot->heldLeft_ = part.x;
  shot->heldTop_ = part.y;
  shot->displayStale_ = held.get() != nullptr;
  return shot;
}

const Image* RenderTexture::heldPart(int* left, int* top) const {
  if (!held_) return nullptr;
  if (left) *left = heldLeft_;
  if (top) *top = heldTop_;
  return held_.get();
}

bool RenderTexture::moveHeldToDevice() {
  if (!held_) return true;
  Renderer* r = Director::instance().renderer();
  // A fresh device texture starts transparent; the part goes in its place.
  SDL_Texture* handle = r ? texture()->handle(r->sdl()) : nullptr;
  const SDL_Rect at{heldLeft_, heldTop_, held_->width(), held_->height()};
  if (!handle || SDL_UpdateTexture(handle, &at, held_->pixels(), held_->stride()) != 0) {
    logf("RENDERTEXTURE", "cannot put a %dx%d render texture's pixels on the device: %s", width_, height_,
         r ? SDL_GetError() : "no renderer");
    return false;
  }
  held_.reset();
  return true;
}

bool RenderTexture::init() {
  if (!Sprite::init()) return false;
  Texture* t = Texture::createTarget(width_, height_);
  if (!t) return false;
  setTexture(t);
  // The pixels already carry their alpha, so a normal blend would multiply by it twice and darken
  // soft edges.
  setBlendFunc(BlendFunc::premultiplied());
  return true;
}

bool RenderTexture::begin(const char* what) {
  Renderer* r = Director::instance().renderer();
  if (!r) {
    logf("RENDERTEXTURE", "cannot %s a %dx%d render texture: no renderer", what, width_, height_);
    return false;
  }
  if (!moveHeldToDevice()) return false;
  return r->pushTarget(texture());
}

void RenderTexture::end(bool changed) {
  Director::instance().renderer()->popTarget();
  if (changed) displayStale_ = true;
}

void RenderTexture::refreshDisplayCopy() {
  displayStale_ = false;
  Strong<Image> straight(readPixels());
  if (!straight) return;
  if (displayCopy_) {
    displayCopy_->update(straight.get());
  } else {
    displayCopy_.reset(Texture::createTaking(straight.get()));  // read afresh: nobody else's
  }
}

void RenderTexture::draw(Renderer& renderer, const Affine& world, const Tint& tint) {
  // Drawn into itself (it stands in the tree it is drawing): the device
  // cannot read a target while writing it, and the straight-alpha copy must
  // not stand in for it either.
  if (renderer.currentTarget() == texture()) return;
  if (renderer.supportsCustomBlend() || blendFunc() != BlendFunc::premultiplied()) {
    if (!moveHeldToDevice()) return;
    Sprite::draw(renderer, world, tint);
    return;
  }
  if (displayStale_) refreshDisplayCopy();
  if (!displayCopy_) return;  // never drawn into: fully transparent
  Size s = contentSize();
  renderer.drawImage(displayCopy_.get(), textureRect(), world, Rect(0, 0, s.width, s.height),
                     Color4B(tint.color, tint.opacity), flippedX(), flippedY(), BlendFunc::normal());
}

bool RenderTexture::clear(Color4B color) {
  held_.reset();  // every pixel is replaced
  if (!begin("clear")) return false;
  SDL_Renderer* sdl = Director::instance().renderer()->sdl();
  // Stored premultiplied, like everything drawn into it.
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, static_cast<Uint8>(color.r * color.a / 255), static_cast<Uint8>(color.g * color.a / 255),
                         static_cast<Uint8>(color.b * color.a / 255), color.a);
  SDL_RenderClear(sdl);
  end(true);
  return true;
}

bool RenderTexture::drawNode(Node* node) {
  if (!node) return false;
  Affine parentWorld = node->parent() ? node->parent()->worldTransform() : Affine::identity();
  return drawNode(node, parentWorld, inheritedTint(node));
}

bool RenderTexture::drawNode(Node* node, const Affine& parentWorld, const Tint& tint) {
  if (!node) return false;
  if (node == this) {
    logf("RENDERTEXTURE", "a render texture cannot draw itself");
    return false;
  }
  if (!begin("draw into")) return false;
  // Holds the node through the visit, even if something it runs drops the other references.
  Strong<Node> keep(node);
  node->visit(*Director::instance().renderer(), parentWorld, tint);
  end(true);
  return true;
}

Image* RenderTexture::readPixels() {
  if (held_) {
    Image* image = Image::create(width_, height_);
    if (image) composePart(*held_, heldLeft_, heldTop_, width_, image->pixels());
    return image;
  }
  if (!begin("read")) return nullptr;
  Image* image = Director::instance().renderer()->readPixels();
  end(false);
  if (!image) return nullptr;
  unpremultiply(image->pixels(), image->pixels(), image->byteSize() / 4);
  return image;
}

bool RenderTexture::saveToFile(const std::string& path, bool keepAlpha) {
  std::string ext = fileExtension(path);
  if (ext != "png" && ext != "jpg" && ext != "jpeg") {
    logf("RENDERTEXTURE", "cannot write \"%s\": unknown picture type \"%s\" (use .png or .jpg)", path.c_str(),
         ext.c_str());
    return false;
  }
  Image* image = readPixels();
  if (!image) {
    logf("RENDERTEXTURE", "cannot write \"%s\": the pixels could not be read", path.c_str());
    return false;
  }
  return image->save(path, keepAlpha);
}

bool RenderTexture::saveToFileLater(const std::string& path, bool keepAlpha, std::function<void(bool)> done) {
  Renderer* r = Director::instance().renderer();
  if (!r) {
    logf("RENDERTEXTURE", "cannot write \"%s\" later: no renderer", path.c_str());
    return false;
  }
  // The queued command owns a reference, so the texture outlives its last outside user until the
  // file is written.
  Strong<RenderTexture> keep(this);
  // Inside a frame or with a target pushed, defer runs this at once, so done may be called before
  // this method returns. Otherwise it waits for the end of the next frame.
  r->defer([keep, path, keepAlpha, done](Renderer&) {
    bool written = keep->saveToFile(path, keepAlpha);
    if (done) done(written);
  });
  // True means only that the command was handed over; whether the file was written is told to
  // done.
  return true;
}

bool FileWrite::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_) return false;
  changed_.wait(lock, [this] { return finished_; });
  return written_;
}

void FileWrite::begin() {
  std::lock_guard<std::mutex> lock(mutex_);
  started_ = true;
}

void FileWrite::end(bool written) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = finished_ = true;
    written_ = written;
  }
  changed_.notify_all();
}

FileWrite::~FileWrite() {
  // The worker never owns its job: the last owner waits for it here.
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<FileWrite> FileWrite::start(Image* image, const std::string& path, bool keepAlpha) {
  auto job = std::make_shared<FileWrite>();
  Strong<Image> keep(image);
  if (!image || image->empty()) {
    logf("RENDERTEXTURE", "cannot write \"%s\": no picture", path.c_str());
    job->end(false);
  } else if (fileExtension(path) != "png") {
    job->end(image->save(path, keepAlpha));
  } else {
    job->pixels_ = keep;
    const uint8_t* pixels = image->pixels();
    const int w = image->width(), h = image->height(), stride = image->stride();
    job->runOffFrame([pixels, w, h, stride, path, keepAlpha] {
      std::string error;
      const bool ok = writePng(path, pixels, w, h, stride, keepAlpha, &error);
      if (!ok) logf("RENDERTEXTURE", "cannot write \"%s\": %s", path.c_str(), error.c_str());
      return ok;
    });
  }
  return job;
}

std::shared_ptr<FileWrite> FileWrite::startPart(const Image* part, int left, int top, int width, int height,
                                                const std::string& path) {
  auto job = std::make_shared<FileWrite>();
  // Held only to be read (its count is the one thing that changes).
  Strong<Image> keep(const_cast<Image*>(part));
  if (!part || part->empty() || left < 0 || top < 0 || width < 1 || height < 1 || width > Image::kMaxSide ||
      height > Image::kMaxSide || left + part->width() > width || top + part->height() > height ||
      fileExtension(path) != "png") {
    logf("RENDERTEXTURE", "cannot write \"%s\": not a part of a %dx%d PNG", path.c_str(), width, height);
    job->end(false);
    return job;
  }
  job->pixels_ = keep;
  const Image* held = part;
  job->runOffFrame([held, left, top, width, height, path] {
    std::string error;
    bool ok = false;
    try {
      std::vector<uint8_t> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
      composePart(*held, left, top, width, picture.data());
      ok = writePng(path, picture.data(), width, height, width * 4, true, &error);
    } catch (const std::bad_alloc&) {
      error = "out of memory";
    }
    if (!ok) logf("RENDERTEXTURE", "cannot write \"%s\": %s", path.c_str(), error.c_str());
    return ok;
  });
  return job;
}

void FileWrite::runOffFrame(std::function<bool()> write) {
  begin();
  auto run = [this, write] { end(write()); };
  // A thread even where this process is held to one core: the frame then
  // goes on while the file is written between its slices. Where no thread
  // can be started (the browser build reports one core and has none),
  // written now.
  if (std::thread::hardware_concurrency() > 1) {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      worker_ = std::thread(run);
      return;
    } catch (const std::system_error&) {
    }
  }
  run();
}

}  // namespace engine
