#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "render/Blend.h"
#include "render/SoftwareBlit.h"
#include "render/SoftwareCopies.h"

namespace engine {
namespace {

// A picture's pair of triangles, by corner: lower-left, lower-right,
// upper-left, upper-right.
const int kQuad[6] = {0, 1, 2, 2, 1, 3};
// Coordinates beyond this are taken for garbage, not a place on the output
// (their integer conversions would overflow).
constexpr float kFar = 1 << 24;

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.minX(), b.minX());
  float y0 = std::max(a.minY(), b.minY());
  float x1 = std::min(a.maxX(), b.maxX());
  float y1 = std::min(a.maxY(), b.maxY());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool probeCustomBlend(SDL_Renderer* sdl) {
  SDL_Texture* probe = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!probe) return false;
  bool ok = SDL_SetTextureBlendMode(probe, composedBlendMode(BlendFunc::premultiplied())) == 0;
  SDL_DestroyTexture(probe);
  return ok;
}

// True when SDL's software renderer leaves every pixel as it was for what
// `draw` draws of a picture, normal and glowing (tried once on a surface of
// its own, output and picture of random bytes).
bool sdlLeavesOutput(uint32_t seed, const std::function<bool(SDL_Renderer*, SDL_Texture*)>& draw) {
  constexpr int kSize = 48;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sw = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
  bool same = false;
  if (sw && pic) {
    for (SDL_Surface* s : {out, pic}) {
      for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w * 4; ++x) row[x] = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
      }
    }
    std::vector<uint8_t> before(static_cast<std::size_t>(out->pitch) * kSize);
    std::memcpy(before.data(), out->pixels, before.size());
    SDL_Texture* t = SDL_CreateTextureFromSurface(sw, pic);
    same = t != nullptr;
    for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
      if (!same) break;
      SDL_SetTextureBlendMode(t, mode);
      same = draw(sw, t);
      SDL_RenderFlush(sw);
    }
    same = same && std::memcmp(before.data(), out->pixels, before.size()) == 0;
    if (t) SDL_DestroyTexture(t);
  }
  if (sw) SDL_DestroyRenderer(sw);
  if (pic) SDL_FreeSurface(pic);
  if (out) SDL_FreeSurface(out);
  return same;
}

// Triangles of a picture drawn at alpha 0 (a turned picture).
bool fadedTrianglesLeaveOutput() {
  static const bool leave = sdlLeavesOutput(4242, [](SDL_Renderer* sw, SDL_Texture* t) {
    const SDL_Color c{200, 100, 50, 0};
    const SDL_Vertex v[4] = {{{24, 2}, c, {0, 0}}, {{46, 24}, c, {1, 0}}, {{2, 24}, c, {0, 1}}, {{24, 46}, c, {1, 1}}};
    const int idx[6] = {0, 1, 2, 2, 1, 3};
    return SDL_RenderGeometry(sw, t, v, 4, idx, 6) == 0;
  });
  return leave;
}

// An upright picture narrower or lower than a whole pixel (its rectangle
// truncated to nothing), with the corners in the batch's order.
bool emptyQuadsLeaveOutput() {
  static const bool leave = sdlLeavesOutput(977, [](SDL_Renderer* sw, SDL_Texture* t) {
    // Left, top, width, height: each rectangle truncates to no pixel.
    const float rects[][4] = {{10.58f, 20.58f, 0.84f, 0.84f}, {3.2f, 4.7f, 0.99f, 30.f}, {5.9f, 30.1f, 37.f, 0.5f},
                              {20.f, 10.f, 0.f, 12.f},        {-0.4f, 0.3f, 0.9f, 0.9f}, {47.5f, 47.5f, 0.9f, 0.9f}};
    bool drawn = true;
    for (const auto& r : rects) {
      const SDL_Color c{255, 255, 255, 255};
      const float x0 = r[0], x1 = r[0] + r[2], top = r[1], bottom = r[1] + r[3];
      const SDL_Vertex v[4] = {
          {{x0, bottom}, c, {0, 1}}, {{x1, bottom}, c, {1, 1}}, {{x0, top}, c, {0, 0}}, {{x1, top}, c, {1, 0}}};
      const int idx[6] = {0, 1, 2, 2, 1, 3};
      drawn = drawn && SDL_RenderGeometry(sw, t, v, 4, idx, 6) == 0;
    }
    return drawn;
  });
  return leave;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
  if (!sdl_) {
    logf("RENDER", "renderer made without an SDL renderer: nothing will be drawn");
    return;
  }
  customBlend_ = probeCustomBlend(sdl_);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (software_) {
    copies_ = std::make_unique<SoftwareCopies>(sdl_, false);
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      Director::instance().addPurgeHook([] {
        if (Renderer* r = Director::instance().renderer()) r->dropStretchedCopies();
      });
    }
  }
}

Renderer::~Renderer() {
  copies_.reset();
  for (Target& t : targets_) t.texture->release();
  targets_.clear();
  if (sdl_) SDL_SetRenderTarget(sdl_, nullptr);
}

Size Renderer::outputSize() const {
  if (Texture* t = currentTarget()) return t->size();
  int w = 0, h = 0;
  // A window scaled to its size draws on a fixed canvas (the logical size).
  if (sdl_) SDL_RenderGetLogicalSize(sdl_, &w, &h);
  if (sdl_ && (w <= 0 || h <= 0)) SDL_GetRendererOutputSize(sdl_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

float Renderer::outputHeight() const { return outputSize().height; }

bool Renderer::oneToOne(int w, int h) const {
  SDL_Rect view;
  float sx = 0, sy = 0;
  int lw = 0, lh = 0;
  SDL_RenderGetViewport(sdl_, &view);
  SDL_RenderGetScale(sdl_, &sx, &sy);
  SDL_RenderGetLogicalSize(sdl_, &lw, &lh);
  return view.x == 0 && view.y == 0 && view.w == w && view.h == h && sx == 1 && sy == 1 && lw == 0 && lh == 0;
}

void Renderer::beginFrame() {
  frameCalls_ = 0;
  frameTriangles_ = 0;
  frameWritten_ = 0;
  frameQuads_ = 0;
  frameQuadsShortcut_ = 0;
  direct_ = false;
  inFrame_ = true;
  keeping_ = false;
  callsUnsafe_ = false;
  sdlDrew_ = false;
  calls_.clear();
  if (!sdl_) return;
  // A frame always draws to the output, whatever a stray target left behind.
  while (!targets_.empty()) popTarget();
  clips_.clear();
  applyClip();
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  if (softwareShortcuts()) {
    // Written directly only while SDL maps the output one to one onto the
    // surface.
    if (surface_) direct_ = oneToOne(surface_->w, surface_->h);
    keeping_ = direct_ && partial_;
    if (keeping_) noteFrameStart();
    // Sent just before the first drawing, unless that drawing covers it.
    copies_->beginFrame();
    clearPending_ = true;
    pendingClear_ = clearColor_;
  } else {
    SDL_RenderClear(sdl_);
  }
  const Size out = outputSize();
  redrawn_ = static_cast<int64_t>(out.width) * static_cast<int64_t>(out.height);
  if (damaged_) {
    redrawn_ = 0;
    for (const Box& d : damage_) redrawn_ += static_cast<int64_t>(d.x1 - d.x0) * (d.y1 - d.y0);
  }
}

void Renderer::clearNow() {
  if (!clearPending_) return;
  clearPending_ = false;
  if (damaged_) {
    // Only the parts drawn again, with the value SDL's clear fills with.
    SDL_RenderFlush(sdl_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
      sdlDrew_ = true;  // not cleared: this frame is drawn whole again
      return;
    }
    const Uint32 value =
        SDL_MapRGBA(surface_->format, pendingClear_.r, pendingClear_.g, pendingClear_.b, pendingClear_.a);
    for (const Box& d : damage_) {
      for (int y = d.y0; y < d.y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface_->pixels) +
                                              static_cast<std::size_t>(y) * surface_->pitch);
        std::fill(row + d.x0, row + d.x1, value);
      }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return;
  }
  outputWritten();
  // As at the start of the frame: the whole output, whatever clips since.
  if (!clips_.empty()) SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, pendingClear_.r, pendingClear_.g, pendingClear_.b, pendingClear_.a);
  SDL_RenderClear(sdl_);
  if (!clips_.empty()) applyClip();
}

