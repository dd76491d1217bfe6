/*
 * Plays a list of textures on a sprite. FrameAnimation is the description: frames, delay, loops
 * and whether the old picture comes back. Animate is the action that plays it: start records the
 * sprite's picture, step works out the frame from the total elapsed time, and the end either
 * restores the record or leaves the last frame.
 */
#include "engine/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {
namespace {
// Same margin as the base time model: 1/60 s steps do not add up exactly.
constexpr double kEpsilon = 1e-6;
}  // namespace

FrameAnimation* FrameAnimation::create(const std::vector<std::string>& files, double delayPerFrame, int loops,
                                       bool restoreOriginal) {
  if (files.empty()) {
    logf("ANIMATION", "no frame files given; not built");
    return nullptr;
  }
  std::vector<Strong<Texture>> frames;
  frames.reserve(files.size());
  // TextureCache logs the file and the reason for every picture it cannot load.
  for (const auto& f : files) frames.emplace_back(TextureCache::instance().get(f));
  return build(std::move(frames), delayPerFrame, loops, restoreOriginal);
}

// Null textures keep their places in the list, so the timing of the other frames does not shift.
FrameAnimation* FrameAnimation::create(const std::vector<Texture*>& textures, double delayPerFrame, int loops,
                                       bool restoreOriginal) {
  if (textures.empty()) {
    logf("ANIMATION", "no frame textures given; not built");
    return nullptr;
  }
  std::vector<Strong<Texture>> frames;
  frames.reserve(textures.size());
  for (Texture* t : textures) frames.emplace_back(t);
  return build(std::move(frames), delayPerFrame, loops, restoreOriginal);
}

FrameAnimation* FrameAnimation::build(std::vector<Strong<Texture>> frames, double delay, int loops, bool restore) {
  if (!std::isfinite(delay) || delay < 0) {
    logf("ANIMATION", "delay per frame %g is not a number of seconds >= 0; using 0", delay);
    delay = 0;
  }
  // kForever itself passes and makes the duration -1.
  if (loops == 0 || loops < kForever) {
    logf("ANIMATION", "%d loops; using 1", loops);
    loops = 1;
  }
  FrameAnimation* a = makeObject<FrameAnimation>();
  if (!a) return nullptr;
  a->frames_ = std::move(frames);
  a->delay_ = delay;
  a->loops_ = loops;
  a->restore_ = restore;
  return a;
}

Texture* FrameAnimation::frame(std::size_t index) const {
  return index < frames_.size() ? frames_[index].get() : nullptr;
}

// 4 frames of 0.1 s in 2 loops last 0.8 s.
double FrameAnimation::duration() const {
  if (loops_ == kForever) return -1;
  return static_cast<double>(frames_.size()) * delay_ * loops_;
}

Animate* Animate::create(FrameAnimation* animation) {
  if (!animation) {
    logf("ANIMATION", "animate: the animation is null; not built");
    return nullptr;
  }
  Animate* a = makeObject<Animate>();
  if (a) a->animation_.reset(animation);
  return a;
}

void Animate::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
  done_ = false;
  // No frame has this index, so the first show always sets a texture.
  shown_ = static_cast<std::size_t>(-1);
  // On another kind of node this is null, yet the action still takes its full time, so a sequence
  // around it keeps its rhythm.
  sprite_ = dynamic_cast<Sprite*>(target);
  originalTexture_.reset();
  if (!sprite_) {
    // A repeat restarts this action every run: say it once, not every run.
    if (target && !warnedNotSprite_) {
      logf("ANIMATION", "node \"%s\" is not a sprite; its frames are not shown", target->name().c_str());
      warnedNotSprite_ = true;
    }
    return;
  }
  originalTexture_.reset(sprite_->texture());
  originalRect_ = sprite_->textureRect();
  Texture* t = sprite_->texture();
  originalWhole_ = !t || originalRect_ == Rect(0, 0, t->size().width, t->size().height);
  originalFile_ = sprite_->pictureFile();
  originalSize_ = sprite_->contentSize();
}

double Animate::step(double dt) {
  if (done_) return dt;
  if (!target_) return 0;
  elapsed_ += dt;
  const FrameAnimation& a = *animation_;
  const std::size_t n = a.frameCount();
  const double total = a.duration();
  // An endless animation has a total of -1 and never gets in here; a total of 0 ends on the first
  // step.
  if (total >= 0 && elapsed_ + kEpsilon >= total) {
    done_ = true;
    if (a.restoresOriginal()) {
      restore();
    } else {
      show(n - 1);
    }
    double leftover = elapsed_ - total;
    return leftover > 0 ? leftover : 0;
  }
  std::size_t index = n - 1;
  if (a.delayPerFrame() > 0) {
    // At 0.55 s with 0.1 s per frame, k is 5, which in a list of 4 is frame 1. The remainder is
    // taken in double, before the cast, so a long run does not overflow the index. With no delay
    // the last frame is shown.
    double k = std::floor((elapsed_ + kEpsilon) / a.delayPerFrame());
    index = static_cast<std::size_t>(std::fmod(k, static_cast<double>(n)));
  }
  show(index);
  return 0;
}

void Animate::show(std::size_t index) {
  if (!sprite_ || index == shown_) return;
  shown_ = index;
  Texture* t = animation_->frame(index);
  if (t) {
    sprite_->setTexture(t);
  } else {
    sprite_->setTexture(nullptr, true);
  }
}

void Animate::restore() {
  if (!sprite_) return;
  Texture* t = originalTexture_.get();
  // Goes by file name only if the cache still holds the very texture recorded at start; otherwise
  // the name could bring up a different picture.
  if (!originalFile_.empty() && t && TextureCache::instance().cached(originalFile_) == t) {
    // Back through the file so the sprite names its picture again.
    sprite_->setPicture(originalFile_, true);
    if (!originalWhole_) sprite_->setTextureRect(originalRect_, true);
  } else if (originalWhole_) {
    sprite_->setTexture(t, true);
  } else {
    sprite_->setTexture(t, originalRect_, true);
  }
  // Comes last, so the recorded size holds whatever the calls above did to it.
  sprite_->setContentSize(originalSize_);
  shown_ = static_cast<std::size_t>(-1);
}

// Stopping early leaves the current frame on the sprite: only reaching the end in step restores.
// sprite_ is a plain pointer and is not kept beyond the run.
void Animate::stop() {
  sprite_ = nullptr;
  originalTexture_.reset();
  Action::stop();
}

}  // namespace engine
