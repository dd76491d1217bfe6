// Drawing on SDL's 2D renderer.
//
// Coordinates: everything given to the renderer is in world space, y-up,
// origin at the lower-left corner of the current target (the window, or a
// render texture while one is being drawn into), one unit per pixel. The
// renderer flips y for SDL's y-down output.
//
// Batching: triangles are collected while they share a texture, a blend
// function and the clip rectangle; anything else (another texture, another
// blend, a clip change, a deferred command, a target change, the end of the
// frame) flushes them with ONE SDL_RenderGeometry call. geometryCalls() counts
// those calls in the current frame.
//
// Colours: textures hold straight (not premultiplied) alpha and are drawn
// with BlendFunc::normal(); vertex colours multiply the texture's colour and
// alpha. Render textures hold premultiplied colour (see RenderTexture.h).
//
// On SDL's software renderer (headless runs, screenshots, machines without a
// GPU) three shortcuts leave every pixel as it would be without them: a
// whole picture drawn upright at the same pixel size frame after frame is
// drawn from a copy stretched once with the same filter; an opaque picture
// drawn untinted is copied instead of blended; and the clear is skipped when
// the first thing drawn is an opaque picture covering the whole output. A
// picture drawn by a shortcut is a batch apart from its neighbours. Where the
// platform hands over the surface the software renderer draws into
// (headless), a picture drawn at its own size (or from its copy), tinted,
// faded or glowing or not, is written into that surface here, several pixels
// at a time, with the very arithmetic of SDL's blit; it counts as one
// geometry call. Turned pictures, and every pair of triangles given to
// drawTriangles over a picture or a part of it (particles, upright or not,
// and a label's glyphs: SDL takes two triangles for a picture only when
// they share corners by index, which drawTriangles' never do), are
// rasterised here as SDL's software renderer rasterises them (checked
// against it at start); a part drawn with drawImage (a sub-rectangle) is
// copied or stretched here as SDL copies it; SDL draws the rest. The frame's walk of the scene leaves
// out whatever a picture covering the whole output opaquely hides
// (pictureCoversOutput). A frame drawn by drawFrame on that surface is drawn
// only where its drawing calls differ from the last frame's (see there).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Image;
class SoftwareCopies;
namespace softblit {
struct Modulation;
class Coverage;
}  // namespace softblit
class Texture;

enum class BlendFactor {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstColor,
  OneMinusDstColor,
  DstAlpha,
  OneMinusDstAlpha,
};

// result = source * srcFactor + destination * dstFactor (colour and alpha
// alike, except for the built-in cases the renderer maps to SDL's own modes).
struct BlendFunc {
  BlendFactor source = BlendFactor::SrcAlpha;
  BlendFactor destination = BlendFactor::OneMinusSrcAlpha;

  // Straight alpha: src * a + dst * (1 - a).
  static constexpr BlendFunc normal() { return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}; }
  // Glow: src * a + dst.
  static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
  // Premultiplied colour: src + dst * (1 - a).
  static constexpr BlendFunc premultiplied() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
  // Copy: src replaces dst.
  static constexpr BlendFunc opaque() { return {BlendFactor::One, BlendFactor::Zero}; }
  // From GL enum numbers as particle files store them (0 zero, 1 one,
  // 0x300-0x305 src/dst colour and alpha factors, 0x306/0x307 dst colour).
  // An unknown number gives normal() and sets *ok to false when ok is given.
  static BlendFunc fromGL(int source, int destination, bool* ok = nullptr);

  constexpr bool operator==(BlendFunc o) const { return source == o.source && destination == o.destination; }
  constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }
};

// One corner of a triangle: world position (y-up), colour, and texture
// coordinates (0..1; v = 0 is the top row of the texture).
struct Vertex {
  Vec2 position;
  Color4B color;
  Vec2 uv;
};