void Renderer::endFrame() {
  flush();
  clearNow();
  // Commands queued before this frame run after the scene; commands they
  // queue now run at once (we are still drawing).
  std::vector<std::function<void(Renderer&)>> due;
  due.swap(deferred_);
  runDeferred(due);
  flush();
  if (!clips_.empty()) {
    logf("RENDER", "frame ended with %zu clip rectangle(s) still pushed", clips_.size());
    clips_.clear();
    applyClip();
  }
  inFrame_ = false;
  // What the output now holds, when the calls tell it.
  shownValid_ = keeping_ && !callsUnsafe_ && !sdlDrew_ && (!damaged_ || calls_ == probed_);
  if (keeping_) shown_.swap(calls_);
  keeping_ = false;
  damaged_ = false;
}

void Renderer::runDeferred(std::vector<std::function<void(Renderer&)>>& list) {
  if (!list.empty()) {
    clearNow();
    callsUnsafe_ = true;  // it may draw on the output any way it likes
  }
  for (auto& fn : list) {
    if (fn) fn(*this);
  }
}

void Renderer::defer(std::function<void(Renderer&)> fn) {
  if (!fn) return;
  if (probing_) {
    probeUnknown_ = true;  // what it draws cannot be told without running it
    return;
  }
  if (inFrame_ || !targets_.empty()) {
    flush();
    clearNow();
    callsUnsafe_ = true;
    fn(*this);
    return;
  }
  deferred_.push_back(std::move(fn));
}

// ---- partial frames ----
//
// Why drawing only the damage gives the whole frame's pixels: a drawing
// call's pixels depend only on what it was given (all of it in its key:
// textures by identity and version, every coordinate, colour, blend and the
// clip) and on the output's pixels under it, pixel by pixel, within its box.
// The calls of the last frame and of this one are lined up (findDamage): the
// pairs with equal keys in the same order, and every call left over, of
// either frame, has its box in the damage. A pixel outside the damage is
// then touched by the same calls in the same order in both frames, starting
// from the same clear: it comes out as the last frame left it. Every kernel
// here limits itself to a rectangle exactly (each pixel is worked out on its
// own), so the damage is drawn by limiting each call to its parts; SDL's
// drawing is not limited so, and a frame where it draws anything is drawn
// whole again.

void Renderer::setPartialFrames(bool on) {
  partial_ = on;
  shownValid_ = false;
}

void Renderer::outputWritten() {
  if (!inFrame_ && targets_.empty()) shownValid_ = false;
}

void Renderer::beginCall() { callHash_ = 0x84222325cbf29ce4ull; }

void Renderer::endCall(const Vertex* v, int count, const int* idx, int indexCount) {
  if (!keepingCalls()) return;
  SDL_Rect clip;
  const bool clipped = deviceClip(&clip);
  if (clipped) {
    note(static_cast<uint64_t>(static_cast<uint32_t>(clip.x)) << 32 | static_cast<uint32_t>(clip.y));
    note(static_cast<uint64_t>(static_cast<uint32_t>(clip.w)) << 32 | static_cast<uint32_t>(clip.h));
  } else {
    note(0xc11f);
  }
  const Size out = outputSize();
  const int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
  // Every pixel the call can reach: its corners' pixels and one more each
  // way (what is drawn truncates and rounds them), or all of the output.
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool finite = true;
  const int n = idx ? indexCount : count;
  for (int i = 0; i < n; ++i) {
    const Vertex& p = v[idx ? idx[i] : i];
    const float x = p.position.x, y = out.height - p.position.y;
    finite = finite && std::isfinite(x) && std::isfinite(y);
    if (i == 0 || x < x0) x0 = x;
    if (i == 0 || x > x1) x1 = x;
    if (i == 0 || y < y0) y0 = y;
    if (i == 0 || y > y1) y1 = y;
  }
  Box box{0, 0, w, h};
  if (finite && n > 0 && std::fabs(x0) < kFar && std::fabs(x1) < kFar && std::fabs(y0) < kFar && std::fabs(y1) < kFar) {
    box.x0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    box.y0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    box.x1 = std::min(w, static_cast<int>(std::ceil(x1)) + 2);
    box.y1 = std::min(h, static_cast<int>(std::ceil(y1)) + 2);
  }
  if (clipped) {
    box.x0 = std::max(box.x0, clip.x), box.y0 = std::max(box.y0, clip.y);
    box.x1 = std::min(box.x1, clip.x + clip.w), box.y1 = std::min(box.y1, clip.y + clip.h);
  }
  if (box.x1 <= box.x0 || box.y1 <= box.y0) box = Box();
  calls_.push_back(Drawn{callHash_, box});
}

// The frame's first call: its clear colour over the whole output (of its
// size).
void Renderer::noteFrameStart() {
  beginCall();
  const Size out = outputSize();
  note(static_cast<uint64_t>(out.width) << 32 | static_cast<uint64_t>(out.height));
  note(static_cast<uint64_t>(clearColor_.r) | static_cast<uint64_t>(clearColor_.g) << 8 |
       static_cast<uint64_t>(clearColor_.b) << 16 | static_cast<uint64_t>(clearColor_.a) << 24);
  calls_.push_back(Drawn{callHash_, Box{0, 0, static_cast<int>(out.width), static_cast<int>(out.height)}});
}

bool Renderer::findDamage(const std::vector<Drawn>& before, const std::vector<Drawn>& now) {
  const Size out = outputSize();
  const int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
  if (w <= 0 || h <= 0) return false;
  // Marked in tiles; whole tiles are drawn again.
  constexpr int kTile = 16;
  const int across = (w + kTile - 1) / kTile, down = (h + kTile - 1) / kTile;
  tiles_.assign(static_cast<std::size_t>(across) * down, 0);
  auto mark = [&](const Box& b) {
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    const int tx0 = b.x0 / kTile, tx1 = (b.x1 - 1) / kTile, ty0 = b.y0 / kTile, ty1 = (b.y1 - 1) / kTile;
    for (int ty = ty0; ty <= ty1; ++ty) {
      std::fill_n(tiles_.begin() + static_cast<std::ptrdiff_t>(ty) * across + tx0, tx1 - tx0 + 1, uint8_t(1));
    }
  };
  // Lined up in order: where the two part, the nearer of the next call of
  // each further on in the other (a call taken out, one put in), or both
  // left over.
  constexpr std::size_t kLook = 32;
  std::size_t i = 0, j = 0;
  while (i < before.size() && j < now.size()) {
    if (before[i] == now[j]) {
      ++i, ++j;
      continue;
    }
    std::size_t gone = kLook + 1, added = kLook + 1;
    for (std::size_t k = 1; k <= kLook && i + k < before.size(); ++k) {
      if (before[i + k] == now[j]) {
        gone = k;
        break;
      }
    }
    for (std::size_t k = 1; k <= kLook && j + k < now.size() && k < gone; ++k) {
      if (now[j + k] == before[i]) {
        added = k;
        break;
      }
    }
    if (gone <= kLook && gone <= added) {
      for (std::size_t k = 0; k < gone; ++k) mark(before[i + k].box);
      i += gone;
    } else if (added <= kLook) {
      for (std::size_t k = 0; k < added; ++k) mark(now[j + k].box);
      j += added;
    } else {
      mark(before[i++].box);
      mark(now[j++].box);
    }
  }
  for (; i < before.size(); ++i) mark(before[i].box);
  for (; j < now.size(); ++j) mark(now[j].box);
  if (std::all_of(tiles_.begin(), tiles_.end(), [](uint8_t t) { return t != 0; })) return false;
  // Each row of tiles' runs, a run going on from the row above where it has
  // the same sides: disjoint rectangles, in the order of their tops.
  damage_.clear();
  std::vector<std::size_t> above, here;
  for (int ty = 0; ty < down; ++ty) {
    here.clear();
    const uint8_t* row = tiles_.data() + static_cast<std::size_t>(ty) * across;
    const int y0 = ty * kTile, y1 = std::min(h, y0 + kTile);
    std::size_t o = 0;
    for (int tx = 0; tx < across;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < across && row[end]) ++end;
      const int x0 = tx * kTile, x1 = std::min(w, end * kTile);
      while (o < above.size() && damage_[above[o]].x0 < x0) ++o;
      if (o < above.size() && damage_[above[o]].x0 == x0 && damage_[above[o]].x1 == x1) {
        damage_[above[o]].y1 = y1;
        here.push_back(above[o++]);
      } else {
        damage_.push_back(Box{x0, y0, x1, y1});
        here.push_back(damage_.size() - 1);
      }
      tx = end;
    }
    above.swap(here);
  }
  return true;
}

