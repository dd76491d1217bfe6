// The grown-ups' gate in front of everything that leaves the game, and what
// the child made kept across launches.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/RenderTexture.h"
#include "framework/RuvoBgLayer.h"
#include "overlay/GrownUpGate.h"
#include "overlay/RuvoButtonLayer.h"
#include "screens/common/AfreshView.h"
#include "screenshot/PrintScreenView.h"
#include "state/RuvoData.h"
#include "state/RuvoLocalManager.h"

using namespace engine;

namespace {

class GateTest : public GameFixture {
protected:
  Node* homePart(const char* name) {
    Node* ui = RuvoMainLayer::getInstance()->getUINode();
    auto* view = dynamic_cast<RuvoBaseView*>(ui);
    return view ? view->part(name) : nullptr;
  }
  PrintScreenView* screenshotDialog() {
    for (Node* child : RuvoEffectLayer::getInstance()->children()) {
      if (auto* dialog = dynamic_cast<PrintScreenView*>(child)) return dialog;
    }
    return nullptr;
  }
};

struct GatedCall {
  const char* what;
  const char* method;  // the host call it guards
  CURRENTSCENE screen;
  // The bar's button of that name, or on the title its part of that name.
  const char* button;
};

class GatedCalls : public GateTest, public ::testing::WithParamInterface<GatedCall> {
protected:
  // Presses the button as a player would.
  void press(const GatedCall& c) {
    const std::string b = c.button;
    if (b == "more")
      RuvoButtonLayer::getInstance()->onMore();
    else if (b == "heart")
      RuvoButtonLayer::getInstance()->onCommon();
    else
      tapNode(homePart(c.button));
  }
};

// Each call that leaves the game: nothing until the right answer, nothing
// after a wrong one (the gate stays, with a new question) or a close, and
// exactly one call after a pass.
TEST_P(GatedCalls, TheHostIsCalledOnlyAfterTheRightAnswer) {
  const GatedCall& c = GetParam();
  goTo(c.screen);
  run(2.6);  // the title's buttons have grown in
  press(c);
  GrownUpGate* gate = GrownUpGate::current();
  ASSERT_NE(nullptr, gate) << c.what << " opened no gate";
  EXPECT_EQ(0, host->callCount(c.method));

  const std::vector<int> first = gate->question();
  ASSERT_TRUE(answerGate(false));
  EXPECT_EQ(gate, GrownUpGate::current()) << "a wrong answer leaves the gate open";
  EXPECT_EQ(0, host->callCount(c.method));
  EXPECT_EQ(static_cast<size_t>(GrownUpGate::kDigits), gate->question().size());

  tapNode(gate->closeButton());
  EXPECT_EQ(nullptr, GrownUpGate::current()) << "close takes the gate away";
  run(0.5);
  EXPECT_EQ(0, host->callCount(c.method));

  press(c);
  ASSERT_NE(nullptr, GrownUpGate::current());
  ASSERT_TRUE(answerGate(true));
  EXPECT_EQ(nullptr, GrownUpGate::current());
  run(0.5);
  EXPECT_EQ(1, host->callCount(c.method)) << c.what;
  (void)first;
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, GatedCalls,
                         ::testing::Values(GatedCall{"the bar's more button", "onMore", SCENE_MAP, "more"},
                                           GatedCall{"the bar's heart button", "onCommon", SCENE_MAP, "heart"},
                                           GatedCall{"the title's more games", "onMore", SCENE_HOME, "moregame"},
                                           GatedCall{"the title's heart", "onCommon", SCENE_HOME, "common"}),
                         [](const ::testing::TestParamInfo<GatedCall>& param) {
                           std::string n = param.param.what;
                           std::string out;
                           for (char ch : n) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return out;
                         });

TEST_F(GateTest, TheQuestionIsWrittenInTheContentsWordsAndTapsBelowItDoNothing) {
  goTo(SCENE_MAP);
  RuvoButtonLayer::getInstance()->onMore();
  GrownUpGate* gate = GrownUpGate::current();
  ASSERT_NE(nullptr, gate);
  ASSERT_EQ(10u, gate->words().size());
  EXPECT_EQ("seven", gate->words()[7]);
  auto* question = dynamic_cast<Label*>(gate->getUINode()->childByName("question"));
  ASSERT_NE(nullptr, question);
  std::string expected;
  for (int d : gate->question()) expected += (expected.empty() ? "" : ", ") + gate->words()[d];
  EXPECT_EQ(expected, question->text());
  // The bar's map button lies under the gate: it must not be pressed.
  tap(Vec2(5, 5));
  RuvoButtonLayer::getInstance()->onMore();  // a second ask while one is open is dropped
  run(1.0);
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_EQ(gate, GrownUpGate::current());
}

TEST_F(GateTest, SendingThePictureWaitsForTheGateSavingItDoesNot) {
  auto platform = openHeadlessOutput(680, 1024);
  ASSERT_TRUE(platform);
  host->setPictureFolder(settingsDir + "/pictures");
  goTo(SCENE_MAP);
  RuvoButtonLayer::getInstance()->onSave();
  PrintScreenView* dialog = screenshotDialog();
  ASSERT_NE(nullptr, dialog);
  tapNode(dialog->getUINode()->childByName("photo"));
  EXPECT_EQ(nullptr, GrownUpGate::current()) << "saving to the device is the child's";
  step(0.3);
  EXPECT_EQ(1, host->callCount("savePrintScreen"));
  tapNode(dialog->getUINode()->childByName("email"));
  ASSERT_NE(nullptr, GrownUpGate::current());
  step(0.3);
  EXPECT_EQ(0, host->callCount("sendEmailPrintScreen"));
  ASSERT_TRUE(answerGate());
  step(0.3);
  EXPECT_EQ(1, host->callCount("sendEmailPrintScreen"));
}

// ---------------------------------------------------------------- kept looks

class KeptLookTest : public GameFixture {
protected:
  static constexpr int kW = 340, kH = 512;
  std::unique_ptr<Platform> platform;

