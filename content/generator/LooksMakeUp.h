// Placeholder art of the makeup screens: the paints that appear on a face
// under the brush, and the list icons and tool tips that choose them.
//
// Parts: "brows", "liner", "shadow", "lashes", "blush", "lips". Each part has
// twelve numbered shades (makeUpShade); brows and lashes also come in four
// styles (1..4).
#pragma once
#include <string>

#include "Canvas.h"

namespace gen {

// Shade `index` (0-based, wraps) of a part; black for an unknown part.
Rgba makeUpShade(const std::string& part, int index);

// One part's makeup, on a transparent canvas of a face picture's size, where
// faceLayout() puts the feature for that size (`baby` picks the baby's
// layout). Returns false with a reason for an unknown part or style.
bool drawFacePaint(Canvas& c, const std::string& part, bool baby, Rgba colour, int style, std::string* reason);

// The choice of a part in a list (`item` "swatch": a brow or lash shape in
// that style, a powder pan, a liner stroke, a blush compact, lips) or the
// colour at a tool's tip (`item` "tip": a dab of colour, a mascara wand, a
// lipstick bullet), fitted in the canvas.
bool drawMakeUpIcon(Canvas& c, const std::string& part, const std::string& item, Rgba colour, int style,
                    std::string* reason);

}  // namespace gen
