// The widgets demo: a scene file with a looping timeline, a particle effect, a
// bitmap-font label, a progress bar, a motion streak and a scrolled table
// view, rendered headless and written as a picture.
//
//   widgets_demo [OUT.png] [FRAMES]     (defaults: widgets_demo.png, 80)
//
// The scene file, the particle definition and the font description are text
// files beside this source; the pictures are drawn here into a scratch
// folder, so nothing binary is kept in the repository.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/MotionStreak.h"
#include "engine/ParticleSystem.h"
#include "engine/Platform.h"
#include "engine/SceneFile.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/Texture.h"
#include "engine/Timeline.h"

using namespace engine;

namespace {

// ---- pictures drawn in code ----

float coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.0f, 1.0f); }

// Paints `c` over the image where the shape covers it; `dist` gives the
// signed distance (negative inside) at a pixel centre, y counted from the top.
void paint(Image* img, Color4B c, const std::function<float(float, float)>& dist) {
  for (int y = 0; y < img->height(); ++y) {
    for (int x = 0; x < img->width(); ++x) {
      float a = coverage(dist(x + 0.5f, y + 0.5f)) * c.a / 255.0f;
      if (a <= 0) continue;
      Color4B d = img->pixel(x, y);
      float da = d.a / 255.0f;
      float oa = a + da * (1 - a);
      auto mix = [&](uint8_t s, uint8_t t) {
        return static_cast<uint8_t>(std::lround((s * a + t * da * (1 - a)) / std::max(oa, 1e-6f)));
      };
      img->setPixel(x, y,
                    Color4B(mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<uint8_t>(std::lround(oa * 255))));
    }
  }
}

std::function<float(float, float)> circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// An approximation that is exact on the outline. Scaling by the smaller radius understates
// distances along the longer axis: with radii 420 and 120, one pixel outwards in x counts as about
// 0.29, so that edge fades over more pixels. Both radii must be non-zero.
std::function<float(float, float)> ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
  };
}
// Measures the distance to a box shrunk by r on each side, then subtracts r to grow it back with
// round corners. r must not exceed half the shorter side. A 400 x 28 box with r = 14 shrinks to
// half sizes 186 and 0, which makes a capsule.
std::function<float(float, float)> roundRect(float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  return [=](float x, float y) {
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
  };
}
// A five-pointed star: inside when the polar radius is below the star's edge.
std::function<float(float, float)> star(float cx, float cy, float outer, float inner) {
  return [=](float x, float y) {
    float dx = x - cx, dy = y - cy;
    // y grows downward, so straight up is -pi/2; the added quarter turn brings it to 0, where t is
    // 1 and a point of the star lies.
    float ang = std::atan2(dy, dx) + static_cast<float>(M_PI) / 2;
    float sector = static_cast<float>(2 * M_PI / 5);
    // The ten extra sectors keep the argument of fmod positive, as atan2 can return negative
    // angles.
    float t = std::fabs(std::fmod(ang + 10 * sector, sector) / sector * 2 - 1);  // 1 at a point, 0 between
    // Squaring t narrows the points: with radii 28 and 12, t = 0.5 gives 12 + 16 * 0.25 = 16
    // rather than 20.
    float edge = inner + (outer - inner) * t * t;
    return std::hypot(dx, dy) - edge;
  };
}

