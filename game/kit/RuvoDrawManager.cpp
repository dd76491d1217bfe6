#include "kit/RuvoDrawManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/Director.h"
#include "engine/Log.h"
#include "kit/DrawPixels.h"
#include "state/FreshLaunch.h"

// Queue positions are single-precision sums taken one at a time (see
// DrawPixels.cpp for why contraction must stay off).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

constexpr const char* kUpdateKey = "RuvoDrawManager.update";
constexpr float kBatchInterval = 0.05f;
// A finger step longer than this (in canvas pixels) cannot be a move across
// any picture the engine accepts (Image::kMaxSide per side); filling it would
// only queue strips far outside the canvas, so such gaps are left unfilled.
constexpr int64_t kMaxGapSteps = 2 * static_cast<int64_t>(engine::Image::kMaxSide);

// Truncation toward zero that stays defined for every float: values beyond
// the int range stick to its ends, NaN gives 0.
int truncToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT_MAX;
  if (v < -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// Largest m with m * m <= n, for 0 <= n < 2^62, from a guess 0 <= m < 2^31
// (the previous row's answer: next to a circle's middle rows it is off by
// one at most, so the square root is taken only where it is far off).
int64_t floorSqrtNear(int64_t n, int64_t m) {
  if ((m > 2 && (m - 2) * (m - 2) > n) || (m + 3) * (m + 3) <= n)
    m = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (m > 0 && m * m > n) --m;
  while ((m + 1) * (m + 1) <= n) ++m;
  return m;
}

int64_t floorSqrt(int64_t n) { return floorSqrtNear(n, static_cast<int64_t>(std::sqrt(static_cast<double>(n)))); }

// The loop every rule shares. For each rectangle in order and each canvas
// row it reaches, works out the one run of pixels that passes the
// addressing test (and, for a circle, lies strictly inside it) and hands it
// to `span` as (buffer row, first x, last x, rect). A plain rectangle wholly
// inside the paint has the same run on every row: it goes to `block` whole,
// as (first buffer row, last buffer row, first x, last x, rect), for a rule
// that can do better than row by row. Within one rectangle every pixel is
// treated exactly once and the rules look at nothing but the pixel itself
// and the rectangle's centre, so going row by row gives the same bytes as
// going column by column. `reach`, when given, holds for every |dy| below
// |radius| the half width floor(sqrt(radius^2 - dy^2 - 1)) of a circle's row
// (see circleReach). Returns whether any pixel was treated; the buffer rows
// reached go to [*rowFirst, *rowEnd).
template <class Span, class Block>
bool forEachSpan(const std::vector<DrawRect>& rects, const engine::Image* canvas, const engine::Image* paint,
                 int radius, const int32_t* reach, int* rowFirst, int* rowEnd, Span&& span, Block&& block) {
  *rowFirst = *rowEnd = 0;
  if (!canvas || !paint || canvas->empty() || paint->empty()) return false;
  const int64_t width = canvas->width();
  const int64_t height = canvas->height();
  const int64_t paintPixels = static_cast<int64_t>(paint->byteSize() / 4);
  const int64_t radiusSquared = static_cast<int64_t>(radius) * radius;
  const int64_t radiusAbs = radius < 0 ? -static_cast<int64_t>(radius) : radius;
  int64_t firstRow = INT64_MAX;
  int64_t lastRow = -1;

  for (const DrawRect& rect : rects) {
    const int64_t xLow = std::max<int64_t>(rect.left, 0);
    const int64_t xHigh = std::min<int64_t>(rect.right, width - 1);
    const int64_t yLow = std::max<int64_t>(rect.bottom, 1);
    const int64_t yHigh = std::min<int64_t>(rect.top, height);
    if (xLow > xHigh || yLow > yHigh) continue;
    // Canvas y runs up, buffer rows run down: y = height - row.
    const int64_t rowTop = height - yHigh;
    const int64_t rowBottom = height - yLow;

    if (!rect.circle && rowBottom * width + xHigh < paintPixels) {
      // A plain rectangle inside the paint: the same run on every row.
      block(static_cast<int>(rowTop), static_cast<int>(rowBottom), static_cast<int>(xLow), static_cast<int>(xHigh),
            rect);
      firstRow = std::min(firstRow, rowTop);
      lastRow = std::max(lastRow, rowBottom);
      continue;
    }
    int64_t rowFrom = rowTop;
    int64_t rowTo = rowBottom;
    if (rect.circle) {
      // Only rows with |dy| < |radius| hold a pixel of the circle.
      rowFrom = std::max(rowFrom, height - rect.centerY - radiusAbs + 1);
      rowTo = std::min(rowTo, height - rect.centerY + radiusAbs - 1);
    }
    if (rect.circle && reach && rowFrom <= rowTo) {
      // The circle's widest row inside the rectangle and every row inside
      // the paint (the usual stamp): no row needs clipping.
      const int64_t widest = reach[0];
      const int64_t cx = rect.centerX;
      if (xLow <= cx - widest && xHigh >= cx + widest && rowTo * width + cx + widest < paintPixels) {
        for (int64_t row = rowFrom; row <= rowTo; ++row) {
          const int64_t dy = (height - row) - rect.centerY;
          const int64_t half = reach[dy < 0 ? -dy : dy];
          span(static_cast<int>(row), static_cast<int>(cx - half), static_cast<int>(cx + half), rect);
        }
        firstRow = std::min(firstRow, rowFrom);
        lastRow = std::max(lastRow, rowTo);
        continue;
      }
    }
    int64_t near = -1;  // the previous row's reach; rows change it by little
    for (int64_t row = rowFrom; row <= rowTo; ++row) {
      int64_t x0 = xLow;
      int64_t x1 = xHigh;
      if (rect.circle) {
        // Treated when dx^2 + dy^2 < r^2, i.e. |dx| <= floor(sqrt(r^2 - dy^2 - 1)).
        const int64_t dy = (height - row) - rect.centerY;
        int64_t half;
        if (reach) {
          half = reach[dy < 0 ? -dy : dy];
        } else {
          const int64_t room = radiusSquared - dy * dy;
          half = near < 0 ? floorSqrt(room - 1) : floorSqrtNear(room - 1, near);
          near = half;
        }
        x0 = std::max<int64_t>(x0, rect.centerX - half);
        x1 = std::min<int64_t>(x1, rect.centerX + half);
      }
      // The same offset must lie inside the paint data as well.
      x1 = std::min<int64_t>(x1, paintPixels - row * width - 1);
      if (x0 > x1) continue;
      span(static_cast<int>(row), static_cast<int>(x0), static_cast<int>(x1), rect);
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
    }
  }
  if (lastRow < 0) return false;
  *rowFirst = static_cast<int>(firstRow);
  *rowEnd = static_cast<int>(lastRow + 1);
  return true;
}

// The same for rules that go row by row whatever the rectangle.
template <class Span>
bool forEachRowSpan(const std::vector<DrawRect>& rects, const engine::Image* canvas, const engine::Image* paint,
                    int radius, const int32_t* reach, int* rowFirst, int* rowEnd, Span&& span) {
  return forEachSpan(rects, canvas, paint, radius, reach, rowFirst, rowEnd, span,
                     [&](int rowTop, int rowBottom, int x0, int x1, const DrawRect& rect) {
                       for (int row = rowTop; row <= rowBottom; ++row) span(row, x0, x1, rect);
                     });
}

// Where buffer row `row`, pixel x starts in an image of that stride.
inline std::size_t byteAt(std::size_t stride, int row, int x) {
  return static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x) * 4;
}