class Renderer {
public:
  // Draws through `sdl` (not owned; it must outlive this renderer). The
  // platform layer makes one; tests may make their own on a software renderer.
  explicit Renderer(SDL_Renderer* sdl);
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Starts a frame: resets the counters, clears the output with the clear
  // colour. Drawing calls are accepted only between beginFrame and endFrame,
  // or while a render texture is being drawn into.
  virtual void beginFrame();
  // Ends a frame: flushes the batch, runs the commands deferred before this
  // frame, leaves the picture in the output (the platform presents it).
  virtual void endFrame();
  // True between beginFrame and endFrame.
  bool inFrame() const { return inFrame_; }

  void setClearColor(Color4B c) { clearColor_ = c; }
  Color4B clearColor() const { return clearColor_; }
  // Pixel size of the current target (the window's output, or a render
  // texture while drawing into one). A window that scales a fixed canvas to
  // its size (SDL's logical size) reports the canvas.
  Size outputSize() const;

  // ---- drawing (world space) ----
  // Triangles: `count` vertices, three per triangle. Null texture = plain
  // colour. Does not take ownership of anything.
  void drawTriangles(Texture* texture, const Vertex* vertices, int count, BlendFunc blend = BlendFunc::normal());
  // Indexed triangles: `indexCount` indices into `vertices`, three per
  // triangle; out-of-range indices make the call draw nothing (and log).
  void drawIndexed(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                   BlendFunc blend = BlendFunc::normal());
  // A quad of corners in order lower-left, lower-right, upper-left,
  // upper-right.
  void drawQuad(Texture* texture, const Vertex corners[4], BlendFunc blend = BlendFunc::normal());
  // A picture: the texture's sub-rectangle `source` (texture pixels, origin
  // at its top-left, y down) stretched over the local rectangle `local`
  // (y-up), placed by `world`. Flips mirror the picture inside `local`.
  void drawImage(Texture* texture, const Rect& source, const Affine& world, const Rect& local, Color4B color,
                 bool flipX = false, bool flipY = false, BlendFunc blend = BlendFunc::normal());
  // A solid rectangle `local` placed by `world`.
  void fillRect(const Affine& world, const Rect& local, Color4B color, BlendFunc blend = BlendFunc::normal());
  // Sends the collected triangles now (normally automatic).
  void flush();

  // ---- clipping ----
  // Limits drawing to `worldRect` intersected with the current clip, until
  // the matching popClip. Unbalanced pops are ignored (and logged).
  void pushClip(const Rect& worldRect);
  void popClip();
  // True while a clip rectangle is pushed.
  bool clipping() const { return !clips_.empty(); }
  // The current clip in world space; an empty Rect when nothing clips.
  Rect currentClip() const { return clips_.empty() ? Rect() : clips_.back(); }

  // ---- deferred commands ----
  // Queues fn to run during drawing. Queued while a frame is being drawn, it
  // runs at that point of the draw order (after everything drawn before it,
  // before everything drawn after it). Queued outside a frame, it runs during
  // the next frame, after the scene has been drawn and before the frame ends.
  void defer(std::function<void(Renderer&)> fn);
  std::size_t pendingCommands() const { return deferred_.size(); }
  // Drops queued commands without running them (tests, shutdown).
  void discardCommands() { deferred_.clear(); }

  // ---- render targets (used by RenderTexture) ----
  // Makes `target` (a render-target texture) the output until popTarget; the
  // clip stack and y mapping follow the target's size. Returns false (and
  // logs) when the device refuses; nothing is pushed then.
  bool pushTarget(Texture* target);
  void popTarget();
  Texture* currentTarget() const { return targets_.empty() ? nullptr : targets_.back().texture; }
  // Reads the current target's pixels into a new upright image (row 0 =
  // top). Returns a not-yet-owned image, or null (and logs) on failure.
  Image* readPixels();

