// Figures that answer a touch: the touched one gives a little squash-and-
// stretch bounce around its own scale, closes its eyes for a moment where it
// has eyes, and giggles. A child who pokes a face always sees it react.
//
// Two ways in. A screen that takes no touches on its figures adds a watcher
// (addTo): it lies under everything else of the screen, so it hears only the
// touches that no button, tool or tray of the screen took. A screen that
// already handles touches on its figures calls answer() where it sees a tap.
#pragma once
#include <vector>

#include "framework/RuvoBaseView.h"

// One figure. The eye nodes are optional (a figure without eyes of its own
// only bounces and giggles); they need not be children of the body.
// The two giggles: the mother's, and the baby's higher one.
inline constexpr const char* kMotherGiggle = "xiaosheng.mp3";
inline constexpr const char* kBabyGiggle = "xiaosheng_baobao.mp3";

struct TouchFigure {
  engine::Node* body = nullptr;
  engine::Node* openEyes = nullptr;
  engine::Node* closedEyes = nullptr;
  const char* sound = kMotherGiggle;
};

class FigureTouch : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(FigureTouch)

  // Marks the bounce and the blink, so a second touch restarts them rather
  // than stacking a second one on top.
  static constexpr int kBounceTag = 7301;
  static constexpr int kBlinkTag = 7302;
  static constexpr double kBounceSeconds = 0.3;
  static constexpr double kBlinkSeconds = 0.25;

  // A watcher of `figures` (asked in this order; a null body is skipped)
  // added to `screen` below all its other children. Returns it (the screen
  // owns it), or null when screen is null.
  static FigureTouch* addTo(engine::Node* screen, std::vector<TouchFigure> figures);

  // The answer: sound, bounce and blink. With `turn` the figure is mirrored
  // first (a bounce under way is cut short at the scale it started from, so
  // a quick second tap turns the figure back exactly). A null body does
  // nothing.
  static void answer(const TouchFigure& figure, bool turn = false);

  // A touch going down on a figure is taken and answered at once.
  bool onTouchBegan(engine::Touch* touch) override;

  const std::vector<TouchFigure>& getFigures() const { return figures; }

private:
  std::vector<TouchFigure> figures;
};
