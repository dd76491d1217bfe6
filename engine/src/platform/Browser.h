// The browser as a platform (the WebAssembly build only; empty elsewhere).
//
// The page (web/page.js) owns the canvas: it fills the page, and SDL keeps
// its drawing buffer at the canvas's size times the screen's pixel ratio, so
// the picture stays sharp on high-density screens. The game's canvas keeps
// the size it opened with and is letterboxed into it like the desktop
// window (SDL's logical size); a resize or a turned device only refits it.
// Touches arrive as SDL finger events, each finger with the browser's own
// identifier; the mouse is a finger on a computer; Escape (and the page's
// back, which the page turns into SDLK_AC_BACK) is the back key.
#pragma once
#ifdef __EMSCRIPTEN__
#include <SDL.h>

namespace engine {

class Platform;

// The frame loop on the browser's animation frames: pump, one frame of the
// time that passed (at most 0.25 s), present. Never returns: the page keeps
// running the loop until quitting is asked or maxFrames (>= 0) have run.
int runInBrowser(Platform& platform, int maxFrames);

// An SDL event as the rest of the platform takes it: the page hidden or
// shown becomes the app entering the background or the foreground (the loop
// stops, the touch is cancelled). Other events pass unchanged. The page's
// sound is suspended and resumed as the browser reports it (the events
// themselves wait for the next frame, which a hidden page does not get).
SDL_Event browserEvent(const SDL_Event& e);

// Asks the page to copy the storage folder into the browser's storage
// (IndexedDB). Called after each durable settings write; the copy runs in
// the background and a refusal is the page's one console line.
void flushBrowserStorage();

}  // namespace engine
#endif
