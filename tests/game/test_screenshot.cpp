// The screenshot dialog and its hand-over to the host: one file per capture,
// one host call per press (of that press's own action), only for a file
// that was written, never before it, however long a frame; the dialog shows
// whether the picture was saved; the banner back only if it was showing;
// buttons that keep their shape on any window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "engine/Image.h"
#include "engine/Platform.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "framework/RuvoScreenManager.h"
#include "framework/RuvoUiLayer.h"
#include "host/RuvoSDKManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "screenshot/PrintScreenView.h"
#include "screenshot/RuvoPrintScreenManager.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class ScreenshotTest : public GameFixture {
protected:
  std::unique_ptr<Platform> platform;
  std::string pictures;

  // A small window keeps the drawn frames cheap.
  void SetUp() override { start(340, 512); }
  void start(int w, int h) {
    launch(static_cast<float>(w), static_cast<float>(h));
    platform.reset();
    platform = openHeadlessOutput(w, h);
    ASSERT_TRUE(platform) << "headless output must open";
    pictures = settingsDir + "/pictures";
    host->setPictureFolder(pictures);
    step(0.5);
    goTo(SCENE_MAP);
  }
  void TearDown() override {
    platform.reset();
    GameFixture::TearDown();
  }

  // The bar's save button, as a player presses it.
  PrintScreenView* open() {
    RuvoButtonLayer::getInstance()->onSave();
    for (Node* child : RuvoEffectLayer::getInstance()->children()) {
      if (auto* dialog = dynamic_cast<PrintScreenView*>(child)) return dialog;
    }
    ADD_FAILURE() << "the save button opened no dialog";
    return nullptr;
  }
  void press(PrintScreenView* dialog, const char* button) {
    Node* b = dialog->getUINode()->childByName(button);
    ASSERT_NE(nullptr, b) << button;
    Size s = b->contentSize();
    tap(b->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f)));
    frames(1);
  }
  std::string picture(int n) const { return pictures + "/screenshot-" + std::to_string(n) + ".png"; }
};

TEST_F(ScreenshotTest, OneFilePerCaptureAndOneHostCallPerPressOfItsOwnAction) {
  PrintScreenView* dialog = open();
  ASSERT_NE(nullptr, dialog);
  press(dialog, "photo");
  press(dialog, "photo");
  step(0.3);
  EXPECT_EQ(1, host->callCount("getSDPictures")) << "the file is asked for and written once";
  EXPECT_TRUE(fileExists(picture(1)));
  EXPECT_EQ(2, host->callCount("savePrintScreen")) << "every press is handed over";

  // Photo, then e-mail before the first call went out: each press makes its
  // own call.
  press(dialog, "photo");
  press(dialog, "email");
  ASSERT_TRUE(answerGate());
  step(0.3);
  EXPECT_EQ(3, host->callCount("savePrintScreen"));
  EXPECT_EQ(1, host->callCount("sendEmailPrintScreen"));
  EXPECT_EQ(1, host->callCount("getSDPictures"));

  // Photo, then close at once: the call still goes out.
  Strong<PrintScreenView> closing(dialog);  // to look at it once it has gone
  press(dialog, "photo");
  press(dialog, "close");
  EXPECT_EQ(nullptr, closing->parent());
  closing.reset();
  step(0.3);
  EXPECT_EQ(4, host->callCount("savePrintScreen"));

  // A new opening is a new capture, written again to the host's new path.
  PrintScreenView* again = open();
  ASSERT_NE(nullptr, again);
  press(again, "email");
  ASSERT_TRUE(answerGate());
  step(0.3);
  EXPECT_EQ(2, host->callCount("getSDPictures"));
  EXPECT_TRUE(fileExists(picture(2)));
  EXPECT_EQ(2, host->callCount("sendEmailPrintScreen"));
  Image* written = Image::createFromFile(picture(2));
  ASSERT_NE(nullptr, written);
  EXPECT_EQ(340, written->width()) << "the picture has the window's size";
  EXPECT_EQ(512, written->height());
}

// A frame longer than the press's 0.2 s (the engine takes at most 0.25 s a
// frame) ends the wait before the frame that reads the picture is drawn:
// the host call still comes, after the file. The dialog then shows "saved";
// a file that cannot be written (a file where the folder should be) shows
// "not saved" and asks the host nothing.
TEST_F(ScreenshotTest, APressAfterALongFrameStillFollowsTheWriteAndTheDialogSaysHowItWent) {
  auto result = [](PrintScreenView* dialog) -> std::string {
    Node* mark = dialog->getUINode()->childByName("result");
    auto* sprite = dynamic_cast<Sprite*>(mark);
    return sprite && sprite->texture() ? sprite->texture()->path() : "";
  };
  PrintScreenView* dialog = open();
  ASSERT_NE(nullptr, dialog);
  Node* photo = dialog->getUINode()->childByName("photo");
  ASSERT_NE(nullptr, photo);
  const Size s = photo->contentSize();
  tap(photo->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f)));
  Director::instance().frame(0.25);
  step(0.1);
  EXPECT_TRUE(fileExists(picture(1)));
  EXPECT_EQ(1, host->callCount("savePrintScreen")) << "the press is not lost";
  EXPECT_EQ(pictures + "/screenshot-1.png", RuvoPrintScreenManager::getInstance()->getWrittenPath());
  EXPECT_NE(std::string::npos, result(dialog).find("printscreen/saved.png")) << result(dialog);

  dialog->removeFromParent();
  // The picture folder is a file: nothing can be written into it.
  std::string blocked = settingsDir + "/blocked";
  FILE* f = std::fopen(blocked.c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  host->setPictureFolder(blocked);
  PrintScreenView* again = open();
  ASSERT_NE(nullptr, again);
  press(again, "photo");
  step(0.3);
  EXPECT_EQ(1, host->callCount("savePrintScreen")) << "nothing to save";
  EXPECT_NE(std::string::npos, result(again).find("printscreen/not_saved.png")) << result(again);
}

