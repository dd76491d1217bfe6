// A tool tray of horizontal pages: it follows the finger sideways, snaps to
// a page, shows page dots, and slides out of and back into the screen with
// the optional "tooloff" / "toolon" buttons.
//
// Pages: page N ("tool" + N under "tool") stands at x = (N - 1) x 680 in
// "tool"; showing page N moves "tool" to ((1 - N) x 680, 0).
// Paging (W = window width): a touch that did not become a drag pages when
// it ends right of its start by more than W / 7 (one page back, never below
// 1) or left of it by more than W / 7 (one page on, never past MaxPage);
// either way the tray then snaps to the page in 0.2 s. A cancelled touch
// only snaps back.
// Page dots ("common/page_c.png" for the current page, "common/page_n.png"
// for the others), with s the small scale and w x h a dot's content size:
// spacing = w x 1.5 x s, dot i (1-based) at
// ((W - spacing x MaxPage) / 2 + (i - 1) x spacing, h x 0.75 x s).
// Slide buttons: "tooloff" moves "tool" and "bg" down to y = -(bg's content
// height) in 0.5 s, hiding itself and the dots at once and showing "toolon"
// 0.5 s later; "toolon" brings them back to y = 0 and 89.5 and shows
// "tooloff" and the dots 0.5 s later. Both let the touch fall through.
#pragma once
#include "framework/ScreenFit.h"
#include "kit/ToolView.h"

class MoveToolView : public ToolView {
public:
  // Pages are one design canvas wide.
  static constexpr float kPagePitch = kDesignCanvas.width;
  static constexpr float kBgShownY = 89.5f;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // Called after the shown page changed. Base: nothing.
  virtual void onDecodePage();
  // A tap on this node leaves the pages as they are and takes the dots
  // away. Base: a fixed tool (by name).
  virtual bool keepsPages(const engine::Node* tapped) const;
  int getMaxPage() const { return MaxPage; }
  void setMaxPage(int pages) { MaxPage = pages; }
  int getCurrentPage() const { return CurrentPage; }
  void setCurrentPage(int page) { CurrentPage = page; }
  int getLastPage() const { return LastPage; }
  void setLastPage(int page) { LastPage = page; }

  // Moves the tray to CurrentPage (animated: 0.2 s; not animated: first to
  // the far end x = (1 - MaxPage) x 680, then 0.7 s, the slide-in of a new
  // screen), rebuilds the dots and calls onDecodePage when the page differs
  // from the last one it ran for. After a tap on a node that keeps the
  // pages (keepsPages) it only removes the dots. A dot picture that cannot be loaded ends
  // the row there and skips onDecodePage.
  void onInitPage(bool animated);

  // The dot container (a child of this view), or null before the first
  // onInitPage.
  engine::Node* getPageDots() const { return pageDots; }

protected:
  engine::Node* pageDots = nullptr;
  int MaxPage = 0;
  int CurrentPage = 1;
  int LastPage = 1;

private:
  void slideTray(bool in);
};
