// Placeholder art of the locks and coins.
#pragma once
#include <string>

#include "Canvas.h"

namespace gen {

// A padlock badge telling how the item opens: way "video" puts a play sign
// on the lock, "coin" a coin. Fills the canvas.
void drawLockBadge(Canvas& c, const std::string& way);

}  // namespace gen
