/*
 * Translates a pair of blend weights, one for the source and one for the target, from OpenGL's
 * numbers into the engine's factors and from those into an SDL blend mode. Pairs that match a
 * built-in SDL mode use it; the rest are composed, or approximated when the caller rules composing
 * out. No state is kept between calls.
 */
#include "render/Blend.h"

namespace engine {
namespace {

SDL_BlendFactor sdlFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
  }
  return SDL_BLENDFACTOR_ONE;
}

}  // namespace

// Both numbers must be known: a single unknown one, such as 0x308, discards the pair and yields
// normal() with *ok false. A null ok is accepted.
BlendFunc BlendFunc::fromGL(int source, int destination, bool* ok) {
  auto factor = [](int gl, bool* good) {
    switch (gl) {
      case 0: return BlendFactor::Zero;
      case 1: return BlendFactor::One;
      case 0x300: return BlendFactor::SrcColor;
      case 0x301: return BlendFactor::OneMinusSrcColor;
      case 0x302: return BlendFactor::SrcAlpha;
      case 0x303: return BlendFactor::OneMinusSrcAlpha;
      // GL numbers the target's alpha before its colour, the reverse of the source factors above.
      case 0x304: return BlendFactor::DstAlpha;
      case 0x305: return BlendFactor::OneMinusDstAlpha;
      case 0x306: return BlendFactor::DstColor;
      case 0x307: return BlendFactor::OneMinusDstColor;
      default: *good = false; return BlendFactor::One;
    }
  };
  bool good = true;
  BlendFunc f{factor(source, &good), factor(destination, &good)};
  if (ok) *ok = good;
  return good ? f : normal();
}

SDL_BlendMode composedBlendMode(BlendFunc blend) {
  // Alpha accumulates as "over" whenever the colour uses the source alpha as
  // its weight: the target's alpha must not be multiplied by itself.
  BlendFactor alphaSource = blend.source == BlendFactor::SrcAlpha ? BlendFactor::One : blend.source;
  // Source alpha 0.5 on a target with alpha 0 stores 0.5 * 1 = 0.5; weighting it by SrcAlpha as
  // well would store 0.25.
  return SDL_ComposeCustomBlendMode(sdlFactor(blend.source), sdlFactor(blend.destination), SDL_BLENDOPERATION_ADD,
                                    sdlFactor(alphaSource), sdlFactor(blend.destination), SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlBlendMode(BlendFunc blend, bool custom) {
  if (blend == BlendFunc::normal()) return SDL_BLENDMODE_BLEND;
  if (blend == BlendFunc::additive()) return SDL_BLENDMODE_ADD;
  if (blend == BlendFunc::opaque()) return SDL_BLENDMODE_NONE;
  // Two spellings of one product: source * target + 0, and 0 + target * source.
  if ((blend.source == BlendFactor::DstColor && blend.destination == BlendFactor::Zero) ||
      (blend.source == BlendFactor::Zero && blend.destination == BlendFactor::SrcColor)) {
    return SDL_BLENDMODE_MOD;
  }
  if (custom) return composedBlendMode(blend);
  // The nearest built-in mode: what the destination factor does matters most.
  switch (blend.destination) {
    // One keeps the whole target under the source, so adding comes closest whatever the source
    // factor is.
    case BlendFactor::One: return SDL_BLENDMODE_ADD;
    case BlendFactor::Zero: return SDL_BLENDMODE_NONE;
    case BlendFactor::SrcColor: return SDL_BLENDMODE_MOD;
    default: return SDL_BLENDMODE_BLEND;
  }
}

}  // namespace engine
