// The running game with a screen of the tests' own: pictures and scene files
// written at run time into the test's private folder (found through a search
// path), a plain screen view in the main layer instead of the logo, and
// touch helpers in window pixels.
//
// Tray scene "kit/tray.csb" (design points; page p of `pages` at x = (p-1) x 680):
//   bg        sprite 680 x 180 at (340, 89.5)
//   tool      node; page p "tool<p>":
//     page 1: panzi 600 x 160 at (340, 90); yingzi tag 11 at (150, 40),
//             shua tag 11 60 x 120 at (150, 100); yingzi tag 12 at (260, 40),
//             bi tag 12 60 x 120 at (200, 100) (overlaps shua on x 170..180);
//             yingzi tag 13 at (400, 40), fen tag 13 60 x 120 at (400, 100);
//             noclick 80 x 80 at (540, 100)
//     page p > 1: yingzi tag 20+p at (340, 40), "tool_p<p>" tag 20+p at (340, 100)
//   next      80 x 80 at (620, 960)
//   baby, mom 80 x 80 at (80, 960), (180, 960)
//   tool3     node: fix1 tag 31 80 x 80 at (620, 400)
//   tooloff   80 x 80 at (40, 260); toolon, hidden, at the same place
// List scene "kit/list.csb":
//   bg        sprite 160 x 800 at (600, 512)
//   quyu      node 160 x 400 at (520, 300), anchor (0, 0)
#pragma once
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "GameFixture.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "framework/RuvoBaseView.h"
#include "framework/RuvoMainLayer.h"
#include "kit/RuvoDropView.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"

class KitScreen : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(KitScreen)
};

