// The game's screens, one row each (see ScreenRows.cpp).
#pragma once
#include <vector>

#include "framework/ScreenTable.h"

// Every screen's row, in screen order.
std::vector<ScreenRow> screenRows();