template <typename F>
void Renderer::eachDamaged(const SDL_Rect& within, const SDL_Rect& dest, F f) {
  if (!damaged_) {
    f(within);
    return;
  }
  const int bottom = dest.y + dest.h;
  for (const Box& d : damage_) {
    if (d.y0 >= bottom) break;  // the rest start lower still
    const int x0 = std::max({d.x0, within.x, dest.x}), x1 = std::min({d.x1, within.x + within.w, dest.x + dest.w});
    const int y0 = std::max({d.y0, within.y, dest.y}), y1 = std::min({d.y1, within.y + within.h, bottom});
    if (x0 < x1 && y0 < y1) f(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  }
}

void Renderer::drawFrame(const std::function<void(Renderer&)>& walk) {
  const bool partial = partial_ && shownValid_ && walk && softwareShortcuts() && surface_ && !inFrame_ && !probing_ &&
                       targets_.empty() && deferred_.empty() && oneToOne(surface_->w, surface_->h);
  if (partial) {
    // The probe: every call noted, nothing drawn.
    probing_ = true;
    probeUnknown_ = false;
    probeTargets_.clear();
    keeping_ = true;
    callsUnsafe_ = false;
    calls_.clear();
    clips_.clear();
    noteFrameStart();
    walk(*this);
    probing_ = false;
    keeping_ = false;
    clips_.clear();
    probed_.swap(calls_);
    const bool balanced = probeTargets_.empty();
    probeTargets_.clear();
    if (!probeUnknown_ && !callsUnsafe_ && balanced && findDamage(shown_, probed_)) {
      damaged_ = true;
      beginFrame();
      walk(*this);
      endFrame();
      if (shownValid_) return;
    }
  }
  beginFrame();
  if (walk) walk(*this);
  endFrame();
}

// ---- drawing ----

void Renderer::addTriangles(Texture* texture, BlendFunc blend, const Vertex* v, int vertexCount, const int* idx,
                            int indexCount, SDL_Texture* copy) {
  if (!sdl_ || !v || vertexCount <= 0 || indexCount <= 0 || probing_ || preparing_) return;
  if (!clips_.empty() && clips_.back().empty()) return;  // clipped away entirely
  if (texture && texture == currentTarget()) {
    // A target cannot be sampled while drawn into; skipping is what the
    // picture would be worth anyway.
    return;
  }
  if (softwareShortcuts() && (blend == BlendFunc::normal() || blend == BlendFunc::additive()) &&
      std::all_of(v, v + vertexCount, [](const Vertex& x) { return x.color.a == 0; }) && fadedTrianglesLeaveOutput()) {
    return;  // faded out: nothing would change
  }
  if (batchOpen_ && (texture != batchTexture_ || copy != batchCopy_ || blend != batchBlend_)) flush();
  if (!batchOpen_) {
    batchOpen_ = true;
    batchTexture_ = texture;
    batchCopy_ = copy;
    batchBlend_ = blend;
  }
  const float h = outputHeight();
  // A premultiplied picture fades by scaling its colour with its alpha.
  const bool premultiply = blend.source == BlendFactor::One;
  int base = static_cast<int>(xy_.size() / 2);
  for (int i = 0; i < vertexCount; ++i) {
    xy_.push_back(v[i].position.x);
    xy_.push_back(h - v[i].position.y);
    Color4B c = v[i].color;
    if (premultiply && c.a != 255) {
      c.r = static_cast<uint8_t>(c.r * c.a / 255);
      c.g = static_cast<uint8_t>(c.g * c.a / 255);
      c.b = static_cast<uint8_t>(c.b * c.a / 255);
    }
    colors_.push_back(c.r);
    colors_.push_back(c.g);
    colors_.push_back(c.b);
    colors_.push_back(c.a);
    uv_.push_back(v[i].uv.x);
    uv_.push_back(v[i].uv.y);
  }
  for (int i = 0; i < indexCount; ++i) indices_.push_back(base + (idx ? idx[i] : i));
}

namespace {

// Six vertices of a part of a picture drawn as two triangles, lower-left,
// lower-right, upper-left, then upper-left, lower-right, upper-right (how
// particles and a label's glyphs are drawn), in one colour, their texture
// coordinates naming one rectangle of the picture: its four corners in
// drawQuad's order.
bool picturePart(const Vertex* v, Vertex q[4]) {
  auto same = [](const Vertex& a, const Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color == b.color && a.uv.x == b.uv.x &&
           a.uv.y == b.uv.y;
  };
  if (!same(v[2], v[3]) || !same(v[1], v[4])) return false;
  if (!(v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[5].color)) return false;
  if (v[0].uv.x != v[2].uv.x || v[1].uv.x != v[5].uv.x || v[0].uv.y != v[1].uv.y || v[2].uv.y != v[5].uv.y) {
    return false;
  }
  q[0] = v[0], q[1] = v[1], q[2] = v[2], q[3] = v[5];
  return true;
}

// The integer rectangle (y down) SDL's software renderer draws an upright
// quad into (corners in drawQuad's order, on an output `out` high): its
// truncated position and size. False when the quad is not upright or
// covers no whole pixel; `empty`, when given, is true for the second (SDL
// draws no pixel of such a quad).
bool uprightRect(const Vertex q[4], Size out, SDL_Rect* r, bool* empty = nullptr) {
  if (empty) *empty = false;
  if (q[0].position.y != q[1].position.y || q[2].position.y != q[3].position.y || q[0].position.x != q[2].position.x ||
      q[1].position.x != q[3].position.x) {
    return false;
  }
  // The values SDL is handed (y flipped as in addTriangles).
  const float left = q[0].position.x, right = q[1].position.x;
  const float top = out.height - q[2].position.y, bottom = out.height - q[0].position.y;
  const float w = right - left, h = bottom - top;
  if (!(w >= 0 && h >= 0 && std::fabs(left) < kFar && std::fabs(top) < kFar && w < kFar && h < kFar)) return false;
  if (static_cast<int>(w) < 1 || static_cast<int>(h) < 1) {
    if (empty) *empty = true;
    return false;
  }
  *r = SDL_Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h)};
  return true;
}

bool coversWhole(const SDL_Rect& r, Size out) {
  return r.x <= 0 && r.y <= 0 && r.x + r.w >= out.width && r.y + r.h >= out.height;
}

// The integer rectangle drawImage puts all of `texture` into, drawn
// unflipped from `source` over `local` placed by `world` (as uprightRect
// gives it); false unless `source` is the whole picture and it lands
// upright.
bool wholePictureRect(const Texture& texture, const Rect& source, const Affine& world, const Rect& local, Size out,
                      SDL_Rect* r) {
  const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
  if (source.minX() != 0 || source.minY() != 0 || source.maxX() != tw || source.maxY() != th) return false;
  const Vertex q[4] = {{world.apply({local.minX(), local.minY()}), {}, {0, 1}},
                       {world.apply({local.maxX(), local.minY()}), {}, {1, 1}},
                       {world.apply({local.minX(), local.maxY()}), {}, {0, 0}},
                       {world.apply({local.maxX(), local.maxY()}), {}, {1, 0}}};
  return uprightRect(q, out, r);
}

