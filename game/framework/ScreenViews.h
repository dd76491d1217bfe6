// Which view class stands behind each screen, and the two snapshot hooks the
// screen manager calls on the view it is leaving.
#pragma once
#include "framework/RuvoScreenManager.h"

namespace engine {
class Node;
}

class ScreenViews {
public:
  // A new view for the screen (not yet owned), or null for a screen whose
  // view does not exist or failed to build.
  static engine::Node* create(CURRENTSCENE scene);
};

// Implemented by the mother makeup view: snapshots the made-up face.
class SaveFaceSource {
public:
  virtual void onSaveFace() = 0;

protected:
  ~SaveFaceSource() = default;
};

// Implemented by the play view: snapshots the necklace.
class SaveXiangLianSource {
public:
  virtual void onSaveXiangLian() = 0;

protected:
  ~SaveXiangLianSource() = default;
};
