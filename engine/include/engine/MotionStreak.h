// A fading trail behind a moving point.
//
// The streak's position (in its parent's space) is the head of the trail.
// Every update(dt): points age by dt and those older than the fade time go;
// then the head is sampled and kept as a new point when it lies at least
// `minSegment` from the newest kept point (the first sample is always kept).
// The trail is drawn as one strip of triangles `strokeWidth` wide through the
// kept points and the current head, in the parent's space; a point of age a
// is drawn with alpha (1 - a / fade) × the node's opacity, in the streak's
// colour. The texture (optional) runs across the stroke (u) and along the
// trail (v). At most kMaxPoints are kept (the oldest go first).
#pragma once
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class MotionStreak : public Node {
public:
  static constexpr std::size_t kMaxPoints = 1024;

  // Negative or non-finite numbers count as 0 (a fade of 0 keeps no trail).
  // A missing texture file logs one line (the texture cache's) and the trail
  // is drawn in plain colour. Returns a not-yet-owned streak, or null.
  static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, Color3B color,
                              const std::string& textureFile = "");

  bool init() override;
  void onEnter() override;
  void update(float dt) override;

  // Forgets the trail (the next update starts a new one at the head).
  void reset() { points_.clear(); }

  struct Point {
    Vec2 position;  // parent space
    double age;     // seconds
  };
  const std::vector<Point>& points() const { return points_; }
  float fadeTime() const { return fade_; }
  float minSegment() const { return minSegment_; }
  float strokeWidth() const { return stroke_; }
  // Not owned by the caller; null = plain colour.
  Texture* texture() const { return texture_.get(); }

  void draw(Renderer& renderer, const Affine& world, const Tint& tint) override;

private:
  float fade_ = 0;
  float minSegment_ = 0;
  float stroke_ = 0;
  Strong<Texture> texture_;
  std::vector<Point> points_;
  std::vector<Vertex> vertices_;
};

}  // namespace engine
