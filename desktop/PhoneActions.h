// What the host app on a phone does for each of the game's host methods:
// the desktop host echoes these sentences for a tester, and the window's
// note shows the ones that open something a player would see.
#pragma once
#include <vector>

#include "engine/DesktopHost.h"

// Every method the game calls on its host app, once each.
const std::vector<engine::PhoneAction>& phoneActions();