// The part of a picture stretched over `r` that its copy keeps: a picture
// reaching past both sides of the output (a background) keeps only the part
// on it; anything else keeps all of itself, so that one moving in from an
// edge keeps its copy.
SDL_Rect copiedPart(const SDL_Rect& r, Size out) {
  const int ow = static_cast<int>(out.width), oh = static_cast<int>(out.height);
  SDL_Rect shown{0, 0, r.w, r.h};
  if (r.x <= 0 && r.x + r.w >= ow) shown.x = -r.x, shown.w = ow;
  if (r.y <= 0 && r.y + r.h >= oh) shown.y = -r.y, shown.h = oh;
  return shown;
}

}  // namespace

void Renderer::noteTriangles(Texture* texture, BlendFunc blend, const Vertex* v, int vertexCount, const int* idx,
                             int indexCount) {
  if (!v || vertexCount <= 0 || indexCount <= 0) return;
  beginCall();
  noteTexture(texture);
  note(static_cast<uint64_t>(blend.source) << 8 | static_cast<uint64_t>(blend.destination));
  noteBytes(v, sizeof(Vertex) * static_cast<std::size_t>(vertexCount));
  if (idx) noteBytes(idx, sizeof(int) * static_cast<std::size_t>(indexCount));
  note(static_cast<uint64_t>(indexCount));
  endCall(v, vertexCount, nullptr, 0);
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, int count, BlendFunc blend) {
  if (count % 3 != 0) {
    logf("RENDER", "drawTriangles: %d vertices is not a whole number of triangles", count);
    return;
  }
  if (preparing_) return;
  if (noting() && vertices) {
    // A picture's pair of triangles at a time (each particle, each glyph its
    // own place on the output), else each triangle.
    const int each = count % 6 == 0 ? 6 : 3;
    for (int i = 0; i < count; i += each) noteTriangles(texture, blend, vertices + i, each, nullptr, each);
    if (probing_) return;
  }
  // SDL's software renderer takes two triangles for a picture only when
  // they share two corners by index, which these (each its own three
  // indices) never do: it rasterises every one, upright or not, and so do
  // the shortcuts, a picture's pair at a time (particles, a label's
  // glyphs); the rest go to SDL in runs, in their order.
  const bool shortcuts = texture && vertices && count % 6 == 0 && softwareShortcuts() &&
                         (blend == BlendFunc::normal() || blend == BlendFunc::additive());
  frameQuads_ += count / 6;
  if (!shortcuts) {
    addTriangles(texture, blend, vertices, count, nullptr, count);
    return;
  }
  int pending = 0;  // vertices before i not yet handed on
  for (int i = 0; i < count; i += 6) {
    Vertex q[4];
    if (!picturePart(vertices + i, q)) continue;
    if (pending < i) addTriangles(texture, blend, vertices + pending, i - pending, nullptr, i - pending);
    pending = i;
    if (writeTriangles(texture, vertices + i, nullptr, 6, blend)) {
      pending = i + 6;
      ++frameQuadsShortcut_;
    }
  }
  if (pending < count) addTriangles(texture, blend, vertices + pending, count - pending, nullptr, count - pending);
}

void Renderer::drawIndexed(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                           int indexCount, BlendFunc blend) {
  if (!indices || indexCount % 3 != 0) {
    logf("RENDER", "drawIndexed: %d indices is not a whole number of triangles", indexCount);
    return;
  }
  for (int i = 0; i < indexCount; ++i) {
    if (indices[i] < 0 || indices[i] >= vertexCount) {
      logf("RENDER", "drawIndexed: index %d of %d is outside 0..%d", indices[i], i, vertexCount - 1);
      return;
    }
  }
  if (noting()) noteTriangles(texture, blend, vertices, vertexCount, indices, indexCount);
  addTriangles(texture, blend, vertices, vertexCount, indices, indexCount);
}

void Renderer::drawQuad(Texture* texture, const Vertex corners[4], BlendFunc blend) {
  if (noting()) noteTriangles(texture, blend, corners, 4, kQuad, 6);
  addTriangles(texture, blend, corners, 4, kQuad, 6);
}

void Renderer::drawImage(Texture* texture, const Rect& source, const Affine& world, const Rect& local, Color4B color,
                         bool flipX, bool flipY, BlendFunc blend) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
  if (local.size.width == 0 || local.size.height == 0) return;
  if (preparing_) {
    prepareImage(texture, source, world, local, color, flipX, flipY, blend);
    return;
  }
  if (noting()) {
    beginCall();
    noteTexture(texture);
    const float f[14] = {source.minX(), source.minY(), source.size.width, source.size.height, world.a,
                         world.b,       world.c,       world.d,           world.tx,           world.ty,
                         local.minX(),  local.minY(),  local.size.width,  local.size.height};
    noteBytes(f, sizeof(f));
    note(static_cast<uint64_t>(color.r) | static_cast<uint64_t>(color.g) << 8 | static_cast<uint64_t>(color.b) << 16 |
         static_cast<uint64_t>(color.a) << 24 | static_cast<uint64_t>(flipX) << 32 |
         static_cast<uint64_t>(flipY) << 33 | static_cast<uint64_t>(blend.source) << 40 |
         static_cast<uint64_t>(blend.destination) << 48);
    const Vertex corners[4] = {{world.apply({local.minX(), local.minY()}), color, {0, 0}},
                               {world.apply({local.maxX(), local.minY()}), color, {0, 0}},
                               {world.apply({local.minX(), local.maxY()}), color, {0, 0}},
                               {world.apply({local.maxX(), local.maxY()}), color, {0, 0}}};
    endCall(corners, 4, nullptr, 0);
    if (probing_) return;
  }
  float tw = static_cast<float>(texture->width());
  float th = static_cast<float>(texture->height());
  float u0 = source.minX() / tw, u1 = source.maxX() / tw;
  float vTop = source.minY() / th, vBottom = source.maxY() / th;
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(vTop, vBottom);
  Vertex q[4];
  q[0] = {world.apply({local.minX(), local.minY()}), color, {u0, vBottom}};
  q[1] = {world.apply({local.maxX(), local.minY()}), color, {u1, vBottom}};
  q[2] = {world.apply({local.minX(), local.maxY()}), color, {u0, vTop}};
  q[3] = {world.apply({local.maxX(), local.maxY()}), color, {u1, vTop}};
  bool whole = source.minX() == 0 && source.minY() == 0 && source.maxX() == tw && source.maxY() == th;
  if (whole && softwareShortcuts() && drawShortcut(texture, q, color, blend)) return;
  if (!whole && softwareShortcuts() && writePart(texture, q, color, blend)) return;
  if (softwareShortcuts() && writeTriangles(texture, q, kQuad, 6, blend)) return;
  addTriangles(texture, blend, q, 4, kQuad, 6);
}

bool Renderer::pictureCoversOutput(Texture* texture, const Rect& source, const Affine& world, const Rect& local,
                                   Color4B color, bool flipX, bool flipY, BlendFunc blend) {
  if (!softwareShortcuts() || !skipCovered_ || !targets_.empty() || !probeTargets_.empty() || clipping()) return false;
  if (!texture || texture->isRenderTarget() || !texture->image() || texture->width() <= 0 || texture->height() <= 0) {
    return false;
  }
  if (blend != BlendFunc::normal() || !(color == Color4B(255, 255, 255, 255)) || flipX || flipY) return false;
  // However the picture is then drawn (copied, stretched once or anew, by
  // SDL or here) it fills the rectangle drawImage puts it into with its own
  // opaque pixels.
  const Size out = outputSize();
  SDL_Rect r;
  // Scaled onto the output (a logical size), the rectangle could fall a
  // pixel short of its edge.
  return wholePictureRect(*texture, source, world, local, out, &r) && coversWhole(r, out) &&
         oneToOne(static_cast<int>(out.width), static_cast<int>(out.height)) &&
         (probing_ ? copies_->opaqueNextFrame(*texture) : copies_->opaque(*texture));
}