// Byte offset of canvas point (x, y) when it passes the addressing test for
// both pictures.
bool pixelOffset(const engine::Image* canvas, const engine::Image* paint, int x, int y, std::size_t* offset) {
  if (!canvas || !paint || canvas->empty() || paint->empty()) return false;
  const int64_t width = canvas->width();
  const int64_t height = canvas->height();
  if (x < 0 || x >= width || y < 0 || y > height) return false;
  const int64_t at = ((height - y) * width + x) * 4;
  if (at + 4 > static_cast<int64_t>(canvas->byteSize()) || at + 4 > static_cast<int64_t>(paint->byteSize()))
    return false;
  *offset = static_cast<std::size_t>(at);
  return true;
}

}  // namespace

// ---- pictures, queues, upload ----

template <class Paint>
void RuvoDrawManager::writePixel(int x, int y, Paint paint) {
  std::size_t at = 0;
  if (!pixelOffset(InitImage, DrawImage, x, y, &at)) return;
  paint(InitImage->pixels() + at, DrawImage->pixels() + at);
  textureDirty = true;
  const int row = InitImage->height() - y;
  noteRowsWritten(row, row + 1);
}

engine::Image* RuvoDrawManager::findOrLoad(std::vector<DrawImageIcon>& icons, const std::string& name) {
  for (DrawImageIcon& icon : icons) {
    if (icon.name == name) return icon.image.get();
  }
  // Image logs the missing or broken file; the name is cached anyway, as an
  // empty picture, so it is not tried again on every stroke.
  engine::Image* image = engine::Image::createFromFile(name);
  if (!image) image = engine::makeObject<engine::Image>();
  if (!image) return nullptr;
  DrawImageIcon icon;
  icon.name = name;
  icon.image.reset(image);
  icons.push_back(std::move(icon));
  return image;
}

