// The demo shown until the game's own start-up takes over: sprites moving,
// fading, tinted and rotated, and a render texture shown as a sprite. All
// pictures are made in code, so it needs no files.
#pragma once

namespace engine {
class Scene;
}

// Builds the demo for the director's current window size. Draws its render
// texture at once when a renderer is attached. Returns a not-yet-owned scene.
engine::Scene* createDemoScene();
