// What the two makeup screens are made of, as data: their files, item
// lists, painting tools, tap table and boxes. The mother's screen and the
// baby's run the same code over their own tables.
#pragma once
#include <string>
#include <vector>

#include "engine/Geometry.h"

class RuvoData;

// One painting tool of a tray. N is the tool's colour number in RuvoData
// (always at least 1); swatch and paint pictures are the stem, N, ".png".
struct MakeUpTool {
  const char* name;         // node on a tray page
  const char* dragPicture;  // the floating copy
  bool turnCopy;            // the copy is turned -45 degrees
  const char* swatchStem;   // the chosen colour, on the copy and on "flag"
  // The drawn tip of the tool's picture, in the picture's node space: the
  // swatch sits there (as "flag" does in the tray) and the tool paints
  // there, wherever the copy is turned, so it paints where the child sees
  // its colour.
  engine::Vec2 swatchPosition;
  bool turnSwatch;  // the swatch is turned -45 degrees
  const char* paintStem;
  const char* layer;   // child of "face" that shows the canvas
  const char* canvas;  // the layer's picture, painted in place
  int radius;
  int list;  // the item list the tool serves
  int (RuvoData::*colour)() const;
};

// One item list: items 1..count with pictures iconStem + n + ".png"; a tap
// on item n stores n with `choose`, then shows the eye colour (tool null)
// or makes `tool` hop.
struct MakeUpList {
  int value;
  int count;
  const char* iconStem;
  const char* iconName;  // what the lock registry knows the items by
  void (RuvoData::*choose)(int);
  const char* tool;
};

// A tray node a tap opens a list for.
struct MakeUpTap {
  const char* node;
  int list;
};

struct MakeUpLook {
  const char* background;  // centred, covering
  const char* ui;          // bottom centre, fitted inside; holds "face"
  const char* listFile;    // right bottom, fitted inside
  const char* tray;        // bottom centre, full width
  int pages;
  const char* pupils;  // stem of the eye-colour pictures
  std::vector<MakeUpTool> tools;
  std::vector<MakeUpList> lists;
  std::vector<MakeUpTap> taps;
  std::vector<std::string> boxes;     // a tap on one makes its tool (tag + 1) hop
  std::vector<std::string> canvases;  // reloaded in this order when the tray leaves

  const MakeUpTool* tool(const std::string& name) const;
  const MakeUpList* list(int value) const;
  bool isBox(const std::string& name) const;
};

// The boxes that open and close, each with an open twin named box + this;
// a closed frame, where a box has one, is named box + kClosedSuffix. The
// tray's shadow pass leaves both as they are.
constexpr const char* kOpenSuffix = "_kai";
constexpr const char* kClosedSuffix = "_guan";
// The eye case, on page 1 of both trays.
constexpr const char* kEyeCase = "yanjinghe";

const MakeUpLook& motherMakeUp();
const MakeUpLook& babyMakeUp();
