// The two snapshot hooks the screen manager calls on the view it is leaving:
// a view that has something to keep for later screens implements one.
#pragma once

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
