// The baby of the dress-up and show screens is built of pictures laid one
// over another as the scene places them. Drawn from the manifest's looks and
// stacked at the scene's positions, every item the baby can wear must sit
// on its body whole: a tail over its own tail, a top over its own vest,
// hair on its head, a crown on its hair, the dressed baby one piece.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Looks.h"
#include "Manifest.h"
#include "PackFixture.h"

namespace {

using json = content::Json;

const std::string kBaby = "5/1/xiaohai/";

// How many pixels of a piece are drawn (at least half opaque), and how
// many of those lie over what is drawn of another picture of its size.
std::pair<int, int> overlap(const gen::Canvas& piece, const gen::Canvas& under) {
  int drawn = 0, over = 0;
  for (int y = 0; y < piece.height(); ++y) {
    for (int x = 0; x < piece.width(); ++x) {
      if (piece.at(x, y).a < 128) continue;
      ++drawn;
      over += under.at(x, y).a >= 128;
    }
  }
  return {drawn, over};
}

class BabyFigure : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    manifest = new content::Manifest;
    ASSERT_TRUE(content::loadManifest(CONTENT_MANIFEST_DIR, manifest));
  }
  static void TearDownTestSuite() {
    delete manifest;
    manifest = nullptr;
  }

  static const json& baby(const char* scene) {
    const content::FileEntry* f = manifest->find(scene);
    static const json none;
    if (!f) return ADD_FAILURE() << "no " << scene, none;
    for (const json& c : f->scene["root"]["children"])
      if (c.value("name", "") == "xiaohai") return c;
    return ADD_FAILURE() << "no baby in " << scene, none;
  }

  // The baby's node as the dress-up screen lays it out: each slot's
  // position (the centre of its picture, y up) and its size.
  struct Slot {
    float x = 0, y = 0;
  };
  std::map<std::string, Slot> slots;
  int width = 0, height = 0;

  void SetUp() override {
    const json& node = baby("5.csb");
    ASSERT_TRUE(node.contains("size"));
    width = node["size"][0], height = node["size"][1];
    for (const json& c : node["children"]) slots[c["name"]] = {c["position"][0], c["position"][1]};
  }

  // A picture of the pack as the generator draws it, its look changed by
  // `edit` (a marker colour).
  gen::Canvas picture(const std::string& path, const json& edit = json::object()) {
    const content::FileEntry* f = manifest->find(path);
    if (!f) return ADD_FAILURE() << path << " is not in the manifest", gen::Canvas(1, 1);
    json look = f->look;
    look.update(edit);
    gen::Canvas c(f->width, f->height);
    std::string why;
    EXPECT_TRUE(gen::drawLook(look, f->number, content::hashName(f->path), c, &why)) << path << ": " << why;
    return c;
  }

  // The picture laid on the baby's canvas (y down) at its slot.
  void put(gen::Canvas& on, const std::string& slot, const gen::Canvas& pic) {
    ASSERT_TRUE(slots.count(slot)) << slot;
    const Slot& s = slots[slot];
    on.drawAffine(pic, 1, 0, 0, 1, s.x - pic.width() * 0.5f, height - s.y - pic.height() * 0.5f);
  }
  gen::Canvas alone(const std::string& slot, const gen::Canvas& pic) {
    gen::Canvas c(width, height);
    put(c, slot, pic);
    return c;
  }

  // The baby wearing item n of every list (0: its own hair, nothing else).
  gen::Canvas dressed(int n) {
    gen::Canvas c(width, height);
    const std::string& x = kBaby;
    if (n == 1 || n == 8) put(c, "toufa_hou", picture(x + "toufa_hou" + std::to_string(n) + ".png"));
    put(c, "weiba", picture(x + "weiba.png"));
    if (n > 0) put(c, "yuwei", picture(x + "yuwei" + std::to_string(n) + ".png"));
    put(c, "shenti", picture(x + "shenti.png"));
    if (n > 0) put(c, "dress", picture(x + "yifu" + std::to_string(n) + ".png"));
    put(c, "face", picture(x + "lian.png"));
    put(c, "toufa_qian", picture(x + "toufa_qian" + std::to_string(n) + ".png"));
    if (n > 0) put(c, "toushi", picture(x + "toushi" + std::to_string(n) + ".png"));
    return c;
  }

  static content::Manifest* manifest;
};
content::Manifest* BabyFigure::manifest = nullptr;

// The show screen shows the very baby the dress-up screen dresses.
TEST_F(BabyFigure, TheShowScreenLaysItOutAsTheDressUpScreenDoes) {
  const json &dress = baby("5.csb"), &show = baby("show.csb");
  EXPECT_EQ(dress["size"], show["size"]);
  EXPECT_EQ(dress["anchor"], show["anchor"]);
  ASSERT_EQ(dress["children"].size(), show["children"].size());
  for (std::size_t i = 0; i < dress["children"].size(); ++i) {
    const json &a = dress["children"][i], &b = show["children"][i];
    SCOPED_TRACE(a.value("name", "?"));
    EXPECT_EQ(a["name"], b["name"]);
    EXPECT_EQ(a["position"], b["position"]);
    EXPECT_EQ(a.value("picture", ""), b.value("picture", ""));
  }
}

