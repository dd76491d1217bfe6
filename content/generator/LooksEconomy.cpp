/*
 * Paints one padlock back to front, with sizes taken from the shorter canvas side: shackle and
 * legs first, then the body over their lower ends, then the sign on the body's front.
 */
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

}  // namespace gen
