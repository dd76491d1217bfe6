// What the skin-care tray is made of, as data: every tool on its pages with
// its kind and pictures, and the jars. What each kind does in each phase of
// a drag (begin, move, end) is the kind's row in MaskToolView.cpp; the tray
// runs one path over both tables.
//
// The romanised tool names are the tray scene's node names (see
// docs/glossary.md): ximianpu the lotion puff, pentou the spray nozzle,
// maojin the towel, yanshuangshua the eye-cream brush, bitie the nose
// strip, niezi the tweezers, zhenglianqi the face steamer, mianmoshua1..4
// the mask brushes, shuiguo1..8 the fruit slices, hufumian the lotion pad,
// haimian the sponge, mianmopu the sheet out of the mask packet.
#pragma once
#include <string>

// The kinds of tool. The first eleven are what the tray counts: each dragged
// once completes the activity. The sheet counts as a face mask.
enum class MaskKind {
  Lotion,
  Spray,
  Towel,
  EyeCream,
  NoseStrip,
  Tweezers,
  Steamer,
  MaskBrush,
  Slice,
  LotionPad,
  Sponge,
  Sheet,
};
constexpr int kCountedMaskKinds = 11;

struct MaskTool {
  const char* name;  // node on a tray page
  MaskKind kind;
  const char* dragPicture;  // the floating copy
  const char* paint;        // what a painting kind lays on its canvas, or null
  const char* placed;       // a slice: the picture it shows on the eye, or null
  bool keepSource;          // stays in the tray while its copy is out (the slices)
  bool hops;                // a tap makes it hop
};

// The tool of that name, or null for a node that is not a tool.
const MaskTool* maskTool(const std::string& name);
// Jars and bottles: a tap lights them up and makes their tool (tag + 1) hop.
bool isMaskJar(const std::string& name);
// The closed mask packet: a tap opens it and brings its sheet out. Both
// its frames keep their own visibility through the tray's shadow pass.
constexpr const char* kClosedPacket = "mianmo_off";
constexpr const char* kOpenPacket = "mianmo_on";
