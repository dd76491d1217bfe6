// Root layer 5, above everything: particles, the star shower, the loading
// picture, the screenshot dialog and the floating copy of a dragged tool,
// plus two pointing-hand hints.
// Its fixed-priority listener runs before all others and swallows every new
// touch while a drag copy (tag 10000) floats on it.
#pragma once
#include <string>

#include "engine/Node.h"
#include "framework/ScreenChangeListener.h"

namespace engine {
class ParticleSystem;
class Sprite;
class TouchListener;
struct Touch;
}  // namespace engine

// The corner of a node where the tapping hand stands.
enum HEADPOSITION {
  HEAD_LEFT_TOP = 0,      // turned -40 degrees
  HEAD_LEFT_BOTTOM = 1,   // turned -140 degrees
  HEAD_RIGHT_TOP = 2,     // turned 40 degrees
  HEAD_RIGHT_BOTTOM = 3,  // turned 140 degrees
};

// Where the tapping hand jumps to before gliding back to its corner, in
// window points; any other value keeps the hand still.
enum HEADMOVE {
  HEAD_MOVE_RIGHT_DOWN = 4,  // (30, -30)
  HEAD_MOVE_RIGHT_UP = 5,    // (30, 30)
  HEAD_MOVE_LEFT_DOWN = 6,   // (-30, -30)
  HEAD_MOVE_LEFT_UP = 7,     // (-30, 30)
};

class RuvoEffectLayer : public engine::Layer, public ScreenChangeListener {
public:
  static constexpr int kDragCopyTag = 10000;
  // Fixed priority of the layer's listener.
  static constexpr int kTouchPriority = -2;

  static RuvoEffectLayer* getInstance();
  static RuvoEffectLayer* create();

  // Stars every 0.1 s and the touch listener at fixed priority -2.
  void onEnter() override;
  void onExit() override;
  // Every 0.1 s: a burst of stars while the shower is on.
  void update(float dt) override;

  // True (the touch is swallowed) exactly while a child tagged 10000 exists.
  virtual bool onTouchBegan(engine::Touch* touch);
  virtual void onTouchMoved(engine::Touch* touch);
  virtual void onTouchEnded(engine::Touch* touch);
  virtual void onTouchCancelled(engine::Touch* touch);

  // Opens the screenshot dialog: the installed factory's node, added to this
  // layer with a plain add-child. The dialog lives above this folder, so
  // start-up installs its factory; without one, nothing opens. Returns the
  // dialog (the layer owns it; it removes itself when closed), or null.
  engine::Node* addPrintScreen();
  static void setPrintScreenFactory(engine::Node* (*factory)());

  bool getIsScreenStar() const { return IsScreenStar; }
  void setIsScreenStar(bool on) { IsScreenStar = on; }

  // A screen change begins: the shower stops and the layer is emptied (the
  // particles, hands, stars and any earlier loading picture with its steps).
  void onScreenChangeBegan() override;
  // The shower starts for a screen whose row asks for it.
  void onScreenBuilding(const ScreenRow* row) override;
  // Empty, out of the scene, no shower (the way back to a fresh launch).
  void resetForTests();

  // One burst of five twinkling stars "xingxing.png" at random places: each
  // grows to (r mod 10) / 10 of the big scale in 0.3 s, turns to 20 degrees
  // in 0.5 s, fades out in 0.3 s and removes itself (1.1 s in all).
  void addScreenStar();

  // A particle system of `file` at a window point, scaled by the small
  // scale, kept on this layer until the next screen change empties it; with
  // `withSound` a "lingling.mp3" ding. A missing file gives an empty system
  // (the particle loader logs why). Returns the system (the layer owns it),
  // or null when none could be made.
  engine::ParticleSystem* addParticle(const std::string& file, engine::Vec2 point, bool withSound);
  // The same at the node's window position (its position taken from its
  // parent's space). A null node does nothing.
  engine::ParticleSystem* addParticle(const std::string& file, engine::Node* node, bool withSound);

  // A tapping hand "head1.png" (half the small scale) at a corner of the
  // node, replacing any earlier one: P = the node's window position,
  // a, b = half its content size times its scale product; corners
  // (P.x -/+ a, P.y +/- b) as HEADPOSITION says, with `outside` pushing the
  // top-left hand out by half its own scaled size. Forever: jump to the
  // corner + the HEADMOVE offset, glide back in 1.0 s. Another position
  // leaves the hand unturned at the origin. A null node does nothing.
  void addClickHead(engine::Node* node, HEADPOSITION position, HEADMOVE move, bool outside);
  // A tapping hand pointing at the node: under it, finger up, the tip on the
  // node's lower edge, or over it turned upside down where the window has
  // no room below. It bobs toward the node forever (kPointBob points in
  // 0.4 s, back in 0.4 s). It is the tapping hand: it replaces an earlier
  // one and removeClickHead takes it away. A null node does nothing.
  void addPointHead(engine::Node* node);
  // The same hand, placed in window points but added to nothing: for a
  // screen that keeps it among its own children, so that whatever is laid
  // over the screen (a mini-game, a dialog) covers it too. Returns a
  // not-yet-owned sprite, or null.
  static engine::Sprite* makePointHead(engine::Node* node);
  static constexpr float kPointBob = 18;
  void removeClickHead();

  // A dragging hand "head2.png" (finger at the top, unturned, small scale), hanging
  // half its scaled height below the path, replacing any earlier one.
  // Forever: move from `from` to `to` in 1.0 s, back in 0.01 s. Window points.
  void addMoveHead(engine::Vec2 from, engine::Vec2 to);
  // From the node's window position (null does nothing).
  void addMoveHead(engine::Node* node, engine::Vec2 to);
  // Between the two nodes' window positions (null does nothing).
  void addMoveHead(engine::Node* fromNode, engine::Node* toNode);
  // From the node's window position a third of the window width to the right.
  void addMoveHead(engine::Node* node);
  // The dragging hand between the two nodes, holding a faint copy of
  // `dragged` (when it is a sprite) under its finger: it shows what is to be
  // dragged where, not only where to tap. The copy goes with the hand.
  void addDragHead(engine::Node* dragged, engine::Node* toNode);
  static constexpr int kDragGhostOpacity = 120;
  void removeMoveHead();

  // The current hands, or null (not owned: the layer holds them).
  engine::Sprite* getClickHead() const { return clickHead; }
  engine::Sprite* getMoveHead() const { return moveHead; }

protected:
  // Emptying the layer takes the hands with it; forget them so the next
  // hint does not try to remove a hand that is already gone.
  void onChildRemoved(engine::Node* child) override;

private:
  engine::TouchListener* touchListener = nullptr;
  bool IsScreenStar = false;
  engine::Sprite* clickHead = nullptr;
  engine::Sprite* moveHead = nullptr;
};