TEST_F(ScreenshotTest, WithoutAPathNothingIsWrittenAndTheHostIsNotAskedToSaveIt) {
  host->setPictureFolder("");  // the host answers "" for the path
  PrintScreenView* dialog = open();
  ASSERT_NE(nullptr, dialog);
  press(dialog, "photo");
  press(dialog, "email");
  ASSERT_TRUE(answerGate());
  step(0.3);
  EXPECT_EQ(1, host->callCount("getSDPictures")) << "asked once for this capture";
  EXPECT_EQ(0, host->callCount("savePrintScreen"));
  EXPECT_EQ(0, host->callCount("sendEmailPrintScreen"));
  EXPECT_TRUE(RuvoPrintScreenManager::getInstance()->getWrittenPath().empty());
}

TEST_F(ScreenshotTest, TheBannerComesBackOnlyIfItWasShowing) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "banner showing" : "banner hidden");
    if (shown)
      RuvoSDKManager::showBanner();
    else
      RuvoSDKManager::hideBanner();
    const int showsBefore = host->callCount("showAdmobJNI");
    PrintScreenView* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(RuvoData::getInstance()->getBannerVisible()) << "hidden while the dialog is open";
    // A touch outside the buttons is swallowed and does nothing.
    tap(Vec2(5, 300));
    frames(1);
    EXPECT_NE(nullptr, dialog->parent());
    press(dialog, "close");
    EXPECT_EQ(shown, RuvoData::getInstance()->getBannerVisible());
    EXPECT_EQ(showsBefore + (shown ? 1 : 0), host->callCount("showAdmobJNI"));
  }
}

TEST_F(ScreenshotTest, ButtonsKeepTheirShapeAndTheCaptureFollowsTheWindowSize) {
  const struct { int w, h; } windows[] = {{400, 300}, {300, 600}, {340, 512}};
  for (const auto& win : windows) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    start(win.w, win.h);
    PrintScreenView* dialog = open();
    ASSERT_NE(nullptr, dialog);
    const float sx = win.w / 680.0f, sy = win.h / 1024.0f;
    for (const char* name : {"photo", "email", "close"}) {
      Node* b = dialog->getUINode()->childByName(name);
      // On screen the button is as wide as it is high, times the smaller factor.
      EXPECT_NEAR(b->scaleX() * sx, b->scaleY() * sy, 1e-4) << name;
    }
    const Image* shot = RuvoPrintScreenManager::getInstance()->getScreenPicture();
    ASSERT_NE(nullptr, shot);
    EXPECT_EQ(win.w, shot->width());
    EXPECT_EQ(win.h, shot->height());
  }
}

// The picture is the frame the player saw, the bar and the dialogs left
// out, pixel for pixel; the dialog shows it and the file holds it.
TEST_F(ScreenshotTest, ThePictureIsTheFrameWithoutTheBarAndTheFileHoldsItPixelForPixel) {
  step(1.0);  // the map settled
  // The frame as the window shows it with the bar's and the dialogs' layers
  // hidden (no time passes).
  RuvoButtonLayer::getInstance()->setVisible(false);
  RuvoUiLayer::getInstance()->setVisible(false);
  Director::instance().frame(0);
  Strong<Image> frame(platform->captureOutput());
  RuvoButtonLayer::getInstance()->setVisible(true);
  RuvoUiLayer::getInstance()->setVisible(true);
  ASSERT_TRUE(frame);

  PrintScreenView* dialog = open();
  ASSERT_NE(nullptr, dialog);
  RuvoPrintScreenManager* shots = RuvoPrintScreenManager::getInstance();
  const Image* picture = shots->getScreenPicture();
  ASSERT_NE(nullptr, picture);
  auto differing = [](const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1L;
    long n = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    }
    return n;
  };
  EXPECT_EQ(0, differing(*frame, *picture)) << "pixels unlike the frame's";
  Sprite* shown = shots->getScreenSprite();
  ASSERT_NE(nullptr, shown);
  EXPECT_EQ(dialog->getUINode()->childByName("png"), shown->parent()) << "the dialog shows the picture";
  ASSERT_NE(nullptr, shown->texture());
  EXPECT_EQ(picture, shown->texture()->image());

  press(dialog, "photo");
  step(0.3);
  Strong<Image> written(Image::createFromFile(this->picture(1)));
  ASSERT_TRUE(written);
  EXPECT_EQ(0, differing(*picture, *written)) << "the file's pixels unlike the picture's";
}

}  // namespace