engine::Image* RuvoDrawManager::getInitImageIcon(const std::string& name) { return findOrLoad(canvasIcons, name); }

engine::Image* RuvoDrawManager::getDrawImageIcon(const std::string& name) { return findOrLoad(paintIcons, name); }

void RuvoDrawManager::decodePointVector(engine::Vec2 p) {
  DrawRect rect;
  rect.left = truncToInt(p.x - static_cast<float>(Radius));
  rect.right = truncToInt(p.x + static_cast<float>(Radius));
  rect.bottom = truncToInt(p.y - static_cast<float>(Radius));
  rect.top = truncToInt(p.y + static_cast<float>(Radius));
  rect.centerX = truncToInt(p.x);
  rect.centerY = truncToInt(p.y);
  rect.circle = true;
  pendingRects.push_back(rect);
}

void RuvoDrawManager::decodeLineVector(engine::Vec2 p, bool acrossX) {
  // Copy strips are a little wider, so a copy stroke has no seams.
  const float w = DrawType == DRAW_COPY ? 5.0f : 0.0f;
  const float along = static_cast<float>(Radius);
  const float spanX = acrossX ? along : w;
  const float spanY = acrossX ? w : along;
  DrawRect rect;
  rect.left = truncToInt(p.x - spanX);
  rect.right = truncToInt(p.x + spanX);
  rect.bottom = truncToInt(p.y - spanY);
  rect.top = truncToInt(p.y + spanY);
  rect.centerX = truncToInt(p.x);
  rect.centerY = truncToInt(p.y);
  rect.circle = false;
  pendingRects.push_back(rect);
}

void RuvoDrawManager::noteRowsWritten(int first, int end) {
  if (end <= first) return;
  if (dirtyRowEnd <= dirtyRowFirst) {
    dirtyRowFirst = first;
    dirtyRowEnd = end;
  } else {
    dirtyRowFirst = std::min(dirtyRowFirst, first);
    dirtyRowEnd = std::max(dirtyRowEnd, end);
  }
}

void RuvoDrawManager::forgetUploadedTexture() {
  uploadTexture.reset();
  uploadCanvas = nullptr;
  dirtyRowFirst = dirtyRowEnd = 0;
}

void RuvoDrawManager::addSpriteTexture() {
  if (!textureDirty || !targetSprite) return;
  engine::Image* canvas = InitImage;
  if (!canvas || canvas->empty()) return;
  engine::Texture* shown = targetSprite->texture();
  if (shown && shown == uploadTexture.get() && uploadCanvas == canvas && shown->width() == canvas->width() &&
      shown->height() == canvas->height()) {
    // The sprite still shows our texture of this canvas, equal to it except
    // for the rows written since: send those rows only.
    if (dirtyRowEnd <= dirtyRowFirst) return;
    if (shown->updateRows(canvas, dirtyRowFirst, dirtyRowEnd - dirtyRowFirst)) {
      dirtyRowFirst = dirtyRowEnd = 0;
      return;
    }
  }
  engine::Texture* fresh = engine::Texture::create(canvas);
  if (!fresh) return;  // Texture has logged why.
  targetSprite->setTexture(fresh);
  uploadTexture.reset(fresh);
  uploadCanvas = canvas;
  dirtyRowFirst = dirtyRowEnd = 0;
}

