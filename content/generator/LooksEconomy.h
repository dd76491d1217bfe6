// Placeholder art of the locks, coins and the shop.
#pragma once
#include <string>

#include "Canvas.h"

namespace gen {

// A padlock badge telling how the item opens: way "video" puts a play sign
// on the lock, "coin" a coin. Fills the canvas.
void drawLockBadge(Canvas& c, const std::string& way);
// The empty groove of a progress bar: a rounded, sunken track with a dark
// rim. The fill is drawn over it, inset by the rim.
void drawBarTrack(Canvas& c);
// The filling of a progress bar: a rounded bar of `color`, lighter along its
// top, with a shine stripe. Fills the canvas.
void drawBarFill(Canvas& c, Rgba color);
// A price tag on its string, pointing left, to hold the price and its coin.
void drawPriceTag(Canvas& c, Rgba color);

}  // namespace gen
