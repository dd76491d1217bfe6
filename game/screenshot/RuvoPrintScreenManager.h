// Keeps the player's screenshot: captures the screen without the button bar
// and the dialogs into one window-sized render texture, read back once into
// the picture the dialog shows and the file is made of; writes it to the
// file the host names, and asks the host to save or e-mail that file.
//
// One capture is written at most once, at the first press of "photo" or
// "email" on it: the file is encoded and written off the frame from the
// pixels read at the capture. Every press makes the host call of its
// own action 0.2 s later, or once the file is written if that takes longer
// (run on the running scene, so closing the dialog does not cancel it;
// however long a frame, the call never comes before the file). The host is
// asked to save or send only a file that was written: with no path from the
// host, or a path that cannot be written, nothing is asked, and the result
// listener (the dialog's "saved" or "not saved" picture) hears either way.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Ref.h"

namespace engine {
class FileWrite;
class Image;
class RenderTexture;
class Sprite;
}  // namespace engine

class RuvoPrintScreenManager {
public:
  enum class Action { Save, Email };

  static RuvoPrintScreenManager* getInstance();

  // Draws the background, main and effect layers into the capture texture
  // (made on first use, and anew when the window size changed) over its
  // previous content, reads it back, and returns a new window-sized sprite
  // showing that picture. The manager keeps it; the caller adds it to its
  // own tree. Null (logged) when nothing can be drawn.
  engine::Sprite* printScreen();
  void savePrintScreen();
  void sendEmailPrintScreen();
  // Writes the capture once and schedules the host call for `action`.
  void beginSavePrintScreen(Action action);
  // The delayed step: the host call of that press, when its capture's file
  // was written.
  void savePrintScreening(Action action, bool written);
  // Told, on the game's thread, whether each press's file was written (at
  // the time of its host call). One listener, set by `owner`; clearing
  // takes it away only from the owner that set it.
  void setResultListener(const void* owner, std::function<void(bool written)> listener) {
    resultOwner = owner;
    resultListener = std::move(listener);
  }
  void clearResultListener(const void* owner) {
    if (owner == resultOwner) setResultListener(nullptr, nullptr);
  }

  // The current capture's picture (straight alpha, the window's size) and
  // the sprite showing it; null before the first capture.
  const engine::Image* getScreenPicture() const { return screenPicture.get(); }
  engine::Sprite* getScreenSprite() const { return screenSprite.get(); }
  bool getFileWritten() const { return fileWritten; }
  // Where the current capture was written, "" when it was not (yet).
  const std::string& getWrittenPath() const { return writtenPath; }

  // Back to a fresh launch (tests and the headless runner).
  void resetForTests();

private:
  RuvoPrintScreenManager() = default;

  engine::Strong<engine::RenderTexture> screenTexture;
  engine::Strong<engine::Image> screenPicture;
  engine::Strong<engine::Sprite> screenSprite;
  // A press's step once its 0.2 s are over: waits for the write to end.
  void finishPress(Action action, std::shared_ptr<engine::FileWrite> write, std::string path);

  // The current capture was handed over for writing.
  bool fileWritten = false;
  // The current capture's file being written (null: none asked). Each press
  // holds the write of its own capture, so a new capture never changes what
  // an earlier press does.
  std::shared_ptr<engine::FileWrite> write;
  std::string pendingPath;
  std::string writtenPath;
  std::function<void(bool)> resultListener;
  const void* resultOwner = nullptr;
};
