#include "LooksEconomy.h"

#include <algorithm>

namespace gen {

void drawLockBadge(Canvas& c, const std::string& way) {
  const float w = float(c.width()), h = float(c.height()), s = std::min(w, h);
  const Pt m{w * 0.5f, h * 0.5f};
  const Rgba ink = hex(0x4a2c3a);
  // Any other string, even an empty or misspelt one, gives the yellow lock with the coin.
  const bool video = way == "video";
  const Rgba body = video ? hex(0xff5a6e) : hex(0xffca28);
  // The shackle above, the body below, as a lock is drawn everywhere.
  c.fillOutlined(arc({m.x, m.y - s * 0.06f}, s * 0.22f, 180, 360, s * 0.07f), hex(0xcfd8dc), ink, s * 0.05f);
  // The legs carry on from the arc's two ends and stop 0.02 s below the middle, under the body's
  // top edge at 0.02 s above it.
  c.fill(capsule({m.x - s * 0.22f, m.y - s * 0.06f}, {m.x - s * 0.22f, m.y + s * 0.02f}, s * 0.07f), hex(0xcfd8dc));
  c.fill(capsule({m.x + s * 0.22f, m.y - s * 0.06f}, {m.x + s * 0.22f, m.y + s * 0.02f}, s * 0.07f), hex(0xcfd8dc));
  Shape box = roundRect(m.x - s * 0.4f, m.y - s * 0.02f, s * 0.8f, s * 0.46f, s * 0.1f);
  c.fillOutlined(box, body, ink, s * 0.05f);
  const Pt badge{m.x, m.y + s * 0.21f};
  if (video) {
    c.fill(polygon({{badge.x - s * 0.09f, badge.y - s * 0.13f},
                    {badge.x + s * 0.14f, badge.y},
                    {badge.x - s * 0.09f, badge.y + s * 0.13f}}),
           hex(0xffffff));
  } else {
    c.fillOutlined(circle(badge, s * 0.14f), hex(0xfff1a8), hex(0xb8860b), s * 0.03f);
    c.fill(star(badge, s * 0.08f, s * 0.035f, 5), hex(0xe0a100));
  }
}

void drawBarTrack(Canvas& c) {
  const float w = float(c.width()), h = float(c.height());
  const float rim = std::max(2.f, h * 0.14f);
  const Rgba ink = hex(0x4a2c3a);
  c.fill(roundRect(0, 0, w, h, h * 0.5f), ink);
  c.fillGradient(roundRect(rim, rim, w - 2 * rim, h - 2 * rim, (h - 2 * rim) * 0.5f), hex(0x8d6e63), hex(0xd7ccc8));
}

void drawBarFill(Canvas& c, Rgba color) {
  const float w = float(c.width()), h = float(c.height());
  c.fillGradient(roundRect(0, 0, w, h, h * 0.5f), tone(color, 0.35f), tone(color, -0.15f));
  c.fill(roundRect(h * 0.35f, h * 0.16f, w - h * 0.7f, h * 0.2f, h * 0.1f), withAlpha(hex(0xffffff), 150));
}

void drawPriceTag(Canvas& c, Rgba color) {
  const float w = float(c.width()), h = float(c.height());
  const float lw = std::max(2.f, h * 0.05f);
  const Rgba ink = hex(0x4a2c3a);
  // The pointed end on the left, with its hole and a loop of string.
  Shape tag = grow(polygon({{w * 0.22f, h * 0.12f},
                            {w * 0.94f, h * 0.12f},
                            {w * 0.94f, h * 0.88f},
                            {w * 0.22f, h * 0.88f},
                            {w * 0.05f, h * 0.5f}}),
                   lw);
  c.fillOutlined(tag, color, ink, lw);
  c.fill(roundRect(w * 0.3f, h * 0.2f, w * 0.58f, h * 0.14f, h * 0.07f), withAlpha(hex(0xffffff), 110));
  c.fillOutlined(circle({w * 0.17f, h * 0.5f}, h * 0.08f), hex(0xffffff), ink, lw * 0.8f);
}

}  // namespace gen
