// The game's screens, one row each (see ScreenRows.cpp).
#pragma once
#include <vector>

#include "framework/ScreenTable.h"

// Every screen's row, in screen order.
std::vector<ScreenRow> screenRows();
// Rows beyond the game's own, kept for the life of the process and
// installed after them at every launch: how a test adds an activity of its
// own without editing the game's rows. Clear it to drop them.
std::vector<ScreenRow>& addedScreenRows();
// The game's rows, then the added ones: what start-up installs.
std::vector<ScreenRow> allScreenRows();
// The installed rows; before any launch has installed them (a desktop tool
// checked on its own), they are installed as a launch would.
const std::vector<ScreenRow>& installedScreenRows();