  void SetUp() override {
    GameFixture::SetUp();
    relaunch();
  }
  void TearDown() override {
    platform.reset();
    GameFixture::TearDown();
  }
  // A new launch on the same data folder, drawing into a small headless
  // output that is open before the game starts (as the window is).
  void relaunch() {
    platform.reset();
    RuvoMain::resetForTests();
    platform = openHeadlessOutput(kW, kH);
    ASSERT_TRUE(platform);
    launch(kW, kH);
    step(0.5);
  }
  Image* frame() {
    platform->step(kFrame);
    return platform->captureOutput();
  }
  // The figures of the show screen, drawn with the effects of the screen
  // (stars, fish, balloons) taken away so only what the child made differs.
  Image* showFigures() {
    goTo(SCENE_SHOW);
    step(1.0);
    RuvoEffectLayer::getInstance()->removeAllChildren();
    Node* ui = RuvoMainLayer::getInstance()->getUINode();
    auto* view = dynamic_cast<RuvoBaseView*>(ui);
    if (!view || !view->getUINode()) return nullptr;
    Node* figures = view->getUINode();
    for (Node* child : view->children()) {
      if (child != figures) child->setVisible(false);  // balloons, fish
    }
    for (Node* child : figures->children()) {
      if (child->name() != "Mom" && child->name() != "xiaohai") child->setVisible(false);
    }
    for (Node* layer :
         {static_cast<Node*>(RuvoBgLayer::getInstance()), static_cast<Node*>(RuvoButtonLayer::getInstance())}) {
      layer->setVisible(false);
    }
    for (Node* n : figures->children()) n->stopAllActions();
    return frame();
  }
  static long differingPixels(const Image* a, const Image* b) {
    long off = 0;
    for (int y = 0; y < a->height(); ++y) {
      for (int x = 0; x < a->width(); ++x) {
        Color4B p = a->pixel(x, y), q = b->pixel(x, y);
        off += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 12;
      }
    }
    return off;
  }
  std::string file(const char* name) const { return settingsDir + "/" + name; }
};

// Colours, clothes, the painted face and the necklace chosen in one launch
// are what the show screen shows after the next.
TEST_F(KeptLookTest, ARelaunchShowsTheSameLookOnTheShowScreen) {
  Strong<Image> fresh(showFigures());
  ASSERT_TRUE(fresh);

  // A look that differs everywhere from the launch defaults, and a face
  // painted over in blue on the makeup screen.
  RuvoData* data = RuvoData::getInstance();
  data->setLianYiQun(3);
  data->setTouFa(2);
  data->setTouShi(2);
  data->setErHuan(1);
  data->setBabyDress(2);
  goTo(SCENE_MAKEUP);
  step(0.5);
  auto* makeup = dynamic_cast<RuvoBaseView*>(RuvoMainLayer::getInstance()->getUINode());
  ASSERT_NE(nullptr, makeup);
  Node* face = makeup->part("face");
  ASSERT_NE(nullptr, face);
  face->setColor(Color3B(80, 80, 255));
  Strong<Image> before(showFigures());  // leaving makeup takes the face
  ASSERT_TRUE(before);
  ASSERT_NE(nullptr, data->getSaveFace());
  EXPECT_GT(differingPixels(fresh.get(), before.get()), 1000) << "the chosen look shows";
  EXPECT_TRUE(isRegularFile(file(RuvoLocalManager::kFaceFile)));

  relaunch();
  EXPECT_EQ(3, RuvoData::getInstance()->getLianYiQun());
  EXPECT_EQ(2, RuvoData::getInstance()->getTouFa());
  ASSERT_NE(nullptr, RuvoData::getInstance()->getSaveFace()) << "the painted face is read back";
  Strong<Image> after(showFigures());
  ASSERT_TRUE(after);
  if (const char* dir = std::getenv("GATE_SHOTS")) {
    fresh->save(std::string(dir) + "/look-fresh.png");
    before->save(std::string(dir) + "/look-before.png");
    after->save(std::string(dir) + "/look-after.png");
  }
  EXPECT_LT(differingPixels(before.get(), after.get()), 40) << "the same figures after the relaunch";
}

// A kept picture that cannot be used is refused with one line; the game
// starts without it and nothing else is lost.
TEST_F(KeptLookTest, ADamagedOrMisfittingSnapshotIsRefusedWithOneLine) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> spoil;
    const char* said;
  };
  const Case cases[] = {
      {"damaged", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "\x89PNG\r\n\x1a\nnot really"; },
       "is damaged"},
      {"another window's",
       [](const std::string& p) {
         Strong<Image> other(Image::create(100, 80, Color4B(255, 0, 0, 255)));
         ASSERT_TRUE(other->save(p));
       },
       "not the window's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    goTo(SCENE_MAKEUP);
    step(0.3);
    RuvoData::getInstance()->setCoinNum(7);
    RuvoLocalManager::getInstance()->onWriteLocal();
    goTo(SCENE_MAP);  // keeps the face
    ASSERT_TRUE(isRegularFile(file(RuvoLocalManager::kFaceFile)));
    c.spoil(file(RuvoLocalManager::kFaceFile));
    LogCapture log;
    relaunch();
    int said = 0;
    for (std::string::size_type at = log.text().find("SAVE:"); at != std::string::npos;
         at = log.text().find("SAVE:", at + 1)) {
      ++said;
    }
    EXPECT_EQ(1, said) << log.text();
    EXPECT_TRUE(log.contains(c.said)) << log.text();
    EXPECT_EQ(nullptr, RuvoData::getInstance()->getSaveFace());
    EXPECT_EQ(7, RuvoData::getInstance()->getCoinNum());
  }
}

