// Mapping our blend functions onto SDL's blend modes (internal).
#pragma once
#include <SDL.h>

#include "engine/Renderer.h"

namespace engine {

// The SDL mode for `blend`. SDL's own modes are used for the functions they
// implement exactly (normal, additive, opaque, modulate); anything else is a
// composed mode when `custom` is true, else the nearest built-in mode.
SDL_BlendMode sdlBlendMode(BlendFunc blend, bool custom);
// The composed mode for `blend`, whatever the device supports.
SDL_BlendMode composedBlendMode(BlendFunc blend);

}  // namespace engine