// Its own tail and every tail it wears are one shape in one place: a worn
// tail hides the own tail whole.
TEST_F(BabyFigure, EveryTailCoversItsOwnTail) {
  gen::Canvas own = alone("weiba", picture(kBaby + "weiba.png"));
  int area = own.opaquePixelCount();
  ASSERT_GT(area, 2000);
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("tail " + std::to_string(n));
    gen::Canvas worn = alone("yuwei", picture(kBaby + "yuwei" + std::to_string(n) + ".png"));
    int showing = 0, beside = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        showing += own.at(x, y).a > worn.at(x, y).a + 8;
        beside += worn.at(x, y).a > own.at(x, y).a + 8;
      }
    }
    EXPECT_EQ(0, showing) << "pixels of the own tail show beside the worn one";
    EXPECT_EQ(0, beside) << "the worn tail reaches past the body's tail";
  }
}

// A top covers the vest the body wears when none is chosen (every pixel of
// it, outline included: no vest and no skin where the top should be), and
// lies on the body, nothing of it off beside the figure.
TEST_F(BabyFigure, EveryTopCoversTheVestAndLiesOnTheBody) {
  gen::Canvas tail = alone("weiba", picture(kBaby + "weiba.png"));
  gen::Canvas pink = alone("shenti", picture(kBaby + "shenti.png", {{"top", "#ff00ff"}}));
  gen::Canvas green = alone("shenti", picture(kBaby + "shenti.png", {{"top", "#00ff00"}}));
  std::vector<std::pair<int, int>> vest;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      gen::Rgba p = pink.at(x, y), q = green.at(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 12) vest.push_back({x, y});
    }
  }
  ASSERT_GT(vest.size(), 500u) << "the body wears a vest";
  // Clothes are a little bigger than what they cover (a sleeve round an
  // arm): "on the body" is within a few pixels of it.
  const int reach = 4;
  auto near = [&](int x, int y) {
    for (int v = std::max(0, y - reach); v <= std::min(height - 1, y + reach); ++v)
      for (int u = std::max(0, x - reach); u <= std::min(width - 1, x + reach); ++u)
        if (pink.at(u, v).a > 0 || tail.at(u, v).a > 0) return true;
    return false;
  };
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("top " + std::to_string(n));
    gen::Canvas top = alone("dress", picture(kBaby + "yifu" + std::to_string(n) + ".png"));
    int uncovered = 0;
    for (auto [x, y] : vest) uncovered += top.at(x, y).a < 250;
    EXPECT_EQ(0, uncovered) << "of " << vest.size() << " pixels of the vest";
    int drawn = 0, off = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (top.at(x, y).a < 128) continue;
        ++drawn;
        off += !near(x, y);
      }
    }
    EXPECT_GT(drawn, int(vest.size()));
    EXPECT_EQ(0, off) << "pixels of the top lie off the body";
  }
}

// Hair sits on the head: down the middle of the head there is no gap
// between the hair and the top of the head, and the eyes stay free. Hair
// behind the head (two items have any) is held by the head, not off it.
TEST_F(BabyFigure, EveryHairSitsOnTheHead) {
  gen::Canvas face = alone("face", picture(kBaby + "lian.png"));
  const content::FileEntry* lian = manifest->find(kBaby + "lian.png");
  ASSERT_TRUE(lian);
  gen::FaceLayout l = gen::faceLayout(lian->width, lian->height, true);
  float left = slots["face"].x - lian->width * 0.5f, top = height - slots["face"].y - lian->height * 0.5f;
  int cx = int(left + l.head.x), eyeY = int(top + l.leftEye.y);
  int headTop = 0;
  while (headTop < height && face.at(cx, headTop).a < 128) ++headTop;
  ASSERT_LT(headTop, height);
  for (int n = 0; n <= 8; ++n) {
    SCOPED_TRACE("front hair " + std::to_string(n));
    gen::Canvas hair = alone("toufa_qian", picture(kBaby + "toufa_qian" + std::to_string(n) + ".png"));
    int first = 0;
    while (first < headTop && hair.at(cx, first).a < 128) ++first;
    EXPECT_LT(first, headTop) << "the hair does not reach over the top of the head";
    int gap = 0;
    for (int y = first; y < headTop + 2; ++y) gap += hair.at(cx, y).a < 128;
    EXPECT_EQ(0, gap) << "rows of a gap between the hair and the top of the head";
    for (float ex : {l.leftEye.x, l.rightEye.x}) EXPECT_LT(int(hair.at(int(left + ex), eyeY).a), 64) << "over an eye";
  }
  for (int n : {1, 8}) {
    SCOPED_TRACE("back hair " + std::to_string(n));
    gen::Canvas hair = alone("toufa_hou", picture(kBaby + "toufa_hou" + std::to_string(n) + ".png"));
    auto [drawn, behind] = overlap(hair, face);
    EXPECT_GT(behind, drawn / 4) << "the hair hangs off the head";
    EXPECT_GT(drawn - behind, drawn / 5) << "hidden behind the head";
  }
}

// Dressed in item n of every list, the baby is one piece (no top or tail
// apart from the body, no crown above the head), and every crown rests on
// the head even under the figure's own hair, the least of them.
TEST_F(BabyFigure, DressedInAnyItemsTheBabyIsOnePiece) {
  for (int n = 0; n <= 7; ++n) {
    SCOPED_TRACE("items " + std::to_string(n));
    EXPECT_EQ(1, pieces(dressed(n)));
  }
  gen::Canvas head(width, height);
  put(head, "face", picture(kBaby + "lian.png"));
  put(head, "toufa_qian", picture(kBaby + "toufa_qian0.png"));
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("crown " + std::to_string(n));
    gen::Canvas crown = alone("toushi", picture(kBaby + "toushi" + std::to_string(n) + ".png"));
    auto [drawn, on] = overlap(crown, head);
    EXPECT_GT(on, drawn / 10) << "the crown sits above the head, not on it";
  }
}

}  // namespace
