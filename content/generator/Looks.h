// The drawing kinds of the placeholder art. A manifest "look" names one kind
// ({"kind": "button", "text": "OK"}) and its options; everything else about a
// picture is data in the manifest.
#pragma once
#include <string>
#include <vector>

#include "Canvas.h"
#include "Manifest.h"

namespace gen {

// Draws `look` into `canvas`, replacing its pixels (the size is kept). `number` is the place in a
// numbered family (0 for single files) and `seed` varies colours and details
// per file. Returns false with a reason for an unknown kind or a bad option;
// the canvas is then left as it was.
bool drawLook(const content::Json& look, int number, unsigned seed, Canvas& canvas, std::string* reason);

// Every kind, with a sample look (including "size") that shows it off.
struct LookSample {
  std::string kind;
  content::Json look;
  int width, height;
};
std::vector<LookSample> lookSamples();

// Where a face picture of this size puts its features, so that eyes, makeup
// and face pictures drawn separately line up. Pixel coordinates, y down.
struct FaceLayout {
  Pt head;
  float headRx = 0, headRy = 0;
  Pt leftEye, rightEye;
  float eyeRx = 0, eyeRy = 0;
  Pt leftCheek, rightCheek;
  float cheekR = 0;
  Pt mouth;
  float mouthWidth = 0;
};
FaceLayout faceLayout(int width, int height, bool baby);

// The mother's fringe over her forehead, as her face pictures draw it:
// paint meant for the skin leaves it out.
Shape fringeShape(const FaceLayout& l);

// The lips of the face pictures, filling a box centred on `m`, `width` wide:
// lipstick covers the same shape.
Shape lipsShape(Pt m, float width);

}  // namespace gen
