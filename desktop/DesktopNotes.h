// What the desktop tells a tester that a phone would show or do instead:
// a terminal line per screen change, and a short note in the window for a
// host call that would open something on a phone.
//
// Neither is part of the game's picture: the note is drawn into the window
// only, after the scene (Platform::setWindowOverlay), so the game's own
// screenshots and --shot never contain it, and headless runs make none.
#pragma once
#include <iosfwd>
#include <string>

#include "engine/Ref.h"
#include "engine/Texture.h"
#include "framework/ScreenChangeListener.h"

namespace engine {
class Renderer;
}

// The screen's name as the terminal line shows it ("map", "skin care"), or
// "screen N" for a number without a name.
std::string screenName(int screen);

// Writes "screen: <name>" to its stream at the start of every screen change.
class ScreenLine : public ScreenChangeListener {
public:
  explicit ScreenLine(std::ostream& out) : out_(out) {}
  void onScreenChangeBegan() override;

private:
  std::ostream& out_;
};

// A one-line note near the bottom of the window, marked as the desktop's,
// shown for kSeconds of game time after show().
class DesktopToast {
public:
  static constexpr double kSeconds = 1.0;

  DesktopToast();
  ~DesktopToast();
  DesktopToast(const DesktopToast&) = delete;
  DesktopToast& operator=(const DesktopToast&) = delete;

  // Shows text from now on (replacing a note still shown).
  void show(const std::string& text);
  // True while the note is due to be drawn.
  bool showing() const;
  const std::string& text() const { return text_; }
  // Draws the note, if due, over whatever the window shows (canvas
  // coordinates).
  void draw(engine::Renderer& renderer);

private:
  void makePicture(float canvasWidth);

  std::string text_;
  double shownAt_ = -1;
  engine::Strong<engine::Texture> picture_;
  float pictureFor_ = 0;  // the canvas width the picture was made for
  void* font_ = nullptr;  // the font, opened on first use
  bool fontFailed_ = false;
  bool fontInited_ = false;  // the font library started (and stopped with the note)
};
