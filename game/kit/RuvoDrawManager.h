// The painting engine: rubbing a tool over a picture makes a second picture
// of the same size (the paint) appear under it.
//
// It keeps CPU-side RGBA copies of the pictures being painted (canvases) and
// of the paint pictures, turns every finger position into rectangles of
// pixels, applies the queued rectangles every 0.05 s with one of the three
// rules of DRAWTYPE, and shows the result on the sprite being painted.
//
// One process-wide node: the pictures, settings, rectangle queues and
// texture upload; the three rules over the pixel kernels of DrawPixels (the
// blend-40%-per-pass clear, the soft-brush cover, the copy); and the
// singleton's finger input, scheduling and stroke life.
//
// Pixel addressing, shared by all rules. For a canvas of W x H pixels, the
// canvas point (x, y) (origin bottom-left) is the pixel at byte offset
// ((H - y) * W + x) * 4 of the RGBA data, i.e. buffer row H - y counted from
// the top. A point is treated only when 0 <= x < W, 0 <= y <= H and the
// offset lies inside the canvas data, so y = 0 never paints and y = H is the
// top row; a pixel whose offset lies outside the paint data is skipped too.
// Rectangles are applied in queue order; a pixel covered by several
// rectangles of a batch is treated once per rectangle.
//
// Ownership: cached pictures are owned by their cache entry; the sprite being
// painted is not owned (the scene graph owns it); the singleton is held by
// the running scene and, for the life of the process, by itself.
// Everything runs on the main thread.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "kit/DrawTypes.h"

class RuvoDrawManager : public engine::Node {
public:
  // The process-wide instance, made on first use. Whenever a scene is
  // running and the instance is not its child, it is added to it (that is
  // what schedules the batches). Not owned by the caller; null only when
  // memory runs out.
  static RuvoDrawManager* getInstance();
  // A new, not-yet-owned manager, or null. Screens use getInstance().
  static RuvoDrawManager* create();
  bool init() override;

  // Sets up a stroke: the sprite to show the canvas (not owned; it must show
  // the canvas picture at one point per image pixel), the canvas and paint
  // pictures by path (cached), the rule, the radius and gap filling. A paint
  // picture of another size than the canvas logs one line; pixels outside
  // it are skipped.
  void addDrawImage(engine::Sprite* target, const std::string& canvasName, const std::string& paintName, DRAWTYPE type,
                    int radius, bool isAuto);
  // First finger position of a stroke, in world coordinates: queues a stamp.
  // Ignored while no stroke is set up.
  void onDrawBegan(engine::Vec2 worldPoint);
  // Every further position: a stamp, and with IsAuto strips across the path
  // from the previous position. Ignored while no stroke is set up.
  void onDrawMoved(engine::Vec2 worldPoint);
  // The stroke is over; the next batch that finds nothing queued releases
  // the paint pictures and forgets the sprite.
  void onDrawEnd();
  // Reloads every cached canvas of that path from its file, in place (the
  // same image object), wiping the paint. A file that cannot be read or has
  // changed size logs one line and leaves that canvas as it is.
  void clearDrawImage(const std::string& canvasName);

  // Schedules update() every 0.05 s while in the running scene.
  void onEnter() override;
  void onExit() override;
  // One batch: everything queued since the last one is applied with the
  // current rule and shown (at most one texture made); with nothing queued
  // after onDrawEnd, the stroke is closed.
  void update(float dt) override;

  // Back to the state of a fresh launch: caches and queues emptied, settings
  // back to their defaults, out of the scene (tests and the headless runner).
  void resetForTests();

  // The current canvas (one of the cached canvases) or null. Not owned.
  engine::Image* getInitImage() const { return InitImage; }
  void setInitImage(engine::Image* image) { InitImage = image; }
  // The current paint picture (one of the cached paint pictures) or null.
  engine::Image* getDrawImage() const { return DrawImage; }
  void setDrawImage(engine::Image* image) { DrawImage = image; }
  // A further picture kept for the screens; no rule reads it. Not owned.
  engine::Image* getRangeImage() const { return RangeImage; }
  void setRangeImage(engine::Image* image) { RangeImage = image; }
  // Fill the gaps between successive finger positions with strips.
  bool getIsAuto() const { return IsAuto; }
  void setIsAuto(bool on) { IsAuto = on; }
  // Brush radius in pixels. Read when rectangles are queued and again when
  // circles are applied.
  int getRadius() const { return Radius; }
  void setRadius(int radius) { Radius = radius; }
  // The rule used by the next batches.
  DRAWTYPE getDrawType() const { return DrawType; }
  void setDrawType(DRAWTYPE type) { DrawType = type; }

  // The cached canvas of that path (first exact match), loaded and cached on
  // first use. A file that cannot be loaded logs one line (IMAGE tag) and is
  // cached as an empty image, which no rule changes. Owned by the cache;
  // null only when memory runs out.
  engine::Image* getInitImageIcon(const std::string& name);
  // The same for paint pictures, which are released at every stroke end.
  engine::Image* getDrawImageIcon(const std::string& name);

  // Queues a circular stamp around canvas point p: the rectangle p +/- Radius,
  // centre p, each value truncated toward zero.
  void decodePointVector(engine::Vec2 p);
  // Queues a strip with the centre p and no circle. With w = 5 in copy mode
  // and 0 otherwise, it spans x: p.x +/- Radius, y: p.y +/- w when acrossX,
  // else x: p.x +/- w, y: p.y +/- Radius (each bound truncated toward zero).
  void decodeLineVector(engine::Vec2 p, bool acrossX);