  // ---- counters ----
  // SDL_RenderGeometry calls in the current (or, after endFrame, the last)
  // frame, and since the renderer was made.
  int geometryCalls() const { return frameCalls_; }
  uint64_t totalGeometryCalls() const { return totalCalls_; }
  // Triangles sent in the current / last frame.
  int trianglesDrawn() const { return frameTriangles_; }
  // Pictures of those written into the output surface directly (see the
  // top) in the current / last frame.
  int picturesWritten() const { return frameWritten_; }
  // Pairs of triangles given to drawTriangles in the current / last frame
  // (particles), and those of them that took the software shortcuts.
  int trianglePairs() const { return frameQuads_; }
  int trianglePairsShortcut() const { return frameQuadsShortcut_; }

  SDL_Renderer* sdl() const { return sdl_; }
  // True when the device composes arbitrary blend functions; otherwise the
  // nearest built-in mode is used.
  bool supportsCustomBlend() const { return customBlend_; }

  // ---- still frames ----
  // A probe: from beginProbe() to endProbe() drawing calls draw nothing and
  // only note what they would draw (textures by identity and version, every
  // vertex, colour, clip and target). endProbe() is true when that is
  // exactly what the frame last marked with markDrawn() showed, and nothing
  // in between can have changed it (a render texture drawn into, a deferred
  // command): the shown frame can stay. markDrawn() after drawing a frame
  // that was probed just before; forgetDrawn() when what is shown is lost
  // (a window uncovered or resized).
  void beginProbe();
  bool endProbe();
  void markDrawn();
  void forgetDrawn() { drawnKnown_ = false; }