void RuvoDrawManager::reloadCanvas(const std::string& name) {
  for (DrawImageIcon& icon : canvasIcons) {
    if (icon.name != name) continue;
    engine::Image* target = icon.image.get();
    if (!target) continue;
    // Not-yet-owned: the release pool frees it at the end of the frame.
    engine::Image* fresh = engine::Image::createFromFile(name);
    if (!fresh) continue;  // Image has logged why; the canvas stays as it is.
    if (fresh->width() != target->width() || fresh->height() != target->height()) {
      engine::logf("DRAW", "cannot reload canvas \"%s\": the file is now %dx%d, the canvas is %dx%d; canvas kept",
                   name.c_str(), fresh->width(), fresh->height(), target->width(), target->height());
      continue;
    }
    // Into the same image: a stroke holding this canvas keeps valid memory.
    std::memcpy(target->pixels(), fresh->pixels(), target->byteSize());
    if (uploadCanvas == target) forgetUploadedTexture();
  }
}

void RuvoDrawManager::releasePaintIcons() {
  for (const DrawImageIcon& icon : paintIcons) {
    if (icon.image.get() == DrawImage) DrawImage = nullptr;
  }
  paintIcons.clear();
}

// ---- the three rules ----

void RuvoDrawManager::drawClearData() {
  textureDirty = false;
  int first = 0, end = 0;
  if (!InitImage || !DrawImage) return;
  uint8_t* canvas = InitImage->pixels();
  const uint8_t* paint = DrawImage->pixels();
  const std::size_t stride = static_cast<std::size_t>(InitImage->stride());
  const DrawPixels::ClearKernel clear = DrawPixels::clearKernel();
  const bool any = forEachRowSpan(batchRects, InitImage, DrawImage, Radius, circleReach(Radius), &first, &end,
                                  [&](int row, int x0, int x1, const DrawRect&) {
                                    const std::size_t at = byteAt(stride, row, x0);
                                    clear(canvas + at, paint + at, static_cast<std::size_t>(x1 - x0 + 1) * 4);
                                  });
  if (any) {
    textureDirty = true;
    noteRowsWritten(first, end);
  }
}

void RuvoDrawManager::onDrawClearImage(int x, int y) {
  writePixel(x, y, [](uint8_t* canvas, const uint8_t* paint) { DrawPixels::clearSpan(canvas, paint, 1); });
}

void RuvoDrawManager::drawCoverData() {
  textureDirty = false;
  int first = 0, end = 0;
  if (!InitImage || !DrawImage) return;
  uint8_t* canvas = InitImage->pixels();
  const uint8_t* paint = DrawImage->pixels();
  const std::size_t stride = static_cast<std::size_t>(InitImage->stride());
  const int height = InitImage->height();
  const int radius = Radius;
  const bool any =
      forEachRowSpan(batchRects, InitImage, DrawImage, radius, circleReach(radius), &first, &end,
                     [&](int row, int x0, int x1, const DrawRect& rect) {
                       const std::size_t at = byteAt(stride, row, x0);
                       DrawPixels::coverSpan(canvas + at, paint + at, static_cast<std::size_t>(x1 - x0 + 1), x0,
                                             height - row, rect.centerX, rect.centerY, radius);
                     });
  if (any) {
    textureDirty = true;
    noteRowsWritten(first, end);
  }
}

void RuvoDrawManager::onDrawCoverImage(const DrawRect& rect, int x, int y) {
  writePixel(x, y, [&](uint8_t* canvas, const uint8_t* paint) {
    DrawPixels::coverPixel(canvas, paint, x, y, rect.centerX, rect.centerY, Radius);
  });
}