// Start afresh from the settings column, behind the gate: a new look keeps
// coins and progress; clearing all forgets them too.
TEST_F(KeptLookTest, StartingAfreshForgetsTheLookAndOnRequestTheRest) {
  for (bool everything : {false, true}) {
    SCOPED_TRACE(everything ? "all" : "looks");
    RuvoData* data = RuvoData::getInstance();
    data->setCoinNum(12);
    data->setMapMask(true);
    data->setTouFa(2);
    goTo(SCENE_MAKEUP);
    step(0.3);
    goTo(SCENE_MAP);
    ASSERT_TRUE(isRegularFile(file(RuvoLocalManager::kFaceFile)));

    RuvoButtonLayer::getInstance()->onAfresh();
    ASSERT_TRUE(answerGate());
    AfreshView* dialog = nullptr;
    for (Node* child : RuvoEffectLayer::getInstance()->children()) {
      if (auto* d = dynamic_cast<AfreshView*>(child)) dialog = d;
    }
    ASSERT_NE(nullptr, dialog) << "the gate opened the afresh dialog";
    tapNode(dialog->getUINode()->childByName(everything ? "all" : "looks"));
    step(1.2);
    EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene()) << "the same screen, built again";

    relaunch();
    data = RuvoData::getInstance();
    EXPECT_EQ(1, data->getTouFa());
    EXPECT_EQ(nullptr, data->getSaveFace());
    EXPECT_FALSE(isRegularFile(file(RuvoLocalManager::kFaceFile)));
    EXPECT_EQ(everything ? 0 : 12, data->getCoinNum());
    EXPECT_EQ(!everything, data->getMapMask());
  }
}

}  // namespace