  // ---- software output ----
  // True when drawing goes through SDL's software renderer.
  bool software() const { return software_; }
  // The shortcuts described at the top (on by default; off draws the plain
  // way, for comparing the two). Turning them off drops the copies.
  void setSoftwareShortcuts(bool on);
  bool softwareShortcuts() const { return software_ && shortcuts_; }
  // True when drawImage with these arguments would now replace every pixel
  // of the frame's output with opaque ones: a whole, opaque picture drawn
  // upright, unflipped and untinted over a rectangle that covers the output,
  // with no clip and no render target, on the software output with its
  // shortcuts, mapped one to one onto the output's pixels. Nothing drawn
  // before such a picture can show, and the frame's walk of the scene
  // leaves it out (Scene::visit).
  bool pictureCoversOutput(Texture* texture, const Rect& source, const Affine& world, const Rect& local, Color4B color,
                           bool flipX, bool flipY, BlendFunc blend);
  // Leaving out what such a picture hides (on by default; off draws all of
  // it, for comparing the two).
  void setSkipCovered(bool on) { skipCovered_ = on; }
  bool skipCovered() const { return skipCovered_; }
  // What drawImage with these arguments will need from the shortcuts when
  // it is drawn in a later frame (a pre-stretched copy, the coverages it
  // walks, whether the picture is opaque), made ready now, drawing nothing;
  // the copies within a bound per frame. For a picture hidden under one
  // that covers the output (Scene::visit), so that the frame that uncovers
  // it finds all of that made. Only within a frame on the software output.
  void prepareImage(Texture* texture, const Rect& source, const Affine& world, const Rect& local, Color4B color,
                    bool flipX, bool flipY, BlendFunc blend);
  // Runs `draw` with the pictures it draws prepared (prepareImage) in
  // place of drawn, and its triangles left out: for a node whose draw()
  // makes what it shows from the render target `target` (a render
  // texture's straight copy) before drawing it. Making it (a read-back, or
  // a picture of new pixels prepared) counts as a copy of the target's size
  // against the frame's room for copies made ahead, and `draw` is not run
  // in a frame without that room. Only within a frame on the software
  // output; anything else draws as `draw` does.
  void prepareDrawing(const Texture& target, const std::function<void()>& draw);
  // Preparing what such a picture hides (on by default; off leaves it all
  // to the frames that draw it, for comparing the two).
  void setPrepareHidden(bool on) { prepareHidden_ = on; }
  bool prepareHidden() const { return prepareHidden_; }
  // Pre-stretched copies held, and the bytes they take.
  std::size_t stretchedCopies() const;
  std::size_t stretchedCopyBytes() const;
  // Drops every copy (part of Director::purgeCaches).
  void dropStretchedCopies();
  // One frame, `walk` drawing the scene into it (as between beginFrame and
  // endFrame). On the software output in memory, when the last frame there
  // was drawn by our own writing alone, `walk` first runs as a probe that
  // only notes what each drawing call would draw and where: the frame is
  // then drawn only over the parts of the output where the frame's calls
  // differ from the last frame's (everywhere else the same calls in the same
  // order would give the pixels already there), and drawn whole after all
  // when something in it cannot be limited so (anything SDL draws, a render
  // texture shown, a deferred command, a walk that draws other than its
  // probe).
  void drawFrame(const std::function<void(Renderer&)>& walk);
  // Drawing only the changed parts (on by default; off draws every frame
  // whole, for comparing the two).
  void setPartialFrames(bool on);
  bool partialFrames() const { return partial_; }
  // Output pixels the last frame drew: its changed parts, or all of them.
  int64_t pixelsRedrawn() const { return redrawn_; }
  // The RGBA32 surface the software renderer draws into, when the caller
  // made it (not owned; it must outlive the renderer or be unset with null).
  // Pictures are then written into it directly, as described at the top.
  void setOutputSurface(SDL_Surface* surface);
  // True when the output is such a surface (reading it back gives exactly
  // the pixels drawn, at the canvas's size).
  bool outputInMemory() const { return surface_ != nullptr; }

private:
  // A rectangle of output pixels, y down, [x0, x1) x [y0, y1).
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Box& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
  };
  // One drawing call on the output: all it was given, hashed, and the
  // pixels it can touch.
  struct Drawn {
    uint64_t key = 0;
    Box box;
    bool operator==(const Drawn& o) const { return key == o.key && box == o.box; }
  };
  struct Target {
    Texture* texture;
    std::vector<Rect> clips;
  };
  // `copy`, when given, is drawn in place of the texture's own device
  // texture (a pre-stretched copy of it).
  void addTriangles(Texture* texture, BlendFunc blend, const Vertex* v, int vertexCount, const int* idx, int indexCount,
                    SDL_Texture* copy = nullptr);
  // The software shortcuts for one upright picture; false when none applies
  // (the caller draws it the plain way).
  bool drawShortcut(Texture* texture, const Vertex q[4], Color4B color, BlendFunc blend);
  // `pixels` (w x h RGBA32, `pitch` bytes a row) written into the output
  // surface at (atX, atY): copied when opaque, else blended; false when it
  // cannot be done here. `coversOutput`: it replaces every pixel (the
  // frame's clear is then not needed).
  // `mod`: the tint, opacity and glow it is drawn with; `coverage`, when
  // known, that of the pixels (clear runs skipped, opaque ones copied).
  bool writeDirect(const uint8_t* pixels, int pitch, int w, int h, int atX, int atY, bool opaque, bool coversOutput,
                   const softblit::Modulation& mod, const softblit::Coverage* coverage = nullptr);
  // `count` vertices (through `idx` when given) of one colour written as
  // SDL's software renderer rasterises triangles; false when it cannot be.
  bool writeTriangles(Texture* texture, const Vertex* v, const int* idx, int count, BlendFunc blend);
  // An upright quad over a part of the picture (a glyph, a sub-rectangle)
  // written as SDL's software renderer draws it; false when it cannot be.
  bool writePart(Texture* texture, const Vertex q[4], Color4B color, BlendFunc blend);
  // The texture stretched over the rectangle `r` now, then written.
  bool writeStretched(const Texture& texture, const SDL_Rect& r, bool opaque, bool coversOutput,
                      const softblit::Modulation& mod);
  // True while SDL maps what is drawn one to one onto w x h output pixels
  // (no logical size, scale or viewport in between).
  bool oneToOne(int w, int h) const;
  void clearNow();
  void applyClip();
  float outputHeight() const;
  int readScaledCanvas(Image* image);
  void runDeferred(std::vector<std::function<void(Renderer&)>>& list);
  // The clip as the output's pixels (false: nothing clips).
  bool deviceClip(SDL_Rect* r) const;
  // Noting a drawing call: for the probe, and as one of the frame's calls
  // while they are kept (on the output, not into a render texture).
  bool noting() const { return (probing_ || keepingCalls()) && !preparing_; }
  bool keepingCalls() const { return keeping_ && targets_.empty() && probeTargets_.empty(); }
  void beginCall();
  // Triangles noted as one call (drawing them is the caller's).
  void noteTriangles(Texture* texture, BlendFunc blend, const Vertex* v, int vertexCount, const int* idx,
                     int indexCount);
  // The call ends: its box is that of these world-space points, within the
  // clip.
  void endCall(const Vertex* v, int count, const int* idx, int indexCount);
  void noteFrameStart();
  // The output's parts where `now` can differ from `before` (false when
  // that is all of it): damage_.
  bool findDamage(const std::vector<Drawn>& before, const std::vector<Drawn>& now);
  // Something is written into the output: outside a frame, the last
  // frame's calls no longer tell what it holds.
  void outputWritten();
  // `f(within)` for `within` limited to each part of the damage that meets
  // `dest` (once, unlimited, when the whole frame is drawn).
  template <typename F>
  void eachDamaged(const SDL_Rect& within, const SDL_Rect& dest, F f);
  void note(uint64_t word);
  void noteBytes(const void* bytes, std::size_t n);
  void noteTexture(const Texture* texture);

  SDL_Renderer* sdl_;
  bool inFrame_ = false;
  bool customBlend_ = false;
  Color4B clearColor_{0, 0, 0, 255};

  // The batch in SDL's terms: y already flipped.
  std::vector<float> xy_;
  std::vector<uint8_t> colors_;  // r, g, b, a per vertex
  std::vector<float> uv_;
  std::vector<int> indices_;
  Texture* batchTexture_ = nullptr;
  SDL_Texture* batchCopy_ = nullptr;
  BlendFunc batchBlend_;
  bool batchOpen_ = false;

  std::vector<Rect> clips_;
  std::vector<Target> targets_;
  std::vector<std::function<void(Renderer&)>> deferred_;

  int frameCalls_ = 0;
  int frameTriangles_ = 0;
  int frameWritten_ = 0;
  int frameQuads_ = 0;
  bool probing_ = false, probeUnknown_ = false, drawnKnown_ = false;
  uint64_t probeHash_ = 0, drawnHash_ = 0, targetDraws_ = 0;
  int frameQuadsShortcut_ = 0;
  uint64_t totalCalls_ = 0;

  bool software_ = false;
  bool shortcuts_ = true;
  bool skipCovered_ = true;
  bool prepareHidden_ = true;
  bool preparing_ = false;          // within prepareDrawing
  bool preparedNew_ = false;        // it prepared a picture of new pixels
  bool clearPending_ = false;       // the frame's clear, not yet sent
  SDL_Surface* surface_ = nullptr;  // the software output's pixels, when known
  bool direct_ = false;             // this frame writes into surface_
  std::vector<uint8_t> stretched_;  // a picture stretched for this draw only
  Color4B pendingClear_;
  std::unique_ptr<SoftwareCopies> copies_;

  // Partial frames.
  bool partial_ = true;
  bool keeping_ = false;                // this frame's (or probe's) calls are kept
  std::vector<Texture*> probeTargets_;  // render textures the probe is in
  uint64_t callHash_ = 0;               // the call being noted
  bool callsUnsafe_ = false;            // a call shows what its key cannot tell
  bool sdlDrew_ = false;                // SDL drew on the output this frame
  std::vector<Drawn> calls_;            // this frame's
  std::vector<Drawn> shown_;            // those of the frame the output holds
  std::vector<Drawn> probed_;           // what the probe of a partial frame found
  bool shownValid_ = false;             // the output holds exactly shown_'s pixels
  bool damaged_ = false;                // this frame draws only damage_
  std::vector<Box> damage_;             // disjoint, in the order of their tops
  std::vector<uint8_t> tiles_;
  int64_t redrawn_ = 0;
};

}  // namespace engine