const int32_t* RuvoDrawManager::circleReach(int radius) {
  const int64_t r = radius < 0 ? -static_cast<int64_t>(radius) : radius;
  if (r > kMaxReachRadius) return nullptr;
  if (reachRadius != radius || reachTable.size() != static_cast<std::size_t>(r)) {
    reachTable.resize(static_cast<std::size_t>(r));
    int64_t near = -1;
    for (int64_t dy = 0; dy < r; ++dy) {
      const int64_t room = r * r - dy * dy - 1;
      near = near < 0 ? floorSqrt(room) : floorSqrtNear(room, near);
      reachTable[static_cast<std::size_t>(dy)] = static_cast<int32_t>(near);
    }
    reachRadius = radius;
  }
  return reachTable.data();
}

void RuvoDrawManager::drawCopyData() {
  textureDirty = false;
  engine::Image* canvas = InitImage;
  const engine::Image* paint = DrawImage;
  if (!canvas || !paint || canvas->empty() || paint->empty()) return;
  const int height = canvas->height();
  const std::size_t stride = static_cast<std::size_t>(canvas->stride());
  if (copyRuns.size() != static_cast<std::size_t>(height)) copyRuns.assign(height, CopyRun());
  uint8_t* canvasBytes = canvas->pixels();
  const uint8_t* paintBytes = paint->pixels();
  CopyRun* runs = copyRuns.data();
  auto copyRun = [&](int row, const CopyRun& run) {
    const std::size_t at = byteAt(stride, row, run.start);
    DrawPixels::copySpan(canvasBytes + at, paintBytes + at, static_cast<std::size_t>(run.end - run.start + 1));
  };
  // Widens the row's run by [x0, x1] where they touch or overlap; a run
  // apart from it is copied now and [x0, x1] starts the row's next run.
  // An empty run (start INT_MAX, end INT_MIN) takes [x0, x1] as it is.
  auto gather = [&](int row, int x0, int x1) {
    CopyRun& run = runs[row];
    if (run.start <= run.end && (x0 > run.end + 1 || x1 + 1 < run.start)) {
      copyRun(row, run);
      run.start = x0;
      run.end = x1;
    } else {
      run.start = std::min(run.start, x0);
      run.end = std::max(run.end, x1);
    }
  };
  // The strips of one move come one pixel column (or row) after another:
  // each touches the one before, and their edges and rows move one way
  // only. For such a chain the strips covering a row are consecutive ones,
  // so their union on that row is one run from the chain's ends, found
  // with two pointers walking down the rows: one run per row however many
  // strips the move has. A strip that does not continue the chain starts
  // the next one.
  std::vector<CopyBlock>& chain = copyChain;
  chain.clear();
  int rowWay = 0, leftWay = 0, rightWay = 0;  // -1, +1, or 0 while all equal
  auto keepsWay = [](int* way, int64_t step) {
    if (step == 0) return true;
    const int sign = step > 0 ? 1 : -1;
    if (*way == 0) *way = sign;
    return *way == sign;
  };
  auto gatherChain = [&]() {
    const std::size_t n = chain.size();
    if (n == 0) return;
    if (rowWay < 0) std::reverse(chain.begin(), chain.end());
    // Now the tops and bottoms go down the buffer (or stay).
    std::size_t lo = 0, hi = 0;
    for (int row = chain.front().rowTop; row <= chain.back().rowBottom; ++row) {
      while (chain[lo].rowBottom < row) ++lo;
      while (hi + 1 < n && chain[hi + 1].rowTop <= row) ++hi;
      if (lo > hi) continue;  // between two strips that do not share a row
      gather(row, std::min(chain[lo].x0, chain[hi].x0), std::max(chain[lo].x1, chain[hi].x1));
    }
    chain.clear();
    rowWay = leftWay = rightWay = 0;
  };
  int first = 0, end = 0;
  const bool any = forEachSpan(
      batchRects, canvas, paint, Radius, circleReach(Radius), &first, &end,
      [&](int row, int x0, int x1, const DrawRect&) { gather(row, x0, x1); },
      [&](int rowTop, int rowBottom, int x0, int x1, const DrawRect&) {
        if (!chain.empty()) {
          const CopyBlock& last = chain.back();
          int rows = rowWay, left = leftWay, right = rightWay;
          const bool continues = x0 <= last.x1 + 1 && x1 + 1 >= last.x0 && keepsWay(&left, int64_t(x0) - last.x0) &&
                                 keepsWay(&right, int64_t(x1) - last.x1) &&
                                 keepsWay(&rows, int64_t(rowTop) - last.rowTop) &&
                                 keepsWay(&rows, int64_t(rowBottom) - last.rowBottom);
          if (continues) {
            rowWay = rows;
            leftWay = left;
            rightWay = right;
          } else {
            gatherChain();
          }
        }
        chain.push_back(CopyBlock{rowTop, rowBottom, x0, x1});
      });
  if (!any) return;
  gatherChain();
  // Every row's last run; a run that ends where the next row's begins in
  // memory (whole rows) joins it in one copy.
  std::size_t pendingAt = 0, pendingBytes = 0;
  auto copyPending = [&]() {
    if (pendingBytes != 0) DrawPixels::copySpan(canvasBytes + pendingAt, paintBytes + pendingAt, pendingBytes / 4);
  };
  for (int row = first; row < end; ++row) {
    CopyRun& run = runs[row];
    if (run.start > run.end) continue;
    const std::size_t at = byteAt(stride, row, run.start);
    const std::size_t bytes = static_cast<std::size_t>(run.end - run.start + 1) * 4;
    if (pendingBytes != 0 && pendingAt + pendingBytes == at) {
      pendingBytes += bytes;
    } else {
      copyPending();
      pendingAt = at;
      pendingBytes = bytes;
    }
    run = CopyRun();
  }
  copyPending();
  textureDirty = true;
  noteRowsWritten(first, end);
}