// What follows mirrors how SDL's software renderer draws a textured quad:
// one whose corners are upright and share one colour becomes a copy of the
// texture into the integer rectangle of its truncated position and size. A
// copy of another size is stretched (linear filter) into a temporary surface
// of the whole rectangle and that is blended in; only a rectangle that lies
// on the output but crosses the clip is stretched in clipped parts instead,
// which gives other pixels, so it keeps the plain path. A copy of unchanged
// size is a plain blit; with an opaque picture and no tint blending it gives
// the picture's own pixels, exactly what copying it gives.
bool Renderer::drawShortcut(Texture* texture, const Vertex q[4], Color4B color, BlendFunc blend) {
  const bool added = blend == BlendFunc::additive();
  if ((blend != BlendFunc::normal() && !added) || !targets_.empty() || texture->isRenderTarget() || !texture->image()) {
    return false;
  }
  const softblit::Modulation mod{color.r, color.g, color.b, color.a, added};
  // Written here where our kernels compute what SDL's blit for it does;
  // glowing pictures only so (they are left to SDL otherwise).
  const bool writable = direct_ && (mod.plain() || softblit::modulatedMatchesSdl());
  if (added && !writable) return false;
  // Mirrored or upside down (flipped, or turned by 180 degrees): SDL's
  // software renderer puts the pair of triangles to its test for a
  // rectangle; one it takes, at the picture's own size, it copies walking
  // the picture backwards and blits that copy as it blits the picture
  // itself. The same is done here; stretched, it is left to SDL, and a pair
  // it does not take is writeTriangles'.
  if (q[0].uv.x > q[1].uv.x || q[2].uv.y > q[0].uv.y || q[0].position.x > q[1].position.x ||
      q[2].position.y < q[0].position.y) {
    const Image* image = texture->image();
    const int tw = texture->width(), th = texture->height();
    if (!writable || image->width() != tw || image->height() != th) return false;
    const float h = outputHeight();
    softblit::Corner c[4];
    for (int i = 0; i < 4; ++i) c[i] = {q[i].position.x, h - q[i].position.y, q[i].uv.x, q[i].uv.y};
    int a = 0, b = 0;
    if (!softblit::takenForRectangle(c, kQuad, &a, &b)) return false;
    // The part of the picture and the rectangle, as SDL works them out.
    int sx = static_cast<int>(c[a].u * tw), sy = static_cast<int>(c[a].v * th);
    int sw = static_cast<int>(c[b].u * tw - sx), sh = static_cast<int>(c[b].v * th - sy);
    const bool flipX = sw < 0, flipY = sh < 0;
    if (flipX) sw = -sw, sx -= sw;
    if (flipY) sh = -sh, sy -= sh;
    const float left = c[a].x, top = c[a].y, w = c[b].x - left, height = c[b].y - top;
    if (sx != 0 || sy != 0 || sw != tw || sh != th || !(std::fabs(left) < kFar && std::fabs(top) < kFar) ||
        static_cast<int>(w) != tw || static_cast<int>(height) != th) {
      return false;
    }
    thread_local std::vector<uint8_t> mirrored;
    const softblit::Pixels picture{const_cast<uint8_t*>(image->pixels()), image->stride(), tw, th};
    softblit::mirror(picture, flipX, flipY, &mirrored);
    return writeDirect(mirrored.data(), tw * 4, tw, th, static_cast<int>(left), static_cast<int>(top), false, false,
                       mod);
  }
  // Upright: the same corner order the batch uses, lower-left first.
  const Size out = outputSize();
  SDL_Rect r;
  // Less than a pixel across (a star at the start or end of its pulse):
  // nothing to draw, where SDL draws nothing of it either.
  bool empty = false;
  if (!uprightRect(q, out, &r, &empty)) return empty && emptyQuadsLeaveOutput();
  const bool onOutput = r.x >= 0 && r.y >= 0 && r.x + r.w <= out.width && r.y + r.h <= out.height;

  const bool untinted = color == Color4B(255, 255, 255, 255);
  const bool plainCopy = untinted && !added && copies_->opaque(*texture);
  const BlendFunc use = plainCopy ? BlendFunc::opaque() : blend;
  // The first thing drawn replaces every pixel of the output.
  const bool coversOutput = plainCopy && !clipping() && coversWhole(r, out);
  SoftwareCopies::Copy* copy = nullptr;
  SDL_Rect part{0, 0, 0, 0};
  if (r.w != texture->width() || r.h != texture->height()) {
    if (!texture->smooth()) return false;
    if (onOutput && clipping()) {
      SDL_Rect clip;
      SDL_RenderGetClipRect(sdl_, &clip);
      if (r.x < clip.x || r.y < clip.y || r.x + r.w > clip.x + clip.w || r.y + r.h > clip.y + clip.h) return false;
    }
    const SDL_Rect shown = copiedPart(r, out);
    copy = copies_->find(*texture, r.w, r.h, shown);
    if (!copy) return writable && writeStretched(*texture, r, plainCopy, coversOutput, mod);
    // Its place, in values SDL truncates to exactly that rectangle.
    part = SDL_Rect{r.x + shown.x, r.y + shown.y, shown.w, shown.h};
  }
  if (writable) {
    const bool written =
        copy ? !copy->pixels.empty() && writeDirect(copy->pixels.data(), part.w * 4, part.w, part.h, part.x, part.y,
                                                    plainCopy, coversOutput, mod, copies_->coverage(*copy))
             : writeDirect(texture->image()->pixels(), texture->image()->stride(), r.w, r.h, r.x, r.y, plainCopy,
                           coversOutput, mod, copies_->coverage(*texture));
    if (written) return true;
  }
  if (added) return false;
  SDL_Texture* handle = copy ? copies_->deviceTexture(*copy) : nullptr;
  if (copy && !handle) return false;
  if (clearPending_ && !batchOpen_ && coversOutput) clearPending_ = false;
  Vertex c[4] = {q[0], q[1], q[2], q[3]};
  if (copy) {
    const float x0 = static_cast<float>(part.x), x1 = static_cast<float>(part.x + part.w);
    const float yLow = out.height - static_cast<float>(part.y + part.h),
                yHigh = out.height - static_cast<float>(part.y);
    c[0] = {{x0, yLow}, color, {0, 1}};
    c[1] = {{x1, yLow}, color, {1, 1}};
    c[2] = {{x0, yHigh}, color, {0, 0}};
    c[3] = {{x1, yHigh}, color, {1, 0}};
  }
  addTriangles(texture, use, c, 4, kQuad, 6, handle);
  return true;
}

// What drawShortcut would ask of the copies for this picture, asked now:
// the same checks in the same order, up to the copy (made ahead, within the
// frame's room for that) and the coverages it would walk.
void Renderer::prepareImage(Texture* texture, const Rect& source, const Affine& world, const Rect& local, Color4B color,
                            bool flipX, bool flipY, BlendFunc blend) {
  if (!inFrame_ || probing_ || !softwareShortcuts() || !targets_.empty() || flipX || flipY) return;
  if (!texture || texture->isRenderTarget() || !texture->image() || texture->width() <= 0 || texture->height() <= 0) {
    return;
  }
  if (local.size.width == 0 || local.size.height == 0) return;
  const bool added = blend == BlendFunc::additive();
  if (blend != BlendFunc::normal() && !added) return;
  const softblit::Modulation mod{color.r, color.g, color.b, color.a, added};
  const bool writable = direct_ && (mod.plain() || softblit::modulatedMatchesSdl());
  if (added && !writable) return;
  const Size out = outputSize();
  SDL_Rect r;
  if (!wholePictureRect(*texture, source, world, local, out, &r)) return;
  if (preparing_ && copies_->newPixels(*texture)) preparedNew_ = true;
  // Whether it is opaque is read from its coverage.
  const bool ownSize = r.w == texture->width() && r.h == texture->height();
  if ((color == Color4B(255, 255, 255, 255) && !added) || (ownSize && writable)) copies_->coverage(*texture, true);
  if (ownSize || !texture->smooth()) return;
  SoftwareCopies::Copy* copy = copies_->find(*texture, r.w, r.h, copiedPart(r, out), true);
  if (copy && writable) copies_->coverage(*copy, true);
}

