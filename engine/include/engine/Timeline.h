// A scene file's timeline as an action run on the root of its node tree.
//
// Time: frame = elapsed seconds × 60. Played once, the timeline ends when
// frame reaches duration (within 1e-6 s, as every action); looping, it wraps:
// the frame shown is frame mod duration, so at exactly one duration it shows
// frame 0 again. Starting applies frame 0 at once, so nothing is drawn with
// the tree's unanimated values for one frame.
//
// Values at a frame f, per track (see valueAt):
//   - numbers (position, scale, rotation, opacity) interpolate linearly
//     between the two keys around f: v = a + (b - a) × (f - fa) / (fb - fa);
//   - visible and picture hold the value of the last key with frame <= f;
//   - before the first key a track holds the first key's value, after the
//     last key the last key's value.
// Tracks find their node by name path from the target every frame, so a
// node removed by the game is simply no longer animated.
#pragma once
#include "engine/Action.h"
#include "engine/SceneFile.h"

namespace engine {

class Timeline : public Action {
public:
  // Returns a not-yet-owned timeline playing `desc` once or looping, or null
  // when allocation fails. Copies the description.
  static Timeline* create(const SceneTimelineDesc& desc, bool loop);

  // The key value a track has at frame f (fractions allowed).
  static SceneKeyFrame valueAt(const SceneTrackDesc& track, double frame);
  // Applies every track at frame f to the tree under root. Tracks whose node
  // path does not resolve are skipped. With `shownPictures` (one entry per
  // track, kept between calls) a picture is loaded only when its key value
  // changes, so a missing picture is reported once, not every frame.
  static void apply(const SceneTimelineDesc& desc, Node* root, double frame,
                    std::vector<std::string>* shownPictures = nullptr);

  int durationFrames() const { return desc_.duration; }
  bool looping() const { return loop_; }
  // The frame last applied (0 .. duration).
  double currentFrame() const { return frame_; }
  const SceneTimelineDesc& desc() const { return desc_; }

  void start(Node* target) override;
  double step(double dt) override;
  bool done() const override { return done_; }
  // duration / 60 seconds played once; -1 (endless) looping.
  double duration() const override;

  Timeline(const SceneTimelineDesc& desc, bool loop) : desc_(desc), loop_(loop) {}
  bool init() { return true; }

private:
  SceneTimelineDesc desc_;
  bool loop_;
  double elapsed_ = 0;
  double frame_ = 0;
  bool done_ = false;
  std::vector<std::string> shownPictures_;
};

// The node at a name path below root ("" = root itself), or null.
Node* findNodeByPath(Node* root, const std::string& path);

}  // namespace engine