bool save(Image* img, const std::string& path) {
  if (!img || !img->save(path)) {
    std::fprintf(stderr, "widgets_demo: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool drawPictures(const std::string& dir) {
  bool ok = true;
  // Background: a sky gradient with a pond for the fish.
  Image* bj = Image::create(680, 1024);
  for (int y = 0; y < 1024; ++y) {
    float t = y / 1023.0f;
    Color4B c(static_cast<uint8_t>(170 + 85 * t), static_cast<uint8_t>(215 + 10 * t),
              static_cast<uint8_t>(255 - 25 * t), 255);
    for (int x = 0; x < 680; ++x) bj->setPixel(x, y, c);
  }
  paint(bj, Color4B(120, 190, 240, 255), roundRect(40, 1024 - 800, 380, 1024 - 500, 40));
  paint(bj, Color4B(90, 170, 60, 255), ellipse(340, 1024 - 40, 420, 120));
  ok &= save(bj, dir + "/bj.png");

  for (int k = 0; k < 2; ++k) {
    Image* fish = Image::create(120, 70);
    Color4B body = k == 0 ? Color4B(255, 140, 40, 255) : Color4B(250, 90, 150, 255);
    paint(fish, body, [](float x, float y) {
      // The tail: a triangle pointing right, its base at the left edge.
      return std::max(std::max(4 - x, x - 40), std::fabs(y - 35) - (40 - x) * 0.75f);
    });
    paint(fish, body, ellipse(72, 35, 44, 25));
    paint(fish, Color4B(255, 255, 255, 255), circle(95, 28, 8));
    paint(fish, Color4B(30, 30, 60, 255), circle(97, 28, 4));
    paint(fish, Color4B(255, 220, 120, 255), ellipse(70, 45, 14, 6));
    ok &= save(fish, dir + (k == 0 ? "/fish.png" : "/fish2.png"));
  }

  Image* bubble = Image::create(60, 60);
  paint(bubble, Color4B(230, 250, 255, 200), circle(30, 30, 27));
  paint(bubble, Color4B(150, 210, 250, 255), circle(30, 30, 22));
  paint(bubble, Color4B(255, 255, 255, 255), circle(21, 20, 6));
  ok &= save(bubble, dir + "/bubble.png");

  Image* big = Image::create(60, 60);
  paint(big, Color4B(255, 255, 255, 255), star(30, 31, 28, 12));
  ok &= save(big, dir + "/star_big.png");

  Image* dot = Image::create(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
      float a = std::clamp(1 - d, 0.0f, 1.0f);
      dot->setPixel(x, y, Color4B(255, 255, 255, static_cast<uint8_t>(std::lround(a * a * 255))));
    }
  }
  paint(dot, Color4B(255, 255, 255, 255), star(16, 16, 14, 5));
  ok &= save(dot, dir + "/star.png");

  Image* bar = Image::create(400, 28);
  for (int y = 0; y < 28; ++y) {
    paint(bar, Color4B(static_cast<uint8_t>(80 + y * 3), static_cast<uint8_t>(200 + y), 90, 255),
          [y](float, float py) { return std::fabs(py - (y + 0.5f)) - 0.5f; });
  }
  Image* barMask = Image::create(400, 28);
  paint(barMask, Color4B(255, 255, 255, 255), roundRect(0, 0, 400, 28, 14));
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 400; ++x) {
      Color4B c = bar->pixel(x, y);
      c.a = barMask->pixel(x, y).a;
      bar->setPixel(x, y, c);
    }
  }
  ok &= save(bar, dir + "/bar.png");
  Image* barBg = Image::create(420, 44);
  paint(barBg, Color4B(70, 40, 110, 255), roundRect(0, 0, 420, 44, 22));
  paint(barBg, Color4B(40, 20, 70, 255), roundRect(8, 8, 412, 36, 14));
  ok &= save(barBg, dir + "/bar_bg.png");

  Image* panel = Image::create(240, 580);
  paint(panel, Color4B(120, 70, 170, 255), roundRect(0, 0, 240, 580, 24));
  paint(panel, Color4B(250, 245, 255, 255), roundRect(10, 10, 230, 570, 16));
  ok &= save(panel, dir + "/panel.png");

  const Color4B iconColours[] = {{240, 90, 90, 255},  {250, 170, 60, 255}, {240, 220, 70, 255},
                                 {110, 200, 90, 255}, {80, 160, 240, 255}, {170, 110, 230, 255}};
  for (int i = 0; i < 6; ++i) {
    Image* icon = Image::create(80, 80);
    paint(icon, iconColours[i], circle(40, 40, 36));
    paint(icon, Color4B(255, 255, 255, 230), star(40, 42, 22, 10));
    ok &= save(icon, dir + "/icon" + std::to_string(i) + ".png");
  }

  // Seven-segment digits 0-9 (24 x 40 each) and a colon, white on clear: the
  // page of digits.fnt.
  Image* digits = Image::create(256, 40);
  const char* segments[] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
  for (int d = 0; d < 10; ++d) {
    float x0 = d * 24.0f;
    for (const char* s = segments[d]; *s; ++s) {
      float a0 = 0, b0 = 0, a1 = 0, b1 = 0;
      switch (*s) {
        // clang-format off
        case 'a': a0 = 5; b0 = 2; a1 = 19; b1 = 7; break;
        case 'b': a0 = 17; b0 = 4; a1 = 22; b1 = 20; break;
        case 'c': a0 = 17; b0 = 20; a1 = 22; b1 = 36; break;
        case 'd': a0 = 5; b0 = 33; a1 = 19; b1 = 38; break;
        case 'e': a0 = 2; b0 = 20; a1 = 7; b1 = 36; break;
        case 'f': a0 = 2; b0 = 4; a1 = 7; b1 = 20; break;
        case 'g': a0 = 5; b0 = 17.5f; a1 = 19; b1 = 22.5f; break;
          // clang-format on
      }
      paint(digits, Color4B(255, 255, 255, 255), roundRect(x0 + a0, b0, x0 + a1, b1, 2.5f));
    }
  }
  paint(digits, Color4B(255, 255, 255, 255), circle(246, 13, 3));
  paint(digits, Color4B(255, 255, 255, 255), circle(246, 29, 3));
  ok &= save(digits, dir + "/digits.png");
  ReleasePool::instance().drain();
  return ok;
}

