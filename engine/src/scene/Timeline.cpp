#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/Node.h"
#include "scene/ScenePictures.h"

namespace engine {
namespace {
constexpr double kFramesPerSecond = 60.0;
// The same tolerance as every timed action: 1/60 steps do not add up exactly.
constexpr double kEpsilonSeconds = 1e-6;
}  // namespace

Timeline* Timeline::create(const SceneTimelineDesc& desc, bool loop) {
  Timeline* t = new (std::nothrow) Timeline(desc, loop);
  if (!t) return nullptr;
  t->autorelease();
  return t;
}

Node* findNodeByPath(Node* root, const std::string& path) {
  Node* at = root;
  std::size_t begin = 0;
  while (at && begin < path.size()) {
    std::size_t slash = path.find('/', begin);
    if (slash == std::string::npos) slash = path.size();
    at = at->childByName(path.substr(begin, slash - begin));
    begin = slash + 1;
  }
  return at;
}

SceneKeyFrame Timeline::valueAt(const SceneTrackDesc& track, double frame) {
  const auto& keys = track.keys;
  if (keys.empty()) return {};
  if (frame <= keys.front().frame) {
    // Several keys on the first frame: the last of them is the one reached.
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
    return keys[i];
  }
  // The last key whose frame has been reached.
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
  if (i + 1 == keys.size()) return keys[i];
  const SceneKeyFrame& a = keys[i];
  const SceneKeyFrame& b = keys[i + 1];
  SceneKeyFrame out = a;
  switch (track.property) {
    case TrackProperty::Visible:
    case TrackProperty::Picture: return out;
    default: {
      double t = (frame - a.frame) / static_cast<double>(b.frame - a.frame);
      out.x = static_cast<float>(a.x + (b.x - a.x) * t);
      out.y = static_cast<float>(a.y + (b.y - a.y) * t);
      out.frame = static_cast<int>(std::floor(frame));
      return out;
    }
  }
}

void Timeline::apply(const SceneTimelineDesc& desc, Node* root, double frame, std::vector<std::string>* shownPictures) {
  if (!root) return;
  if (shownPictures && shownPictures->size() != desc.tracks.size()) shownPictures->assign(desc.tracks.size(), "");
  for (std::size_t i = 0; i < desc.tracks.size(); ++i) {
    const auto& track = desc.tracks[i];
    Node* node = findNodeByPath(root, track.node);
    if (!node || track.keys.empty()) continue;
    SceneKeyFrame v = valueAt(track, frame);
    switch (track.property) {
      case TrackProperty::Position: node->setPosition(v.x, v.y); break;
      case TrackProperty::Scale: node->setScale(v.x, v.y); break;
      case TrackProperty::Rotation: node->setRotation(v.x); break;
      case TrackProperty::Opacity: {
        double o = std::round(std::clamp<double>(v.x, 0.0, 255.0));
        node->setOpacity(static_cast<uint8_t>(o));
        break;
      }
      case TrackProperty::Visible: node->setVisible(v.flag); break;
      case TrackProperty::Picture:
        if (shownPictures) {
          if ((*shownPictures)[i] == v.picture) break;
          (*shownPictures)[i] = v.picture;
        }
        setScenePicture(node, v.picture);
        break;
    }
  }
}

void Timeline::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
  frame_ = 0;
  done_ = false;
  // Forgetting the shown pictures makes a restart set them again, even if something else changed
  // them meanwhile.
  shownPictures_.clear();
  apply(desc_, target, 0, &shownPictures_);
}

double Timeline::duration() const { return loop_ ? -1.0 : desc_.duration / kFramesPerSecond; }

// Returns the part of dt that was not used: with 0.2 s left, a step of 0.5 returns 0.3. A loop
// uses up all of it.
double Timeline::step(double dt) {
  if (done_) return dt;
  if (dt < 0) dt = 0;
  elapsed_ += dt;
  const double length = desc_.duration / kFramesPerSecond;
  if (!loop_) {
    if (elapsed_ + kEpsilonSeconds >= length) {
      double leftover = elapsed_ - length;
      elapsed_ = length;
      frame_ = desc_.duration;
      done_ = true;
      apply(desc_, target_, frame_, &shownPictures_);
      return leftover > 0 ? leftover : 0;
    }
    frame_ = elapsed_ * kFramesPerSecond;
  } else if (length <= 0) {
    frame_ = 0;
  } else {
    // Whole loops are taken off the clock so that it never grows large.
    double loops = std::floor((elapsed_ + kEpsilonSeconds) / length);
    // With a length of 1 s, 2.5 becomes 0.5, which is frame 30. The tolerance can count a loop
    // just before it ends, leaving a tiny negative time that the next line sets to 0.
    elapsed_ -= loops * length;
    if (elapsed_ < 0) elapsed_ = 0;
    frame_ = elapsed_ * kFramesPerSecond;
  }
  apply(desc_, target_, frame_, &shownPictures_);
  return 0;
}

}  // namespace engine
