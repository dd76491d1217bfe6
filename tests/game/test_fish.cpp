// The fish of the title, the map, the play screen and the show screen never
// swim over a face, over the whole of their loop, on every window shape the
// game is tried in: a fish drawn over the faces keeps away from them, and
// where the screen lays the fish in with the figures they swim behind.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Script.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The node's box in window points.
Rect windowBox(const Node* n) {
  return n->worldTransform().applyToRect(Rect(0, 0, n->contentSize().width, n->contentSize().height));
}

// Which way a fish picture looks: -1 left, +1 right, 0 when no eye is
// found. A fish's eye is at its front: the mean column of its pupil's
// pixels (the one dark blue-grey of every fish picture) tells the side.
int pictureFacing(const Sprite& fish) {
  Strong<Image> picture(Image::createFromFile(fish.pictureFile()));
  if (!picture) return 0;
  double sum = 0;
  int n = 0;
  for (int y = 0; y < picture->height(); ++y) {
    for (int x = 0; x < picture->width(); ++x) {
      Color4B p = picture->pixel(x, y);
      if (p.a == 255 && p.r == 0x22 && p.g == 0x22 && p.b == 0x33) sum += x, ++n;
    }
  }
  if (n == 0) return 0;
  return sum / n < picture->width() * 0.5 ? -1 : 1;
}

class FishTest : public GameFixture {};

// Every fish, on every screen that shows fish, looks the way it swims over
// the whole of its loop: one that swims to and fro turns round each time.
TEST_F(FishTest, EveryFishFacesTheWayItSwims) {
  struct Screen {
    const char* name;
    CURRENTSCENE screen;
    std::vector<const char*> fish;
    double loop;  // seconds
  };
  const Screen screens[] = {
      {"title", SCENE_HOME, {"xiaoyu", "yu1", "yu2", "yu3"}, 10},
      {"map", SCENE_MAP, {"xiaoyu", "yu1", "yu2"}, 12},
      {"play", SCENE_PLAY, {"yu1", "yu2", "yu3"}, 10},
      {"show", SCENE_SHOW, {"xiaoyu", "yu1", "yu2", "yu3"}, 10},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    goTo(s.screen);
    std::vector<Sprite*> fish;
    std::vector<int> looks;
    for (const char* name : s.fish) {
      auto* f = dynamic_cast<Sprite*>(findNodeByPath(name));
      ASSERT_NE(nullptr, f) << name;
      fish.push_back(f);
      looks.push_back(pictureFacing(*f));
      ASSERT_NE(0, looks.back()) << name << ": no eye found in " << f->pictureFile();
    }
    // The way each fish looks as a step starts, against where the step
    // takes it: one that turns at the end of a stretch turns as it arrives.
    auto facing = [&](std::size_t k) {
      const Sprite* f = fish[k];
      return looks[k] * (f->worldTransform().a < 0 ? -1 : 1) * (f->flippedX() ? -1 : 1);
    };
    int checked = 0, wrong = 0, turns = 0;
    std::string first;
    std::vector<int> lastWay(fish.size(), 0);
    for (int i = 0; i < int(s.loop * 10); ++i) {
      std::vector<float> x;
      std::vector<int> looking;
      for (std::size_t k = 0; k < fish.size(); ++k) {
        x.push_back(worldPosition(fish[k]).x);
        looking.push_back(facing(k));
      }
      step(0.1);
      for (std::size_t k = 0; k < fish.size(); ++k) {
        const float dx = worldPosition(fish[k]).x - x[k];
        // Resting, or the loop's jump back to its start.
        if (std::fabs(dx) < 0.5f || std::fabs(dx) > 60) continue;
        const int way = dx > 0 ? 1 : -1;
        ++checked;
        if (lastWay[k] != 0 && lastWay[k] != way) ++turns;
        lastWay[k] = way;
        if (looking[k] != way) {
          if (first.empty())
            first = fish[k]->name() + " swims " + (way > 0 ? "right" : "left") + " facing the other way at " +
                    std::to_string(i / 10.0) + " s";
          ++wrong;
        }
      }
    }
    EXPECT_GT(checked, int(s.loop * 10)) << "the fish swim";
    EXPECT_EQ(0, wrong) << first;
    if (std::string(s.name) == "title") {
      EXPECT_GE(turns, 1) << "the little fish swims to and fro";
    }
  }
}

TEST_F(FishTest, FishSwimAwayFromFacesOnEveryWindowShape) {
  struct Screen {
    const char* name;
    CURRENTSCENE screen;
    std::vector<const char*> faces;
    std::vector<const char*> fish;
    double loop;         // seconds
    const char* figure;  // a figure the fish must swim behind, or null
  };
  const Screen screens[] = {
      {"title", SCENE_HOME, {"mama", "baobao"}, {"xiaoyu", "yu1", "yu2", "yu3"}, 10, nullptr},
      {"map", SCENE_MAP, {"spa_tu", "show_tu"}, {"xiaoyu"}, 4, nullptr},
      {"play", SCENE_PLAY, {"qinwen/daren/daren_tou"}, {"yu1", "yu2", "yu3"}, 10, "qinwen"},
      {"show", SCENE_SHOW, {"Mom/face", "xiaohai/face"}, {"xiaoyu", "yu1", "yu2", "yu3"}, 10, "Mom"},
  };
  struct Shape {
    float w, h;
  };
  for (Shape shape : {Shape{680, 1024}, Shape{540, 816}, Shape{540, 960}, Shape{1080, 1920}, Shape{768, 1024}}) {
    launch(shape.w, shape.h);
    for (const Screen& s : screens) {
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(shape.w)) + "x" + std::to_string(int(shape.h)));
      goTo(s.screen);
      std::vector<Node*> faces, fish;
      for (const char* path : s.faces) {
        Node* n = findNodeByPath(path);
        ASSERT_NE(nullptr, n) << path;
        faces.push_back(n);
      }
      for (const char* name : s.fish) {
        Node* n = findNodeByPath(name);
        ASSERT_NE(nullptr, n) << name;
        fish.push_back(n);
      }
      if (s.figure) {
        // Behind: drawn before every part of the figure.
        Node* figure = findNodeByPath(s.figure);
        ASSERT_NE(nullptr, figure);
        std::vector<const Node*> order;
        drawOrder(Director::instance().runningScene(), &order);
        const int firstPart = firstDrawn(figure);
        for (Node* f : fish) EXPECT_LT(indexIn(order, f), firstPart) << f->name() << " swims behind the figures";
      }
      // A fish drawn before a face passes behind it, unseen; one drawn after
      // it must keep away.
      std::vector<const Node*> order;
      drawOrder(Director::instance().runningScene(), &order);
      int overlaps = 0;
      std::string first;
      for (int i = 0; i < int(s.loop * 10); ++i) {
        for (Node* f : fish) {
          if (!f->visible() || f->opacity() == 0) continue;
          for (Node* face : faces) {
            if (indexIn(order, f) > indexIn(order, face) && windowBox(f).intersects(windowBox(face))) {
              if (first.empty()) first = f->name() + " over " + face->name() + " at " + std::to_string(i / 10.0) + " s";
              ++overlaps;
            }
          }
        }
        step(0.1);
      }
      EXPECT_EQ(0, overlaps) << first;
    }
  }
}

}  // namespace
