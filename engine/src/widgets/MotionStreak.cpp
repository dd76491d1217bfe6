/*
 * Draws a fading ribbon behind a moving node. update() ages the recorded points, drops expired
 * ones and adds the current position once it is far enough from the last; draw() widens the points
 * into a strip of triangles. Points are held in the parent's space, ordered from oldest to newest,
 * so the trail stays behind when the node moves.
 */
#include "engine/MotionStreak.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Negative, infinite and NaN input becomes 0. A zero fade time or stroke width then switches
// drawing off, while a zero minimum segment records a point on every update.
float sane(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth, Color3B color,
                                   const std::string& textureFile) {
  MotionStreak* s = makeObject<MotionStreak>();
  if (!s) return nullptr;
  s->fade_ = sane(fadeSeconds);
  s->minSegment_ = sane(minSegment);
  s->stroke_ = sane(strokeWidth);
  s->setColor(color);
  if (!textureFile.empty()) s->texture_.reset(Texture::createFromFile(textureFile));
  return s;
}

bool MotionStreak::init() {
  setAnchor({0, 0});
  return true;
}

void MotionStreak::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void MotionStreak::update(float dt) {
  if (dt > 0) {
    for (auto& p : points_) p.age += dt;
    // Ageing comes before the new point is added, so that point starts at age 0 in full strength.
    points_.erase(std::remove_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age >= fade_; }),
                  points_.end());
  }
  if (fade_ <= 0) return;
  Vec2 head = position();
  if (points_.empty() || points_.back().position.distance(head) >= minSegment_) {
    // At the limit the oldest point goes, so the tail shortens and the head stays up to date.
    if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
    points_.push_back({head, 0});
  }
}

void MotionStreak::draw(Renderer& renderer, const Affine& world, const Tint& tint) {
  if (points_.empty() || stroke_ <= 0 || fade_ <= 0 || tint.opacity == 0) return;
  // Points live in the parent's space: undo this node's own transform.
  const Affine& local = localTransform();
  // A node scaled to zero has no inverse, so nothing is drawn for it.
  if (!local.invertible()) return;
  // world is parentWorld * local, so multiplying by the inverse of local leaves the parent's part.
  const Affine parentWorld = world * local.inverse();

  std::vector<Point> strip = points_;
  // Joins the ribbon to the node itself, which may have moved by less than minSegment_ since the
  // last recorded point.
  if (strip.back().position != position()) strip.push_back({position(), 0});
  if (strip.size() < 2) return;

  const float half = stroke_ * 0.5f;
  vertices_.clear();
  std::vector<Vertex> left(strip.size()), right(strip.size());
  for (std::size_t i = 0; i < strip.size(); ++i) {
    // Direction of the trail at this point: towards the next point, or from
    // the previous one at the head.
    Vec2 a = strip[i > 0 ? i - 1 : 0].position;
    Vec2 b = strip[i + 1 < strip.size() ? i + 1 : i].position;
    Vec2 dir = b - a;
    float len = dir.length();
    // The direction turned by 90 degrees at unit length: (3, 4) gives (-0.8, 0.6). Coinciding
    // points have no direction, and the fixed normal avoids dividing by zero.
    Vec2 normal = len > 0 ? Vec2(-dir.y / len, dir.x / len) : Vec2(0, 1);
    // With a fade time of 2 s, a point aged 0.5 s keeps 0.75, so a tint opacity of 200 becomes
    // 150.
    float fadeLeft = static_cast<float>(std::clamp(1.0 - strip[i].age / fade_, 0.0, 1.0));
    Color4B c(tint.color, static_cast<uint8_t>(std::lround(fadeLeft * tint.opacity)));
    // Runs from 0 at the tail to 1 at the head by point index, not by distance, so uneven spacing
    // stretches the texture.
    float v = static_cast<float>(strip.size() > 1 ? static_cast<double>(i) / (strip.size() - 1) : 0);
    left[i] = {parentWorld.apply(strip[i].position + normal * half), c, {0, v}};
    right[i] = {parentWorld.apply(strip[i].position - normal * half), c, {1, v}};
  }
  for (std::size_t i = 0; i + 1 < strip.size(); ++i) {
    // Each neighbouring pair of points gives two triangles sharing the edge from right[i] to
    // left[i + 1], so n points make 6 * (n - 1) vertices.
    vertices_.insert(vertices_.end(), {left[i], right[i], left[i + 1], left[i + 1], right[i], right[i + 1]});
  }
  renderer.drawTriangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()), BlendFunc::normal());
}

}  // namespace engine
