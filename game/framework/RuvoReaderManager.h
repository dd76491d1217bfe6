// Loads scene files and fits their root to the window: one of five scale
// rules, then one of nine placements of the scaled design rectangle.
#pragma once
#include <string>

namespace engine {
class Node;
}

enum ALIGNTYPE {
  ALIGN_CENTER = 2,
  ALIGN_LEFT_BOTTOM = 3,
  ALIGN_LEFT_TOP = 4,
  ALIGN_LEFT_CENTER = 5,
  ALIGN_TOP_CENTER = 6,
  ALIGN_RIGHT_BOTTOM = 7,
  ALIGN_RIGHT_TOP = 8,
  ALIGN_RIGHT_CENTER = 9,
  ALIGN_BOTTOM_CENTER = 10,
};

enum SCALETYPE {
  SCALE_NONE = 1,
  SCALE_BIG = 2,
  SCALE_SMALL = 3,
  SCALE_FULL = 4,
  SCALE_FULL_X = 5,
  SCALE_FULL_Y = 6,
};

class RuvoReaderManager {
public:
  // The fitted root, not yet added anywhere; null when the file cannot be
  // loaded (the loader has logged why).
  static engine::Node* getNodeFromStudio(const std::string& path, ALIGNTYPE align, SCALETYPE scale);
  static engine::Node* getNodeFromStudio680_1024(const std::string& path, ALIGNTYPE align, SCALETYPE scale);
  // As getNodeFromStudio, then plays the file's timeline on the root from
  // frame 0: forever when loop, else once, after which the root removes
  // itself (duration / 60 s later).
  static engine::Node* getActionNodeFromStudio(const std::string& path, ALIGNTYPE align, SCALETYPE scale, bool loop);

  // The fitting alone, for a root already loaded.
  static void fitNode(engine::Node* root, int align, int scale);
};
