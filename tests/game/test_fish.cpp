// The fish of the title, the map, the play screen and the show screen never
// swim over a face, over the whole of their loop, on every window shape the
// game is tried in: a fish drawn over the faces keeps away from them, and
// where the screen lays the fish in with the figures they swim behind.
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Script.h"
#include "engine/Director.h"
#include "engine/Node.h"

using namespace engine;

namespace {

// The node's box in window points.
Rect windowBox(const Node* n) {
  return n->worldTransform().applyToRect(Rect(0, 0, n->contentSize().width, n->contentSize().height));
}

// Every node under `n` in the order they are drawn: children below zero
// first, then the node, then the rest.
void drawOrder(const Node* n, std::vector<const Node*>* out) {
  std::size_t i = 0;
  const auto& kids = n->children();
  for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) drawOrder(kids[i], out);
  out->push_back(n);
  for (; i < kids.size(); ++i) drawOrder(kids[i], out);
}

int indexIn(const std::vector<const Node*>& order, const Node* n) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == n) return int(i);
  }
  return -1;
}

class FishTest : public GameFixture {};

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
        std::vector<const Node*> order, parts;
        drawOrder(Director::instance().runningScene(), &order);
        drawOrder(figure, &parts);
        int firstPart = int(order.size());
        for (const Node* part : parts) firstPart = std::min(firstPart, indexIn(order, part));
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