class KitFixture : public GameFixture {
protected:
  std::string kitDir;
  KitScreen* screen = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    prepare();
  }

  // A new launch at another window size, with the kit's files and screen.
  void relaunch(float width, float height) {
    launch(width, height);
    prepare();
  }

  void prepare() {
    kitDir = settingsDir + "/kitfiles";
    (void)std::system(("mkdir -p '" + kitDir + "/kit' '" + kitDir + "/common'").c_str());
    picture("kit/bg.png", 680, 180, {90, 60, 40, 255});
    picture("kit/plate.png", 600, 160, {200, 200, 200, 255});
    picture("kit/shadow.png", 60, 30, {0, 0, 0, 128});
    picture("kit/brush.png", 60, 120, {220, 40, 90, 255});
    picture("kit/pen.png", 60, 120, {40, 90, 220, 255});
    picture("kit/button.png", 80, 80, {250, 200, 20, 255});
    picture("kit/listbg.png", 160, 800, {240, 230, 250, 255});
    picture("kit/icon.png", 60, 60, {30, 160, 60, 255});
    picture("kit/bigicon.png", 100, 100, {160, 60, 30, 255});
    picture("kit/float.png", 40, 40, {255, 255, 255, 255});
    picture("common/page_c.png", 20, 20, {255, 255, 255, 255});
    picture("common/page_n.png", 20, 20, {128, 128, 128, 255});
    picture("common/streak.png", 8, 8, {255, 255, 255, 255});
    writeTrayScene(4);
    writeListScene();
    engine::Files::instance().addSearchPath(kitDir);
    engine::Files::instance().purge();

    // The bar's buttons would sit over the kit's own in the top corners.
    RuvoButtonLayer::getInstance()->setVisible(false);
    engine::Node* main = RuvoMainLayer::getInstance();
    main->removeAllChildren();
    screen = KitScreen::create();
    RuvoMainLayer::getInstance()->addUINode(screen);
    frames(1);
  }

  void picture(const std::string& name, int w, int h, engine::Color4B color) {
    engine::Image* image = engine::Image::create(w, h, color);
    ASSERT_NE(nullptr, image);
    ASSERT_TRUE(image->save(kitDir + "/" + name));
  }

  static nlohmann::json sprite(const std::string& name, const std::string& file, float x, float y, int tag = -1) {
    nlohmann::json n = {{"type", "sprite"}, {"name", name}, {"picture", file}, {"position", {x, y}}};
    if (tag != -1) n["tag"] = tag;
    return n;
  }
  static nlohmann::json node(const std::string& name, float x, float y, nlohmann::json children) {
    return {{"type", "node"}, {"name", name}, {"position", {x, y}}, {"children", std::move(children)}};
  }

  void writeScene(const std::string& name, nlohmann::json children) {
    nlohmann::json file = {
        {"format", "scene"},
        {"version", 1},
        {"design", {680, 1024}},
        {"root", {{"type", "node"}, {"name", name}, {"size", {680, 1024}}, {"anchor", {0, 0}}, {"children", children}}},
    };
    std::ofstream(kitDir + "/kit/" + name + ".csb") << file.dump(1);
  }

  void writeTrayScene(int pages) {
    nlohmann::json pageNodes = nlohmann::json::array();
    pageNodes.push_back(node("tool1", 0, 0,
                             {
                                 sprite("panzi", "kit/plate.png", 340, 90),
                                 sprite("yingzi", "kit/shadow.png", 150, 40, 11),
                                 sprite("shua", "kit/brush.png", 150, 100, 11),
                                 sprite("yingzi", "kit/shadow.png", 260, 40, 12),
                                 sprite("bi", "kit/pen.png", 200, 100, 12),
                                 sprite("yingzi", "kit/shadow.png", 400, 40, 13),
                                 sprite("fen", "kit/brush.png", 400, 100, 13),
                                 sprite("noclick", "kit/button.png", 540, 100),
                             }));
    for (int p = 2; p <= pages; ++p) {
      pageNodes.push_back(node("tool" + std::to_string(p), (p - 1) * 680.0f, 0,
                               {
                                   sprite("yingzi", "kit/shadow.png", 340, 40, 20 + p),
                                   sprite("tool_p" + std::to_string(p), "kit/pen.png", 340, 100, 20 + p),
                               }));
    }
    nlohmann::json off = sprite("tooloff", "kit/button.png", 40, 260);
    nlohmann::json on = off;
    on["name"] = "toolon";
    on["visible"] = false;
    writeScene("tray", {
                           sprite("bg", "kit/bg.png", 340, 89.5f),
                           node("tool", 0, 0, pageNodes),
                           sprite("next", "kit/button.png", 620, 960),
                           sprite("baby", "kit/button.png", 80, 960),
                           sprite("mom", "kit/button.png", 180, 960),
                           node("tool3", 0, 0, {sprite("fix1", "kit/button.png", 620, 400, 31)}),
                           off,
                           on,
                       });
  }

  void writeListScene() {
    nlohmann::json area = {{"type", "node"}, {"name", "quyu"}, {"position", {520, 300}}, {"size", {160, 400}}};
    writeScene("list", {sprite("bg", "kit/listbg.png", 600, 512), area});
  }

  // Views that claim every touch that reaches them, to see what falls
  // through (added below the kit's views) or what lies above.
  class Catcher : public RuvoBaseView {
  public:
    RUVO_CREATE_FUNC(Catcher)
    bool onTouchBegan(engine::Touch*) override {
      ++touches;
      return true;
    }
    int touches = 0;
  };

  // Floating copies on the effect layer, dragged or flying home.
  static int copies() {
    int n = 0;
    for (engine::Node* c : RuvoEffectLayer::getInstance()->children())
      n += c->tag() == RuvoDropView::kDropingTag || c->tag() == RuvoDropView::kFlyingTag ? 1 : 0;
    return n;
  }

  engine::Input& input() { return engine::Director::instance().input(); }
  void down(engine::Vec2 p) { input().touchDown(p); }
  void move(engine::Vec2 p) { input().touchMove(p); }
  void up(engine::Vec2 p) { input().touchUp(p); }
  // Moves in steps of at most 5 points, as a finger reports them.
  void slide(engine::Vec2 from, engine::Vec2 to) {
    float d = from.distance(to);
    int steps = d > 5 ? static_cast<int>(d / 5) + 1 : 1;
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
  }
};
