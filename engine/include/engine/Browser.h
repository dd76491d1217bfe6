// What the browser build (WebAssembly) adds for the front end; nothing
// elsewhere.
#pragma once
#ifdef __EMSCRIPTEN__
#include <memory>

#include "engine/FolderLock.h"

namespace engine {

// How a tab holds the settings folder: the tabs of one browser share its
// storage but not each other's files, so the page holds the browser's own
// lock for the game's storage before the game starts (web/page.js), and this
// reports what it got. Held for as long as the tab lives.
std::unique_ptr<FolderLock> makeBrowserFolderLock();

}  // namespace engine
#endif
