// Scene files: a node tree laid out on the design canvas, with an optional
// timeline, stored as UTF-8 JSON (the format is described in
// docs/scene-format.md).
//
// Loading happens in two steps that can be used on their own:
//   1. parse: text -> SceneDesc, a plain description that has been validated
//      completely (types, ranges, timeline node paths);
//   2. build: SceneDesc -> a fresh node tree, and a fresh Timeline for it.
// Nothing is built from a file that fails validation, so a broken file never
// yields half a tree.
//
// Every failure logs exactly one line
//   SCENE: "<file>": <json path>: <reason>
// (for example `SCENE: "ditu.csb": root/children/3/scale: expected a number
// or [sx, sy]`) and returns null / false. Pictures, fonts and particle files
// named by a valid scene are loaded by their own classes, which log their own
// line and fall back to an empty node of the same type.
#pragma once
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Node;
class Timeline;

enum class SceneNodeType { Node, Sprite, Label, Progress, Particle };

// One node of a scene file, with the format's defaults already filled in.
struct SceneNodeDesc {
  SceneNodeType type = SceneNodeType::Node;
  std::string name;
  int tag = -1;
  int z = 0;
  Vec2 position;
  Vec2 anchor{0.5f, 0.5f};  // {0, 0} for plain nodes unless the file says otherwise
  bool hasSize = false;     // false: sprites take their picture's size, labels their text's
  Size size;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;  // degrees, clockwise on screen
  bool visible = true;
  uint8_t opacity = 255;
  Color3B color;
  bool cascadeOpacity = true;
  bool cascadeColor = false;
  std::string picture;   // sprite, progress
  std::string font;      // label
  std::string text;      // label
  float percent = 100;   // progress, 0..100
  std::string particle;  // particle
  std::vector<SceneNodeDesc> children;
};

// What a timeline track animates, and the type of its key values.
enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Picture };

struct SceneKeyFrame {
  int frame = 0;
  // Position: (x, y). Scale: (sx, sy). Rotation, opacity: x.
  float x = 0, y = 0;
  bool flag = true;     // visible
  std::string picture;  // picture
};

struct SceneTrackDesc {
  std::string node;  // name path from the root: "" = the root, "a/b" = child b of child a
  TrackProperty property = TrackProperty::Position;
  std::vector<SceneKeyFrame> keys;  // at least one, sorted by frame (stable)
};

struct SceneTimelineDesc {
  int duration = 0;  // frames at 60 frames per second
  std::vector<SceneTrackDesc> tracks;
};

struct SceneDesc {
  SceneNodeDesc root;
  bool hasTimeline = false;
  SceneTimelineDesc timeline;
};

class SceneFile {
public:
  // Limits beyond which a value is taken for damage, not design.
  static constexpr float kMaxCoordinate = 1e6f;    // |position|, size
  static constexpr float kMaxScale = 1e4f;         // |scale|
  static constexpr int kMaxDepth = 64;             // nested children
  static constexpr int kMaxFrames = 60 * 60 * 60;  // one hour of timeline

  // Validates JSON text; `fileName` only names the file in the log line.
  // Returns false (one log line, *out untouched) when anything is wrong.
  static bool parse(const std::string& text, const std::string& fileName, SceneDesc* out);
  // Reads a file through the search paths (Files) and parses it. Returns false
  // and logs one line when it is missing or invalid.
  static bool read(const std::string& path, SceneDesc* out);

  // Every picture the description's nodes name, in file order (a picture
  // named twice comes twice).
  static std::vector<std::string> pictures(const SceneDesc& desc);
  // Builds a fresh node tree. Returns a not-yet-owned root; never null for a
  // parsed description (missing pictures etc. give empty nodes).
  static Node* build(const SceneDesc& desc);
  // Loads a file's node tree. Returns a not-yet-owned root, or null (one log
  // line) when the file is missing or invalid.
  static Node* load(const std::string& path);
  // A fresh timeline for a tree loaded from the same file, to be run on its
  // root (root->runAction(timeline)). Played once it ends after duration
  // frames; looping it wraps to frame 0 forever. A valid file without a
  // timeline gives an empty timeline of 0 frames. Returns a not-yet-owned
  // timeline, or null (one log line) when the file is missing or invalid.
  static Timeline* loadTimeline(const std::string& path, bool loop);
};

// Name of a node type as written in the file ("node", "sprite", ...).
const char* sceneNodeTypeName(SceneNodeType type);

}  // namespace engine