  // When a pass changed a pixel and a sprite is being painted: shows the
  // whole current canvas on it. The first upload of a stroke (or after the
  // sprite was given another picture) makes one new texture; later ones send
  // only the buffer rows changed since, into that same texture, so what is
  // shown is always equal to the whole canvas. Never touches a texture the
  // sprite got from elsewhere (a file's texture is shared by other sprites).
  void addSpriteTexture();

  // Read-only views of the state, for the screens' checks and the tests.
  const std::vector<DrawRect>& getPendingRects() const { return pendingRects; }
  const std::vector<DrawImageIcon>& getCanvasIcons() const { return canvasIcons; }
  const std::vector<DrawImageIcon>& getPaintIcons() const { return paintIcons; }
  bool getTextureDirty() const { return textureDirty; }
  engine::Sprite* getTargetSprite() const { return targetSprite.get(); }

  // The three rules, over the kernels of DrawPixels.
  // Applies the clear rule to batchRects. Clears textureDirty first and sets
  // it when any pixel was treated.
  void drawClearData();
  // The clear rule on canvas point (x, y) alone (addressing test included,
  // no circle test; textureDirty set when treated).
  void onDrawClearImage(int x, int y);

  // Applies the soft-brush rule to batchRects (distances to each
  // rectangle's own centre). Clears textureDirty first and sets it when any
  // pixel was treated.
  void drawCoverData();
  // The soft-brush rule on canvas point (x, y) alone, around rect's centre.
  void onDrawCoverImage(const DrawRect& rect, int x, int y);

  // Applies the copy rule to batchRects. Clears textureDirty first and sets
  // it when any pixel was treated.
  void drawCopyData();
  // The copy rule on canvas point (x, y) alone.
  void onDrawCopyImage(int x, int y);

protected:
  RuvoDrawManager() = default;
  template <class T, class... Args>
  friend T* engine::makeObject(Args&&... args);

  // Canvas point of a world point, or false when the sprite cannot map it
  // (scaled to zero): such a position is dropped with one log per stroke.
  bool decodeCanvasPoint(engine::Vec2 worldPoint, engine::Vec2* out);

  engine::Vec2 lastPoint;
  bool strokeEnded = false;

  // Buffer rows [first, end) written since the last upload (first >= end:
  // none). Every pass reports what it wrote here.
  void noteRowsWritten(int first, int end);
  // The single-pixel forms of the rules: applies paint(canvasPixel,
  // paintPixel) at (x, y) (y counted up from the canvas bottom) when that
  // pixel exists in both pictures, and notes its row. Defined where used.
  template <class Paint>
  void writePixel(int x, int y, Paint paint);
  // Forgets the texture made for the sprite, so the next upload makes a
  // fresh whole one.
  void forgetUploadedTexture();
  // Reloads every cached canvas of that name from its file into the same
  // image, so whoever holds the canvas keeps valid memory.
  void reloadCanvas(const std::string& name);
  // Releases every paint picture (and forgets the current one).
  void releasePaintIcons();

  std::vector<DrawRect> pendingRects;
  std::vector<DrawRect> batchRects;
  std::vector<DrawImageIcon> canvasIcons;
  std::vector<DrawImageIcon> paintIcons;
  bool textureDirty = false;
  // Held for the length of a stroke: a screen change can remove the painted
  // sprite while rectangles are still queued for the next batch.
  engine::Strong<engine::Sprite> targetSprite;
  engine::Image* InitImage = nullptr;
  engine::Image* DrawImage = nullptr;
  engine::Image* RangeImage = nullptr;
  bool IsAuto = false;
  int Radius = 0;
  DRAWTYPE DrawType = DRAW_COPY;

private:
  engine::Image* findOrLoad(std::vector<DrawImageIcon>& icons, const std::string& name);

  // The texture this manager made for the sprite, and the canvas it shows.
  engine::Strong<engine::Texture> uploadTexture;
  const engine::Image* uploadCanvas = nullptr;
  int dirtyRowFirst = 0;
  int dirtyRowEnd = 0;

  // Copying gives the same bytes whatever the order and however often a
  // pixel is copied, so a pass gathers the runs of each buffer row into one
  // while they touch and copies most pixels once. [start, end] per row,
  // empty (start INT_MAX, end INT_MIN) between passes.
  struct CopyRun {
    int start = INT_MAX;
    int end = INT_MIN;
  };
  std::vector<CopyRun> copyRuns;
  // A chain of a move's strips (buffer rows and x, inclusive), waiting to
  // be turned into runs.
  struct CopyBlock {
    int rowTop, rowBottom, x0, x1;
  };
  std::vector<CopyBlock> copyChain;

  // Half widths of a circle's rows at that radius, by |dy| (see the pass
  // loop in the .cpp), or null for radii beyond any picture's side. Made
  // when the radius changes and kept: a stroke keeps its radius.
  const int32_t* circleReach(int radius);
  static constexpr int64_t kMaxReachRadius = engine::Image::kMaxSide;
  std::vector<int32_t> reachTable;
  int reachRadius = 0;

  bool unmappedLogged = false;
  bool gapLogged = false;
  bool typeLogged = false;
};
