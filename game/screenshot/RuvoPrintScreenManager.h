// Keeps the player's screenshot: captures the screen without the button bar
// and the dialogs into one window-sized render texture, writes it to the
// file the host names, and asks the host to save or e-mail that file.
//
// One capture is written at most once, at the first press of "photo" or
// "email" on it; every press makes the host call of its own action 0.2 s
// later (run on the running scene, so closing the dialog does not cancel
// it). The host is asked to save or send only a file that was written: with
// no path from the host, or a path that cannot be written, nothing is asked.
#pragma once
#include <memory>
#include <string>

#include "engine/Ref.h"

namespace engine {
class RenderTexture;
}

class RuvoPrintScreenManager {
public:
  enum class Action { Save, Email };

  static RuvoPrintScreenManager* getInstance();

  // Draws the background, main and effect layers into the capture texture
  // (made on first use, and anew when the window size changed) over its
  // previous content, and returns it. The manager keeps it; the caller adds
  // it to its own tree. Null (logged) when nothing can be drawn.
  engine::RenderTexture* printScreen();
  void savePrintScreen();
  void sendEmailPrintScreen();
  // Writes the capture once and schedules the host call for `action`.
  void beginSavePrintScreen(Action action);
  // The delayed step: the host call of that press, when its capture's file
  // was written.
  void savePrintScreening(Action action, bool written);

  engine::RenderTexture* getScreenTexture() const { return screenTexture.get(); }
  bool getFileWritten() const { return fileWritten; }
  // Where the current capture was written, "" when it was not (yet).
  const std::string& getWrittenPath() const { return writtenPath; }

  // Back to a fresh launch (tests and the headless runner).
  void resetForTests();

private:
  RuvoPrintScreenManager() = default;

  engine::Strong<engine::RenderTexture> screenTexture;
  // The current capture was handed over for writing.
  bool fileWritten = false;
  // Whether the current capture's file was written, known once the frame
  // after the first press was drawn. One flag per capture, shared with that
  // capture's pending steps, so a new capture never changes what an earlier
  // press does.
  std::shared_ptr<bool> fileOk = std::make_shared<bool>(false);
  std::string writtenPath;
};
