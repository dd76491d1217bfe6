#include "engine/RenderTexture.h"

#include <SDL.h>

#include <system_error>
#include <vector>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "render/PngWrite.h"

namespace engine {
namespace {

// The tint a node inherits where it stands: what its ancestors cascade.
Tint inheritedTint(const Node* node) {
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

bool RenderTexture::init() {
  if (!Sprite::init()) return false;
  Texture* t = Texture::createTarget(width_, height_);
  if (!t) return false;
  setTexture(t);
  setBlendFunc(BlendFunc::premultiplied());
  return true;
}

bool RenderTexture::begin(const char* what) {
  Renderer* r = Director::instance().renderer();
  if (!r) {
    logf("RENDERTEXTURE", "cannot %s a %dx%d render texture: no renderer", what, width_, height_);
    return false;
  }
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
  Strong<Node> keep(node);
  node->visit(*Director::instance().renderer(), parentWorld, tint);
  end(true);
  return true;
}

Image* RenderTexture::readPixels() {
  if (!begin("read")) return nullptr;
  Image* image = Director::instance().renderer()->readPixels();
  end(false);
  if (!image) return nullptr;
  // Back to straight alpha.
  uint8_t* p = image->pixels();
  for (std::size_t i = 0; i + 3 < image->byteSize(); i += 4) {
    unsigned a = p[i + 3];
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      unsigned v = (p[i + c] * 255u + a / 2) / a;
      p[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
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
  Strong<RenderTexture> keep(this);
  r->defer([keep, path, keepAlpha, done](Renderer&) {
    bool written = keep->saveToFile(path, keepAlpha);
    if (done) done(written);
  });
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

std::shared_ptr<FileWrite> FileWrite::start(const Image& image, const std::string& path, bool keepAlpha) {
  auto job = std::make_shared<FileWrite>();
  if (fileExtension(path) != "png") {
    job->end(image.save(path, keepAlpha));
  } else {
    job->writeOffFrame(image, path, keepAlpha);
  }
  return job;
}

void FileWrite::writeOffFrame(const Image& image, const std::string& path, bool keepAlpha) {
  // The pixels go to the worker as plain bytes: the image (counted by this
  // thread's pool) stays here.
  auto bytes = std::make_shared<std::vector<uint8_t>>(image.pixels(), image.pixels() + image.byteSize());
  const int w = image.width(), h = image.height(), stride = image.stride();
  begin();
  auto write = [this, bytes, path, w, h, stride, keepAlpha] {
    std::string error;
    const bool ok = writePng(path, bytes->data(), w, h, stride, keepAlpha, &error);
    if (!ok) logf("RENDERTEXTURE", "cannot write \"%s\": %s", path.c_str(), error.c_str());
    end(ok);
  };
  // Where no thread can be started (one core: a browser), written now.
  if (std::thread::hardware_concurrency() > 1) {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      worker_ = std::thread(write);
      return;
    } catch (const std::system_error&) {
    }
  }
  write();
}

}  // namespace engine