void Renderer::prepareDrawing(const Texture& target, const std::function<void()>& draw) {
  if (!inFrame_ || probing_ || !softwareShortcuts() || !targets_.empty() || preparing_ || !draw) return;
  const int64_t pixels = static_cast<int64_t>(target.width()) * target.height();
  if (!copies_->aheadRoom(pixels)) return;
  // A target pushed meanwhile (read back), or a picture drawn with pixels
  // new in this frame (made from the target's): that work was done.
  const uint64_t pushed = targetDraws_;
  preparing_ = true;
  preparedNew_ = false;
  draw();
  preparing_ = false;
  if (targetDraws_ != pushed || preparedNew_) copies_->takeAheadRoom(pixels);
}

// SDL's software renderer draws an upright quad of one colour over a part
// of a picture as a copy of that part: the part from the texture
// coordinates of its top-left and bottom-right corners, each multiplied by
// the picture's size in floats and truncated (the size taken as the
// truncated difference), into the integer rectangle drawShortcut computes;
// at another size stretched (linear filter) into a surface of the whole
// rectangle and blended in from there. The same is done here, the part read
// in place.
bool Renderer::writePart(Texture* texture, const Vertex q[4], Color4B color, BlendFunc blend) {
  if (!direct_ || blend != BlendFunc::normal() || !targets_.empty() || !texture || texture->isRenderTarget()) {
    return false;
  }
  const Image* image = texture->image();
  if (!image || image->empty() || (!clips_.empty() && clips_.back().empty())) return false;
  const Size out = outputSize();
  SDL_Rect r;
  if (!uprightRect(q, out, &r)) return false;
  if (q[0].uv.x != q[2].uv.x || q[1].uv.x != q[3].uv.x || q[0].uv.y != q[1].uv.y || q[2].uv.y != q[3].uv.y) {
    return false;
  }
  const int tw = texture->width(), th = texture->height();
  if (tw != image->width() || th != image->height()) return false;
  const float u0 = q[2].uv.x, v0 = q[2].uv.y, u1 = q[1].uv.x, v1 = q[1].uv.y;
  if (!(u0 >= 0 && v0 >= 0 && u1 <= 1 && v1 <= 1)) return false;
  SDL_Rect part;
  part.x = static_cast<int>(u0 * static_cast<float>(tw));
  part.y = static_cast<int>(v0 * static_cast<float>(th));
  part.w = static_cast<int>(u1 * static_cast<float>(tw) - static_cast<float>(part.x));
  part.h = static_cast<int>(v1 * static_cast<float>(th) - static_cast<float>(part.y));
  if (part.w <= 0 || part.h <= 0 || part.x < 0 || part.y < 0 || part.x + part.w > tw || part.y + part.h > th) {
    return false;
  }
  const int pitch = image->stride();
  const uint8_t* from =
      image->pixels() + static_cast<std::size_t>(part.y) * pitch + static_cast<std::size_t>(part.x) * 4;
  const softblit::Modulation mod{color.r, color.g, color.b, color.a, false};
  if (part.w == r.w && part.h == r.h) return writeDirect(from, pitch, r.w, r.h, r.x, r.y, false, false, mod);
  if (!texture->smooth()) return false;
  // Stretched in clipped parts when it lies on the output but crosses the
  // clip: left to SDL.
  const bool onOutput = r.x >= 0 && r.y >= 0 && r.x + r.w <= out.width && r.y + r.h <= out.height;
  if (onOutput && clipping()) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl_, &clip);
    if (r.x < clip.x || r.y < clip.y || r.x + r.w > clip.x + clip.w || r.y + r.h > clip.y + clip.h) return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 4;
  if (bytes > SoftwareCopies::kMaxBytes) return false;
  if (stretched_.size() < bytes) stretched_.resize(bytes);
  const softblit::Pixels source{const_cast<uint8_t*>(from), pitch, part.w, part.h};
  if (!softblit::stretch(source, softblit::Pixels{stretched_.data(), r.w * 4, r.w, r.h})) return false;
  return writeDirect(stretched_.data(), r.w * 4, r.w, r.h, r.x, r.y, false, false, mod);
}

// A size not copied (yet): stretched as SDL would, into pixels kept for the
// next one, and written.
bool Renderer::writeStretched(const Texture& texture, const SDL_Rect& r, bool opaque, bool coversOutput,
                              const softblit::Modulation& mod) {
  const std::size_t bytes = static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 4;
  if (bytes > SoftwareCopies::kMaxBytes) return false;
  // Where the next frame is likely to copy this size, the copies stretch
  // it and keep the part on the output for that copy (drawn, as the copy
  // is, at its place: the rest lies off the output).
  const SDL_Rect shown = copiedPart(r, outputSize());
  if (const uint8_t* kept = copies_->stretchOnce(texture, r.w, r.h, shown, &stretched_)) {
    return writeDirect(kept, shown.w * 4, shown.w, shown.h, r.x + shown.x, r.y + shown.y, opaque, coversOutput, mod);
  }
  if (stretched_.size() < bytes) stretched_.resize(bytes);
  const Image* image = texture.image();
  const softblit::Pixels from{const_cast<uint8_t*>(image->pixels()), image->stride(), image->width(), image->height()};
  if (!softblit::stretch(from, softblit::Pixels{stretched_.data(), r.w * 4, r.w, r.h})) return false;
  return writeDirect(stretched_.data(), r.w * 4, r.w, r.h, r.x, r.y, opaque, coversOutput, mod);
}

// What SDL's blit would do with the picture, done here: whatever was queued
// for SDL is drawn first, so that the order of drawing holds.
bool Renderer::writeDirect(const uint8_t* pixels, int pitch, int w, int h, int atX, int atY, bool opaque,
                           bool coversOutput, const softblit::Modulation& mod, const softblit::Coverage* coverage) {
  if (!opaque && !(mod.plain() ? softblit::blendMatchesSdl() : softblit::modulatedMatchesSdl())) return false;
  flush();
  if (clearPending_ && coversOutput) {
    clearPending_ = false;
  } else {
    clearNow();
  }
  SDL_RenderFlush(sdl_);
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  const softblit::Pixels from{const_cast<uint8_t*>(pixels), pitch, w, h};
  const softblit::Pixels to{static_cast<uint8_t*>(surface_->pixels), surface_->pitch, surface_->w, surface_->h};
  // The clip as SDL holds it (what its blit would be limited to).
  SDL_Rect within{0, 0, surface_->w, surface_->h};
  if (clipping()) SDL_RenderGetClipRect(sdl_, &within);
  outputWritten();
  eachDamaged(within, SDL_Rect{atX, atY, w, h}, [&](const SDL_Rect& part) {
    if (opaque) {
      softblit::copy(from, to, SDL_Point{atX, atY}, part);
    } else {
      softblit::blend(from, to, SDL_Point{atX, atY}, part, mod, coverage);
    }
  });
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  ++frameCalls_;
  ++totalCalls_;
  ++frameWritten_;
  frameTriangles_ += 2;
  return true;
}

// Triangles of a picture in one colour, written as SDL's software renderer
// would rasterise them one by one (turned pictures and particles): false,
// with nothing drawn, where that cannot be done here.
// Every caller hands over one pair of triangles (a particle, a glyph, a
// turned picture), so the corners fit on the stack.
constexpr int kMaxWrittenCorners = 6;