// ---- the table's content ----

struct Shelf : TableViewDataSource, TableViewDelegate {
  static constexpr std::size_t kCount = 12;
  // Twelve rows of 110 make a list 1320 high, whatever the index asked for.
  Size cellSize(TableView*, std::size_t) override { return {200, 110}; }
  std::size_t cellCount(TableView*) override { return kCount; }
  TableViewCell* cellAt(TableView* table, std::size_t i) override {
    // The table asks just for indices it holds no cell for, so this serves other callers, who get
    // the cell on show instead of a duplicate.
    if (TableViewCell* live = table->cellAt(i)) return live;
    TableViewCell* cell = TableViewCell::create();
    Color4B tint = i % 2 ? Color4B(235, 225, 250, 255) : Color4B(220, 240, 250, 255);
    ColorLayer* back = ColorLayer::create(tint, Size(184, 100));
    // A 184 x 100 panel at (8, 5) is centred in the 200 x 110 cell, leaving a gap of 10 between
    // neighbouring panels.
    back->setPosition(8, 5);
    cell->addChild(back);
    Sprite* icon = Sprite::create("icon" + std::to_string(i % 6) + ".png");
    icon->setPosition(58, 55);
    cell->addChild(icon);
    Label* number = Label::create("digits.fnt", std::to_string(i + 1));
    number->setColor(Color3B(80, 50, 120));
    number->setPosition(145, 55);
    cell->addChild(number);
    return cell;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "widgets_demo.png";
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 80;

  // Build: pictures, output, the scene file fitted to the window.
  char scratch[] = "/tmp/widgets_demo_XXXXXX";
  if (!mkdtemp(scratch)) {
    std::perror("widgets_demo: mkdtemp");
    return 1;
  }
  const std::string dir = scratch;
  if (!drawPictures(dir)) return 1;
  Files::instance().setRoot(dir);
  Files::instance().addSearchPath(DEMO_SOURCE_DIR);

  PlatformConfig cfg;
  cfg.width = 540;
  cfg.height = 816;
  cfg.headless = true;
  auto platform = Platform::open(cfg);
  if (!platform) return 1;
  platform->renderer().setClearColor(Color4B(0, 0, 0, 255));

  Scene* scene = Scene::create();
  Director::instance().runScene(scene);
  Node* root = SceneFile::load("demo.csb");
  if (!root) return 1;
  const Size win = Director::instance().windowSize();
  const float s = std::min(win.width / 680, win.height / 1024);
  root->setScale(s);
  root->setPosition((win.width - 680 * s) / 2, (win.height - 1024 * s) / 2);
  scene->addChild(root);
  Timeline* timeline = SceneFile::loadTimeline("demo.csb", true);
  root->runAction(timeline);

  // A trail behind the fish.
  Node* pond = root->childByName("pond");
  Node* fish = pond ? pond->childByName("fish") : nullptr;
  MotionStreak* streak = MotionStreak::create(1.2f, 4, 14, Color3B(255, 255, 255));
  if (pond && fish && streak) {
    streak->setOpacity(220);
    streak->setPosition(fish->position());
    pond->addChild(streak, 0);
    streak->schedule("follow", [streak, fish](float) { streak->setPosition(fish->position()); });
  }

  // The table, in the scene file's "quyu" area, scrolled a little way down.
  Shelf shelf;
  Node* area = root->findDescendant("quyu");
  TableView* table = area ? TableView::create(&shelf, area->contentSize()) : nullptr;
  if (table) {
    table->setDelegate(&shelf);
    area->addChild(table);
    table->reload();
    table->setContentOffset(table->minContainerOffset() + Vec2(0, 170), 0.5f);
  }

  // Update and draw.
  platform->runFixed(frames);
  auto* stars = dynamic_cast<ParticleSystem*>(root->childByName("stars"));
  std::printf(
      "widgets_demo: %d frames, timeline at frame %.0f of %d, %zu particles, table offset %.0f, "
      "%d geometry calls in the last frame\n",
      frames, timeline ? timeline->currentFrame() : 0.0, timeline ? timeline->durationFrames() : 0,
      stars ? stars->particleCount() : std::size_t{0}, table ? table->contentOffset().y : 0.0f,
      platform->renderer().geometryCalls());
  bool saved = platform->saveScreenshot(out);
  if (saved) std::printf("widgets_demo: wrote %s\n", out.c_str());

  // Tear down.
  Director::instance().reset();
  ReleasePool::instance().drain();
  TextureCache::instance().clear();
  platform.reset();
  std::string cleanup = "rm -rf '" + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "widgets_demo: could not remove %s\n", dir.c_str());
  return saved ? 0 : 1;
}