void RuvoDrawManager::onDrawCopyImage(int x, int y) {
  writePixel(x, y, [](uint8_t* canvas, const uint8_t* paint) { DrawPixels::copySpan(canvas, paint, 1); });
}

// ---- strokes ----

RuvoDrawManager* RuvoDrawManager::create() { return engine::makeObject<RuvoDrawManager>(); }

bool RuvoDrawManager::init() { return engine::Node::init(); }

RuvoDrawManager* RuvoDrawManager::getInstance() {
  static RuvoDrawManager* instance = nullptr;
  if (!instance) {
    instance = create();
    // The process keeps one reference, so a replaced scene cannot take the
    // singleton with it; the next call puts it into the new scene.
    if (instance) {
      instance->retain();
      FreshLaunch::track(instance, &RuvoDrawManager::resetForTests);
    }
  }
  if (!instance) return nullptr;
  engine::Scene* scene = engine::Director::instance().runningScene();
  if (scene && instance->parent() != scene) {
    instance->removeFromParent();
    scene->addChild(instance);
  }
  return instance;
}

void RuvoDrawManager::addDrawImage(engine::Sprite* target, const std::string& canvasName, const std::string& paintName,
                                   DRAWTYPE type, int radius, bool isAuto) {
  targetSprite.reset(target);
  setIsAuto(isAuto);
  setRadius(radius);
  setDrawType(type);
  setInitImage(getInitImageIcon(canvasName));
  setDrawImage(getDrawImageIcon(paintName));
  unmappedLogged = false;
  gapLogged = false;
  const engine::Image* canvas = getInitImage();
  const engine::Image* paint = getDrawImage();
  if (canvas && paint && !canvas->empty() && !paint->empty() &&
      (canvas->width() != paint->width() || canvas->height() != paint->height())) {
    engine::logf("DRAW", "paint \"%s\" is %dx%d but canvas \"%s\" is %dx%d; pixels outside the paint are skipped",
                 paintName.c_str(), paint->width(), paint->height(), canvasName.c_str(), canvas->width(),
                 canvas->height());
  }
}

bool RuvoDrawManager::decodeCanvasPoint(engine::Vec2 worldPoint, engine::Vec2* out) {
  engine::Vec2 p = worldPoint.valid() ? targetSprite->toLocal(worldPoint) : engine::Vec2::none();
  if (!p.valid()) {
    if (!unmappedLogged) {
      engine::logf("DRAW", "finger position (%g, %g) has no place on sprite \"%s\" (scaled to zero?); ignored",
                   static_cast<double>(worldPoint.x), static_cast<double>(worldPoint.y), targetSprite->name().c_str());
      unmappedLogged = true;
    }
    return false;
  }
  *out = p;
  return true;
}