bool Renderer::writeTriangles(Texture* texture, const Vertex* v, const int* idx, int count, BlendFunc blend) {
  const bool added = blend == BlendFunc::additive();
  if (!direct_ || !targets_.empty() || !texture || texture->isRenderTarget() || !texture->image() ||
      (blend != BlendFunc::normal() && !added) || count <= 0 || count % 3 != 0 || count > kMaxWrittenCorners ||
      !softblit::trianglesMatchSdl() || !softblit::modulatedMatchesSdl()) {
    return false;
  }
  const Color4B color = v[idx ? idx[0] : 0].color;
  const Image* image = texture->image();
  const softblit::Pixels picture{const_cast<uint8_t*>(image->pixels()), image->stride(), image->width(),
                                 image->height()};
  // As addTriangles hands them to SDL: y flipped.
  const float h = outputHeight();
  softblit::Corner corners[kMaxWrittenCorners];
  for (int i = 0; i < count; ++i) {
    const Vertex& x = v[idx ? idx[i] : i];
    if (!(x.color == color)) return false;
    corners[i] = {x.position.x, h - x.position.y, x.uv.x, x.uv.y};
  }
  for (int i = 0; i < count; i += 3) {
    if (!softblit::triangleFits(picture, &corners[i])) return false;
  }
  // SDL draws two triangles that share two corners (by index) and make an
  // upright rectangle as a stretched picture, not as triangles: given
  // indices, a pair with corners in line across or down (an upright or
  // right-angled picture, or one turned by 45 degrees) is put to SDL's own
  // test for a rectangle, and left to it if it passes (or where this SDL
  // was not seen to draw such pairs as triangles). Without indices each
  // triangle is its own three, and SDL rasterises every one.
  bool inLine = false;
  for (int i = 0; idx && i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (corners[i].x == corners[j].x || corners[i].y == corners[j].y) {
        inLine = inLine || !(corners[i].x == corners[j].x && corners[i].y == corners[j].y);
      }
    }
  }
  if (inLine) {
    if (count != 6 || !softblit::lineUpTrianglesMatchSdl()) return false;
    softblit::Corner byIndex[kMaxWrittenCorners];
    for (int i = 0; i < count; ++i) {
      if (idx[i] < 0 || idx[i] >= kMaxWrittenCorners) return false;
      byIndex[idx[i]] = corners[i];
    }
    if (softblit::takenForRectangle(byIndex, idx)) return false;
  }
  flush();
  clearNow();
  SDL_RenderFlush(sdl_);
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  const softblit::Pixels to{static_cast<uint8_t*>(surface_->pixels), surface_->pitch, surface_->w, surface_->h};
  SDL_Rect within{0, 0, surface_->w, surface_->h};
  if (clipping()) SDL_RenderGetClipRect(sdl_, &within);
  const softblit::Modulation mod{color.r, color.g, color.b, color.a, added};
  outputWritten();
  for (int i = 0; i < count; i += 3) {
    // Every pixel it can reach (its corners truncated), and more.
    const softblit::Corner* c = &corners[i];
    const int x0 = static_cast<int>(std::floor(std::min({c[0].x, c[1].x, c[2].x}))) - 2;
    const int x1 = static_cast<int>(std::ceil(std::max({c[0].x, c[1].x, c[2].x}))) + 2;
    const int y0 = static_cast<int>(std::floor(std::min({c[0].y, c[1].y, c[2].y}))) - 2;
    const int y1 = static_cast<int>(std::ceil(std::max({c[0].y, c[1].y, c[2].y}))) + 2;
    const SDL_Rect reach{x0, y0, x1 - x0, y1 - y0};
    eachDamaged(within, reach, [&](const SDL_Rect& part) { softblit::triangle(picture, to, part, c, mod); });
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  ++frameCalls_;
  ++totalCalls_;
  ++frameWritten_;
  frameTriangles_ += count / 3;
  return true;
}

void Renderer::fillRect(const Affine& world, const Rect& local, Color4B color, BlendFunc blend) {
  if (local.size.width == 0 || local.size.height == 0) return;
  Vertex q[4];
  q[0] = {world.apply({local.minX(), local.minY()}), color, {0, 0}};
  q[1] = {world.apply({local.maxX(), local.minY()}), color, {0, 0}};
  q[2] = {world.apply({local.minX(), local.maxY()}), color, {0, 0}};
  q[3] = {world.apply({local.maxX(), local.maxY()}), color, {0, 0}};
  drawQuad(nullptr, q, blend);
}

void Renderer::flush() {
  if (!batchOpen_) return;
  batchOpen_ = false;
  Texture* texture = batchTexture_;
  SDL_Texture* copy = batchCopy_;
  batchTexture_ = nullptr;
  batchCopy_ = nullptr;
  if (!indices_.empty() && sdl_) {
    clearNow();
    SDL_BlendMode mode = sdlBlendMode(batchBlend_, customBlend_);
    SDL_Texture* handle = nullptr;
    bool ok = true;
    if (copy) {
      handle = copy;
      SDL_SetTextureBlendMode(handle, mode);
    } else if (texture) {
      handle = texture->handle(sdl_);
      ok = handle != nullptr;
      if (ok) SDL_SetTextureBlendMode(handle, mode);
    } else {
      SDL_SetRenderDrawBlendMode(sdl_, mode);
    }
    if (ok) {
      int rc = SDL_RenderGeometryRaw(sdl_, handle, xy_.data(), 2 * sizeof(float),
                                     reinterpret_cast<const SDL_Color*>(colors_.data()), 4, uv_.data(),
                                     2 * sizeof(float), static_cast<int>(xy_.size() / 2), indices_.data(),
                                     static_cast<int>(indices_.size()), sizeof(int));
      if (rc != 0) logf("RENDER", "geometry call failed: %s", SDL_GetError());
      if (targets_.empty()) {
        sdlDrew_ = true;
        outputWritten();
      }
      ++frameCalls_;
      ++totalCalls_;
      frameTriangles_ += static_cast<int>(indices_.size() / 3);
    }
  }
  xy_.clear();
  colors_.clear();
  uv_.clear();
  indices_.clear();
}

// ---- clipping ----

bool Renderer::deviceClip(SDL_Rect* r) const {
  if (clips_.empty()) return false;
  // Within the output first: a clip reaching far past it would not fit the
  // integers SDL takes (and only its part on the output matters).
  const Size out = outputSize();
  const Rect c = intersect(clips_.back(), Rect(0, 0, out.width, out.height));
  if (c.empty()) {
    // Wholly off the output (or empty, or NaN): a 0 x 0 device rectangle
    // shows nothing, and no coordinate of it has to be converted.
    *r = SDL_Rect{0, 0, 0, 0};
    return true;
  }
  float h = out.height;
  int x0 = static_cast<int>(std::floor(c.minX()));
  int x1 = static_cast<int>(std::ceil(c.maxX()));
  int top = static_cast<int>(std::floor(h - c.maxY()));
  int bottom = static_cast<int>(std::ceil(h - c.minY()));
  *r = SDL_Rect{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
  return true;
}

void Renderer::applyClip() {
  if (!sdl_) return;
  SDL_Rect r;
  SDL_RenderSetClipRect(sdl_, deviceClip(&r) ? &r : nullptr);
}

void Renderer::pushClip(const Rect& worldRect) {
  Rect r = worldRect;
  if (r.size.width < 0 || r.size.height < 0 || !std::isfinite(r.minX()) || !std::isfinite(r.minY())) r = Rect();
  if (probing_) {
    const float f[4] = {worldRect.minX(), worldRect.minY(), worldRect.size.width, worldRect.size.height};
    noteBytes(f, sizeof(f));
    // Kept as drawing keeps it (what is drawn within it is noted with it).
    clips_.push_back(clips_.empty() ? r : intersect(clips_.back(), r));
    return;
  }
  flush();
  clips_.push_back(clips_.empty() ? r : intersect(clips_.back(), r));
  applyClip();
}

void Renderer::popClip() {
  if (probing_) {
    note(0x707);
    if (!clips_.empty()) clips_.pop_back();
    return;
  }
  if (clips_.empty()) {
    logf("RENDER", "popClip without a matching pushClip: ignored");
    return;
  }
  flush();
  clips_.pop_back();
  applyClip();
}

// ---- targets ----

bool Renderer::pushTarget(Texture* target) {
  if (probing_) {
    noteTexture(target);
    probeTargets_.push_back(target);
    return true;  // drawn into for real only when the frame is
  }
  ++targetDraws_;
  if (!sdl_) {
    logf("RENDER", "cannot draw into a render texture: no SDL renderer");
    return false;
  }
  if (!target || !target->isRenderTarget()) {
    logf("RENDER", "cannot draw into a texture that is not a render target");
    return false;
  }
  SDL_Texture* handle = target->handle(sdl_);
  if (!handle) return false;
  flush();
  clearNow();
  if (SDL_SetRenderTarget(sdl_, handle) != 0) {
    logf("RENDER", "cannot draw into a %dx%d render texture: %s", target->width(), target->height(), SDL_GetError());
    SDL_Texture* back = targets_.empty() ? nullptr : targets_.back().texture->handle(sdl_);
    SDL_SetRenderTarget(sdl_, back);
    return false;
  }
  target->retain();
  targets_.push_back({target, clips_});
  clips_.clear();
  applyClip();
  return true;
}

void Renderer::popTarget() {
  if (probing_) {
    note(0x7a7);
    if (!probeTargets_.empty()) probeTargets_.pop_back();
    return;
  }
  if (targets_.empty()) {
    logf("RENDER", "popTarget without a matching pushTarget: ignored");
    return;
  }
  flush();
  Target top = targets_.back();
  targets_.pop_back();
  SDL_Texture* back = targets_.empty() ? nullptr : targets_.back().texture->handle(sdl_);
  SDL_SetRenderTarget(sdl_, back);
  clips_ = top.clips;
  applyClip();
  top.texture->release();
}

// The window shows the canvas scaled into part of it: read that part at the
// window's resolution, then sample it back to canvas pixels (the nearest
// window pixel for each).
int Renderer::readScaledCanvas(Image* image) {
  SDL_Rect view;
  float sx = 1, sy = 1;
  SDL_RenderGetViewport(sdl_, &view);
  SDL_RenderGetScale(sdl_, &sx, &sy);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  SDL_Rect real{static_cast<int>(view.x * sx), static_cast<int>(view.y * sy), static_cast<int>(view.w * sx),
                static_cast<int>(view.h * sy)};
  real.w = std::max(1, std::min(real.w, ow - real.x));
  real.h = std::max(1, std::min(real.h, oh - real.y));
  // Reading the window, SDL takes the rectangle in window pixels from the
  // viewport's corner: the logical state is set aside meanwhile.
  SDL_RenderSetLogicalSize(sdl_, 0, 0);
  SDL_RenderSetScale(sdl_, 1, 1);
  SDL_RenderSetViewport(sdl_, nullptr);
  std::vector<uint32_t> window(static_cast<size_t>(real.w) * real.h, 0);
  int rc = SDL_RenderReadPixels(sdl_, &real, SDL_PIXELFORMAT_RGBA32, window.data(), real.w * 4);
  int w = image->width(), h = image->height();
  SDL_RenderSetLogicalSize(sdl_, w, h);
  if (rc != 0) return rc;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image->pixels() + static_cast<size_t>(y) * image->stride());
    int wy = std::min(real.h - 1, static_cast<int>((y + 0.5) * real.h / h));
    for (int x = 0; x < w; ++x) {
      int wx = std::min(real.w - 1, static_cast<int>((x + 0.5) * real.w / w));
      row[x] = window[static_cast<size_t>(wy) * real.w + wx];
    }
  }
  return 0;
}

