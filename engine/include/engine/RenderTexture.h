// Drawing node trees off screen, into a texture that is itself shown as a
// sprite (this node), read back as an image or written to a file.
//
// A render texture of W x H pixels maps world space exactly as the window
// does: world point (x, y) lands on pixel (x, H - y). So a window-sized
// render texture that draws a node "as it stands on screen" holds the same
// picture the window would show of that node, and nothing else (the rest
// stays as it was: transparent after create() or clear()).
//
// Drawing happens at once, through the director's renderer, inside or
// outside a frame. Without a renderer (no window, no headless output) draw
// calls do nothing but log, and read-backs return null.
//
// The texture holds premultiplied colour (that is what drawing straight-alpha
// pictures onto a transparent target produces); the sprite shows it with
// BlendFunc::premultiplied() and read-backs convert back to straight alpha.
// A device that cannot compose that blend (SDL's software renderer) is shown
// a straight-alpha copy instead, read back once after each change.
// Content lives on the device: if the renderer is replaced it is lost.
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

// A picture file being written off the frame (FileWrite::start).
class FileWrite {
public:
  // Waits for the file to be written and says whether it was.
  bool wait();

  // A picture written off the frame from now on: a PNG is encoded and written
  // on a thread of its own straight from the image, which this holds, and
  // which must not change, until it is destroyed; any other type at once.
  // Started from the outset.
  static std::shared_ptr<FileWrite> start(Image* image, const std::string& path, bool keepAlpha = true);
  // The same for a width x height picture that is transparent but for
  // `part`, in premultiplied colour (as RenderTexture::heldPart), with its
  // top-left corner at pixel (left, top): the worker makes the picture, so
  // the file is the very one a straight-alpha image of it would give.
  static std::shared_ptr<FileWrite> startPart(const Image* part, int left, int top, int width, int height,
                                              const std::string& path);

  ~FileWrite();

private:
  void begin();
  void end(bool written);
  // Begins, then runs `write` on the worker (or here, where no thread can
  // be had) and ends with what it says.
  void runOffFrame(std::function<bool()> write);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false, finished_ = false, written_ = false;
  // Read by the worker; released here, on the thread that started it.
  Strong<Image> pixels_;
  std::thread worker_;
};

class RenderTexture : public Sprite {
public:
  // A transparent width x height render texture, shown as a centred-anchor
  // sprite of that content size. Returns a not-yet-owned node, or null (and
  // logs) for a side < 1 or > Image::kMaxSide.
  static RenderTexture* create(int width, int height);
  // A width x height render texture holding node's subtree drawn as it
  // stands on screen: the very pixels create() and drawNode(node) give it.
  // Where the output is the canvas's own surface in memory (headless, on the
  // software shortcuts, between frames) the subtree is drawn there, and only
  // the part it drew on is kept, in memory, until a device texture is needed
  // (heldPart); otherwise it is drawn into a render texture as drawNode
  // does. Null (and logs) where neither can be done.
  static RenderTexture* createDrawn(Node* node, int width, int height);

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }

  // Fills every pixel with `color` (straight alpha; stored premultiplied).
  // Returns false (and logs) without a renderer.
  bool clear(Color4B color = Color4B(0, 0, 0, 0));
  // Draws node's subtree over the current content as it stands on screen:
  // with its parent's world transform and the tint its ancestors cascade.
  // The node is not retained. This render texture, if it is in that subtree,
  // is left out of the picture. Returns false (and logs) without a renderer.
  bool drawNode(Node* node);
  // The same with an explicit parent transform and inherited tint.
  bool drawNode(Node* node, const Affine& parentWorld, const Tint& tint = Tint());

  // The pixels as an upright straight-alpha RGBA image (row 0 = top).
  // Returns a not-yet-owned image, or null (and logs) without a renderer.
  Image* readPixels();
  // While its pixels are held in memory (createDrawn): the part that holds
  // every pixel not wholly transparent black, premultiplied as the device
  // would hold it, with its top-left corner's place (pixels from the left
  // and the top) in *left and *top; the rest is transparent. Null when the
  // pixels are on the device. The part never changes: anything drawn into
  // this render texture moves its pixels to the device first.
  const Image* heldPart(int* left, int* top) const;
  // Writes the pixels now: ".png" or ".jpg" by the path's extension (with
  // keepAlpha false a PNG is written as RGB). Another extension, a failed
  // read-back or write: nothing is written, one log line, false.
  bool saveToFile(const std::string& path, bool keepAlpha = true);
  // The same as a deferred command on the director's renderer: it runs
  // during the next frame's drawing. The render texture is retained until
  // then; `done`, when given, is told then whether the file was written.
  // Returns false (and logs) when there is no renderer to queue on.
  bool saveToFileLater(const std::string& path, bool keepAlpha = true, std::function<void(bool)> done = nullptr);

  // Use create(); public for makeObject.
  RenderTexture(int width, int height) : width_(width), height_(height) {}
  bool init() override;
  void draw(Renderer& renderer, const Affine& world, const Tint& tint) override;

private:
  bool begin(const char* what);
  void end(bool changed);
  void refreshDisplayCopy();
  // Puts the held part (if any) on the device; false (logged) when it cannot.
  bool moveHeldToDevice();

  int width_ = 0;
  int height_ = 0;
  Strong<Texture> displayCopy_;
  bool displayStale_ = false;
  Strong<Image> held_;
  int heldLeft_ = 0, heldTop_ = 0;
};

}  // namespace engine