void RuvoDrawManager::onDrawBegan(engine::Vec2 worldPoint) {
  if (!targetSprite) return;
  strokeEnded = false;
  engine::Vec2 p;
  if (!decodeCanvasPoint(worldPoint, &p)) return;
  lastPoint = p;
  decodePointVector(p);
}

void RuvoDrawManager::onDrawMoved(engine::Vec2 worldPoint) {
  if (!targetSprite) return;
  engine::Vec2 p;
  if (!decodeCanvasPoint(worldPoint, &p)) return;
  decodePointVector(p);
  if (getIsAuto()) {
    const engine::Vec2 from = lastPoint;
    const float moveX = p.x - from.x;
    const float moveY = p.y - from.y;
    const int64_t dx = std::llabs(static_cast<long long>(truncToInt(moveX)));
    const int64_t dy = std::llabs(static_cast<long long>(truncToInt(moveY)));
    const float slope = moveY / moveX;
    if (std::max(dx, dy) > kMaxGapSteps) {
      if (!gapLogged) {
        engine::logf("DRAW", "finger jumped %lld pixels in one step; gap left unfilled",
                     static_cast<long long>(std::max(dx, dy)));
        gapLogged = true;
      }
    } else if (dy < dx) {
      // Mostly sideways: one upright strip per pixel column along the path.
      for (int64_t i = 0; i <= dx; ++i) {
        const int s = static_cast<int>(moveX > 0 ? i : -i);
        const float rise = static_cast<float>(s) * slope;
        decodeLineVector(engine::Vec2(from.x + static_cast<float>(s), from.y + rise), false);
      }
    } else {
      // Mostly up or down: one lying strip per pixel row. The first strip
      // sits at the previous position even when the finger did not move
      // (where the slope is 0 / 0).
      for (int64_t i = 0; i <= dy; ++i) {
        const int s = static_cast<int>(moveY > 0 ? i : -i);
        const float run = s == 0 ? 0.0f : static_cast<float>(s) / slope;
        decodeLineVector(engine::Vec2(from.x + run, from.y + static_cast<float>(s)), true);
      }
    }
  }
  lastPoint = p;
}

void RuvoDrawManager::onDrawEnd() { strokeEnded = true; }

void RuvoDrawManager::clearDrawImage(const std::string& canvasName) { reloadCanvas(canvasName); }

void RuvoDrawManager::onEnter() {
  engine::Node::onEnter();
  schedule(
      kUpdateKey, [this](float dt) { update(dt); }, kBatchInterval, engine::Node::kRepeatForever, 0);
}

void RuvoDrawManager::onExit() {
  unschedule(kUpdateKey);
  engine::Node::onExit();
}

void RuvoDrawManager::update(float dt) {
  (void)dt;
  if (!pendingRects.empty()) {
    // The batch takes the queue whole; the queue keeps the batch's storage.
    std::swap(batchRects, pendingRects);
    pendingRects.clear();
    bool applied = true;
    switch (getDrawType()) {
      case DRAW_COPY: drawCopyData(); break;
      case DRAW_COVER: drawCoverData(); break;
      case DRAW_CLEAR: drawClearData(); break;
      default:
        applied = false;
        if (!typeLogged) {
          engine::logf("DRAW", "unknown pixel rule %d; batch of %zu rectangles dropped",
                       static_cast<int>(getDrawType()), batchRects.size());
          typeLogged = true;
        }
        break;
    }
    batchRects.clear();
    if (applied) addSpriteTexture();
  } else if (strokeEnded) {
    strokeEnded = false;
    releasePaintIcons();
    targetSprite.reset();
    forgetUploadedTexture();
  }
}

void RuvoDrawManager::resetForTests() {
  removeFromParent();
  pendingRects.clear();
  batchRects.clear();
  canvasIcons.clear();
  releasePaintIcons();
  forgetUploadedTexture();
  textureDirty = false;
  targetSprite.reset();
  InitImage = nullptr;
  DrawImage = nullptr;
  RangeImage = nullptr;
  IsAuto = false;
  Radius = 0;
  DrawType = DRAW_COPY;
  lastPoint = engine::Vec2();
  strokeEnded = false;
  unmappedLogged = false;
  gapLogged = false;
  typeLogged = false;
}