Image* Renderer::readPixels() {
  if (probing_) {
    // A render texture read (a node bringing its shown copy up to date) is
    // read for real: nothing is drawn in a probe, so it holds what the
    // frame would read, and a probe that read nothing would leave the copy
    // stale. What the output holds mid-frame cannot be told.
    if (probeTargets_.empty() || !sdl_) {
      probeUnknown_ = true;
      return nullptr;
    }
    Texture* target = probeTargets_.back();
    SDL_Texture* handle = target ? target->handle(sdl_) : nullptr;
    Image* image = handle ? Image::create(target->width(), target->height()) : nullptr;
    if (!image) {
      probeUnknown_ = true;
      return nullptr;
    }
    SDL_Texture* before = SDL_GetRenderTarget(sdl_);
    const bool read =
        SDL_SetRenderTarget(sdl_, handle) == 0 &&
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, image->pixels(), image->stride()) == 0;
    SDL_SetRenderTarget(sdl_, before);
    if (!read) {
      probeUnknown_ = true;
      return nullptr;
    }
    return image;
  }
  if (!sdl_) {
    logf("RENDER", "cannot read pixels: no SDL renderer");
    return nullptr;
  }
  flush();
  clearNow();
  Size s = outputSize();
  int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
  Image* image = Image::create(w, h);
  if (!image) return nullptr;
  // Reading must see the whole target, not the clipped part.
  bool clipped = !clips_.empty();
  if (clipped) SDL_RenderSetClipRect(sdl_, nullptr);
  int rc = 0;
  int lw = 0, lh = 0;
  if (!currentTarget()) SDL_RenderGetLogicalSize(sdl_, &lw, &lh);
  if (lw > 0 && lh > 0) {
    rc = readScaledCanvas(image);
  } else {
    rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, image->pixels(), image->stride());
  }
  if (clipped) applyClip();
  if (rc != 0) {
    logf("RENDER", "cannot read %dx%d pixels: %s", w, h, SDL_GetError());
    return nullptr;
  }
  return image;
}

// ---- still frames ----

void Renderer::note(uint64_t word) {
  if (probing_) {
    probeHash_ = (probeHash_ ^ word) * 0x100000001b3ull;
    probeHash_ ^= probeHash_ >> 29;
  }
  callHash_ = (callHash_ ^ word) * 0x100000001b3ull;
  callHash_ ^= callHash_ >> 29;
}

void Renderer::noteBytes(const void* bytes, std::size_t n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    note(w);
  }
  uint64_t rest = 0;
  std::memcpy(&rest, p + i, n - i);
  note(rest ^ (static_cast<uint64_t>(n) << 56));
}

void Renderer::noteTexture(const Texture* texture) {
  note(reinterpret_cast<uintptr_t>(texture));
  if (!texture) return;
  note(texture->serial());
  note(texture->version());
  note(static_cast<uint64_t>(texture->width()) << 32 | static_cast<uint64_t>(texture->height()));
  note(static_cast<uint64_t>(texture->smooth()) | static_cast<uint64_t>(texture->isRenderTarget()) << 1);
  // A render texture's pixels change without a version of their own.
  if (texture->isRenderTarget() && keepingCalls()) callsUnsafe_ = true;
}

void Renderer::beginProbe() {
  probing_ = true;
  probeUnknown_ = !deferred_.empty() || !targets_.empty() || inFrame_;
  probeTargets_.clear();
  probeHash_ = 0xcbf29ce484222325ull;
  const Size out = outputSize();
  const float f[2] = {out.width, out.height};
  noteBytes(f, sizeof(f));
  note(static_cast<uint64_t>(clearColor_.r) | static_cast<uint64_t>(clearColor_.g) << 8 |
       static_cast<uint64_t>(clearColor_.b) << 16 | static_cast<uint64_t>(clearColor_.a) << 24);
  // Whatever was drawn into a render texture since (its pixels are shown
  // through it without a version of their own).
  note(targetDraws_);
}

bool Renderer::endProbe() {
  probing_ = false;
  return !probeUnknown_ && drawnKnown_ && probeHash_ == drawnHash_;
}

void Renderer::markDrawn() {
  drawnHash_ = probeHash_;
  drawnKnown_ = !probeUnknown_;
}

// ---- software output ----

void Renderer::setSoftwareShortcuts(bool on) {
  if (on == shortcuts_) return;
  flush();
  clearNow();
  shortcuts_ = on;
  drawnKnown_ = false;
  shownValid_ = false;
  if (!on) dropStretchedCopies();
}

std::size_t Renderer::stretchedCopies() const { return copies_ ? copies_->copies() : 0; }
std::size_t Renderer::stretchedCopyBytes() const { return copies_ ? copies_->bytes() : 0; }

void Renderer::setOutputSurface(SDL_Surface* surface) {
  if (!copies_) return;  // not a software renderer: nothing to write into
  flush();
  clearNow();
  const bool usable = surface && surface->format && surface->format->format == SDL_PIXELFORMAT_RGBA32;
  if (surface && !usable) logf("RENDER", "the output surface is not RGBA32: pictures are left to SDL");
  surface_ = usable ? surface : nullptr;
  direct_ = false;
  shownValid_ = false;
  copies_->setKeepPixels(surface_ != nullptr);
}

void Renderer::dropStretchedCopies() {
  if (!copies_) return;
  flush();  // a batch may name a copy
  copies_->clear();
  stretched_ = std::vector<uint8_t>();
}

}  // namespace engine
