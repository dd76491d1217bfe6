// Base of the screens that show the mother (both makeup screens, play,
// dress-up, show): it takes the two snapshots that carry the player's work
// to later screens and pastes them back onto the mother.
//
// A snapshot is a window-sized render texture into which one node was drawn
// exactly as it stood on the screen; everything else in it is transparent.
// It records where that node stood: its anchor is the node's world position
// divided by the window size (so the point of the picture where the node's
// origin was lies on the snapshot's own position), and its content size is
// the node's on-screen size (content size times the scales of the node and
// all its ancestors). Our sprites stretch their picture over their content
// size, so when a snapshot is pasted its scale also undoes that squeeze
// (pixel width / content width): the node then shows at its on-screen size
// times T's size / its on-screen size, i.e. centred on T and stretched to
// T's content size.
//
// Ownership: RuvoData holds one reference to each snapshot; it is retained
// when stored and released when replaced. Whichever node shows it holds
// another while it does.
//
// Scene-file names: the snapshots are taken from the UI node's children
// "face" and "xianglian_" and shown on the UI node's "Mom" -> "face" and
// "Mom" -> "xianglian".
#pragma once
#include "framework/RuvoBaseView.h"

namespace engine {
class RenderTexture;
}
class RuvoData;

class SaveFaceView : public RuvoBaseView {
public:
  // Snapshots the UI node's "face" into RuvoData's SaveFace, replacing (and
  // releasing) the previous one. The mother makeup screen calls it when the
  // player leaves it (onLeave), whatever the route. Without a
  // UI node, a "face" child or a renderer to draw with, it logs one line and
  // keeps the previous snapshot.
  void onSaveFace();
  // The same for "xianglian_" into SaveXiangLian (leaving the play screen).
  void onSaveXiangLian();
  // Shows SaveFace on "Mom" -> "face": that node loses its children and gets
  // the snapshot, centred and stretched to its content size. Nothing without
  // a snapshot (the scene file's own face stays) or without the node (logged).
  void addSaveFace();
  // The same for SaveXiangLian on "Mom" -> "xianglian".
  void addSaveXiangLian();

  // A new snapshot of node as it stands on screen (anchor and content size
  // as above), not yet owned; null (and one log line) when it cannot be drawn.
  static engine::RenderTexture* takeSnapshot(engine::Node* node);

private:
  using Getter = engine::RenderTexture* (RuvoData::*)() const;
  using Setter = void (RuvoData::*)(engine::RenderTexture*);
  void saveNode(const char* name, Getter get, Setter set);
  void showSaved(const char* slot, Getter get);
};
