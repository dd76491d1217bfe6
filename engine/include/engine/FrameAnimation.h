// Frame animations: a list of pictures shown one after the other on a sprite.
//
// FrameAnimation holds the frames (textures, retained) and the timing;
// Animate is the action that plays one on a Sprite. Frame i of loop k is
// shown from (k * frames + i) * delay seconds on, so with 2 frames of 0.2 s
// and 3 loops the pictures change at 0.2, 0.4, ... and the action ends at
// 1.2 s. A frame with a picture gives the sprite that picture and its size;
// an empty frame (a file that could not be loaded) shows nothing and leaves
// the sprite's size alone, so the node stays where it can be touched.
#pragma once
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class Sprite;

class FrameAnimation : public Ref {
public:
  static constexpr int kForever = -1;

  // Frames from picture files, loaded through TextureCache. A file that
  // cannot be loaded logs one line and becomes an empty frame. `loops` is a
  // count >= 1 or kForever; `restoreOriginal` gives the sprite back the
  // picture it had when the animation started once the last loop ends.
  // Returns a not-yet-owned animation; null (and one log line) for an empty
  // list. A delay that is not a finite number >= 0 or a loop count of 0 or
  // below -1 is logged and replaced by 0 s / 1 loop.
  static FrameAnimation* create(const std::vector<std::string>& files, double delayPerFrame, int loops = 1,
                                bool restoreOriginal = false);
  // Frames from textures (retained; a null one is an empty frame). Same
  // rules and results as above.
  static FrameAnimation* create(const std::vector<Texture*>& textures, double delayPerFrame, int loops = 1,
                                bool restoreOriginal = false);

  FrameAnimation() = default;
  bool init() { return true; }

  std::size_t frameCount() const { return frames_.size(); }
  // Null for an empty frame or an index out of range. Not owned by the caller.
  Texture* frame(std::size_t index) const;
  double delayPerFrame() const { return delay_; }
  int loops() const { return loops_; }
  bool restoresOriginal() const { return restore_; }
  // frames * delay * loops seconds; -1 when it loops forever.
  double duration() const;

private:
  static FrameAnimation* build(std::vector<Strong<Texture>> frames, double delay, int loops, bool restore);
  std::vector<Strong<Texture>> frames_;
  double delay_ = 0;
  int loops_ = 1;
  bool restore_ = false;
};

// Plays a FrameAnimation on its target, which must be a Sprite (on any other
// node it logs once and only lets the time pass). The first step shows frame
// 0. At the end it restores the original picture (content size, texture
// rectangle and file name included) when the animation asks for it, else it
// leaves the last frame. Stopped early, it leaves the frame it was showing.
// A forever animation is never done (duration -1).
class Animate : public Action {
public:
  // Retains the animation. Returns a not-yet-owned action; null (and one log
  // line) for a null animation.
  static Animate* create(FrameAnimation* animation);

  Animate() = default;
  bool init() { return true; }
  void start(Node* target) override;
  double step(double dt) override;
  bool done() const override { return done_; }
  void stop() override;
  double duration() const override { return animation_ ? animation_->duration() : 0; }
  FrameAnimation* animation() const { return animation_.get(); }

private:
  void show(std::size_t index);
  void restore();

  Strong<FrameAnimation> animation_;
  Sprite* sprite_ = nullptr;
  double elapsed_ = 0;
  bool done_ = false;
  std::size_t shown_ = static_cast<std::size_t>(-1);
  bool warnedNotSprite_ = false;
  // The picture at start, for restoring.
  Strong<Texture> originalTexture_;
  Rect originalRect_;
  bool originalWhole_ = true;
  std::string originalFile_;
  Size originalSize_;
};

}  // namespace engine
