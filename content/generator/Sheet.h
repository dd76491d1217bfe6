// The contact sheet: every generated picture with its path, every scene file
// composed as the game would show it, and the sounds by name, on one PNG.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Manifest.h"

namespace gen {

// Looks up a picture by the name a scene uses (through the search paths);
// null when there is none.
using PictureLookup = std::function<const Canvas*(const std::string& name)>;

// Draws a scene document on a design-sized canvas: sprites and progress bars
// with position, anchor, size, scale, rotation, visibility, opacity and z
// order; labels as plain text; particles as a few copies of their texture.
// `particleTexture` maps a particle file name to its texture (or null).
Canvas composeScene(const content::Json& scene, int width, int height, const PictureLookup& pictures,
                    const PictureLookup& particleTexture);
// The same, drawn over what `canvas` already shows (for layered screens).
void composeSceneOver(Canvas& canvas, const content::Json& scene, const PictureLookup& pictures,
                      const PictureLookup& particleTexture);

// The scene with its timeline applied at `frame`: every track's node takes
// the track's value there (numbers linear between keys, visible and picture
// held from the last key reached).
content::Json sceneAtFrame(const content::Json& scene, float frame);

struct SheetItem {
  std::string caption;  // the pack path
  std::string group;    // the screen it belongs to
  const Canvas* picture = nullptr;
};

struct SheetInput {
  std::string title;
  std::vector<SheetItem> scenes;    // composed scenes, drawn large
  std::vector<SheetItem> pictures;  // every picture, by group
  std::vector<std::string> sounds;  // sound paths
};

Canvas makeSheet(const SheetInput& in);

}  // namespace gen
