// The game's own answer to the back key, asked before the host's page and
// exit dialog (RuvoBgLayer::setGameBack): one step back, as a child expects.
#pragma once

// A mini-game laid over the screen is left, as its pause dialog's leave
// leaves it (a game still running pays nothing). Otherwise, on a screen whose
// bar shows the map button (every activity), the key does what that button
// does. Returns false elsewhere (the logo, the title, the map): the key is
// the host's.
bool onGameBackKey();
