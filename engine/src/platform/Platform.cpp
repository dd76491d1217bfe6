#include "engine/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "platform/Browser.h"
#include "platform/Events.h"

namespace engine {

struct Platform::Impl {
  Uint32 subsystems = 0;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // headless output
  SDL_Renderer* sdl = nullptr;
  bool vsync = false;
  Size canvas;  // what the game draws on, in pixels, for the whole run
  EventTranslator events;

  // A window shows the canvas through SDL's logical size: SDL scales it to
  // the window whole, centred, and hands mouse and finger events over
  // already mapped onto it (mouse in canvas pixels, fingers normalised to
  // the canvas).
  void fixCanvas(int width, int height) {
    canvas = Size(static_cast<float>(width), static_cast<float>(height));
    if (window) SDL_RenderSetLogicalSize(sdl, width, height);
    events.setCanvas(canvas);
    Director::instance().setWindowSize(canvas);
  }
};

namespace {

// The window for a canvas of w x h: as asked, or shrunk (same shape) to fit
// the display's usable area, so no part of it opens off screen.
void fitToDisplay(int* w, int* h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  double f = std::min({1.0, static_cast<double>(usable.w) / *w, static_cast<double>(usable.h) / *h});
  if (f >= 1.0) return;
  *w = std::max(1, static_cast<int>(*w * f));
  *h = std::max(1, static_cast<int>(*h * f));
}

// The canvas of the asked size on a screen of `density` pixels a window
// unit: the early canvas and the renderer's must round alike.
[[maybe_unused]] Size canvasFor(const PlatformConfig& config, double density) {
  return Size(static_cast<float>(std::max(1, static_cast<int>(config.width * density + 0.5))),
              static_cast<float>(std::max(1, static_cast<int>(config.height * density + 0.5))));
}

}  // namespace

std::unique_ptr<Platform> Platform::open(const PlatformConfig& config) {
  if (config.width < 1 || config.height < 1 || config.width > 16384 || config.height > 16384) {
    logf("PLATFORM", "cannot open a %dx%d output: each side must be 1..16384", config.width, config.height);
    return nullptr;
  }
  std::unique_ptr<Platform> p(new Platform());
  p->impl_ = std::make_unique<Impl>();
  // The work run while the renderer is made; waited for on every way out.
  std::thread opening;
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{opening};
  bool earlyCanvas = false;
  Impl& im = *p->impl_;
  p->headless_ = config.headless;

  Uint32 wanted = config.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_InitSubSystem(wanted) != 0) {
    logf("PLATFORM", "cannot start SDL: %s", SDL_GetError());
    return nullptr;
  }
  im.subsystems = wanted;

  if (config.headless) {
    im.surface = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!im.surface) {
      logf("PLATFORM", "cannot make a %dx%d headless surface: %s", config.width, config.height, SDL_GetError());
      return nullptr;
    }
    im.sdl = SDL_CreateSoftwareRenderer(im.surface);
  } else {
    const ContextAttributes& gl = config.context;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, gl.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, gl.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, gl.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, gl.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gl.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gl.stencil);
    int ww = config.width, wh = config.height;
    fitToDisplay(&ww, &wh);
    im.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                 SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!im.window) {
      logf("PLATFORM", "cannot open a %dx%d window: %s", config.width, config.height, SDL_GetError());
      return nullptr;
    }
    // Small enough to tuck away, big enough that a button stays a target.
    SDL_SetWindowMinimumSize(im.window, std::max(1, ww / 4), std::max(1, wh / 4));
    if (config.whileOpening) earlyCanvas = p->startWhileOpening(config, &opening);
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    im.sdl = SDL_CreateRenderer(im.window, -1, flags);
    if (!im.sdl) {
      logf("PLATFORM", "no accelerated renderer (%s): drawing in software", SDL_GetError());
      im.sdl = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (im.sdl) {
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(im.sdl, &info) == 0) im.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
  }
  if (opening.joinable()) opening.join();
  if (!im.sdl) {
    logf("PLATFORM", "cannot make a renderer: %s", SDL_GetError());
    return nullptr;  // the destructor closes what was opened
  }
  p->renderer_ = std::make_unique<Renderer>(im.sdl);
  // Freed after the renderer (see the destructor).
  if (im.surface) p->renderer_->setOutputSurface(im.surface);
  if (im.window) {
    // The canvas has the asked size in pixels: on a high-density screen a
    // window unit holds more than one pixel.
    int ow = 0, oh = 0, ww = 1, wh = 1;
    SDL_GetRendererOutputSize(im.sdl, &ow, &oh);
    SDL_GetWindowSize(im.window, &ww, &wh);
    double density = ww > 0 && ow > 0 ? static_cast<double>(ow) / ww : 1.0;
    const Size fitted = canvasFor(config, density);
    const int cw = static_cast<int>(fitted.width), ch = static_cast<int>(fitted.height);
    const int early[2] = {static_cast<int>(im.canvas.width), static_cast<int>(im.canvas.height)};
    if (earlyCanvas && (cw != early[0] || ch != early[1])) {
      // The game was laid out on the early canvas: it stays.
      logf("PLATFORM", "the renderer draws %dx%d pixels on a window of %dx%d: the canvas stays %dx%d", ow, oh, ww, wh,
           early[0], early[1]);
      im.fixCanvas(early[0], early[1]);
    } else {
      im.fixCanvas(cw, ch);
    }
  } else {
    im.fixCanvas(config.width, config.height);
  }
  Director::instance().setRenderer(p->renderer_.get());
  if (config.whileOpening && !earlyCanvas) config.whileOpening();
  return p;
}

// The canvas from the window's size in pixels, which this SDL knows before
// the window has a renderer, then `whileOpening` started on a thread of its
// own. False (nothing started) where either cannot be done: the work then
// runs at the end of open().
bool Platform::startWhileOpening(const PlatformConfig& config, std::thread* thread) {
#if !defined(__EMSCRIPTEN__) && SDL_VERSION_ATLEAST(2, 26, 0)
  Impl& im = *impl_;
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetWindowSizeInPixels(im.window, &pw, &ph);
  SDL_GetWindowSize(im.window, &ww, &wh);
  if (pw < 1 || ww < 1) return false;
  const double density = static_cast<double>(pw) / ww;
  im.canvas = canvasFor(config, density);
  im.events.setCanvas(im.canvas);
  Director::instance().setWindowSize(im.canvas);
  try {
    *thread = std::thread(config.whileOpening);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
#else
  (void)config;
  (void)thread;
  return false;
#endif
}

Platform::~Platform() {
  if (renderer_ && Director::instance().renderer() == renderer_.get()) Director::instance().setRenderer(nullptr);
  if (renderer_) renderer_->discardCommands();
  renderer_.reset();
  if (!impl_) return;
  if (impl_->sdl) {
    // SDL destroys the device textures with the renderer; ours must not
    // touch them afterwards.
    Texture::forgetRenderer(impl_->sdl);
    SDL_DestroyRenderer(impl_->sdl);
  }
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->subsystems) SDL_QuitSubSystem(impl_->subsystems);
}

Size Platform::outputSize() const { return impl_->canvas; }

Size Platform::windowSize() const {
  if (!impl_->window) return impl_->canvas;
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Platform::setWindowSize(int w, int h) {
  if (impl_->window && w > 0 && h > 0) SDL_SetWindowSize(impl_->window, w, h);
}

void Platform::toggleFullscreen() {
  if (!impl_->window) return;
  bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    logf("PLATFORM", "cannot switch full screen %s: %s", full ? "off" : "on", SDL_GetError());
  }
}

uint32_t Platform::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

bool Platform::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
#ifdef __EMSCRIPTEN__
    e = browserEvent(e);
#endif
    // A new window size needs nothing here: SDL refits the canvas to it as
    // the event arrives, and the game keeps its canvas.
    if (e.type == SDL_KEYUP && keyHook_) {
      const char* name = SDL_GetKeyName(e.key.keysym.sym);
      if (keyHook_(name ? name : "")) continue;
    }
    // What the window shows may be lost (uncovered, resized): drawn anew.
    if (e.type == SDL_WINDOWEVENT) renderer_->forgetDrawn();
    if (!impl_->events.handle(e)) quit_ = true;
  }
  return !quit_;
}

void Platform::present() {
  if (!impl_->window) return;  // headless: the picture stays in the surface
  if (overlay_) {
    overlay_(*renderer_);
    renderer_->flush();
  }
  SDL_RenderPresent(impl_->sdl);
  if (firstPresent_) {
    std::function<void()> hook = std::move(firstPresent_);
    firstPresent_ = nullptr;
    hook();
  }
}

void Platform::step(double dt) {
  if (impl_->window && Director::instance().drawingEnabled()) {
    stepUnlessStill(dt);
    return;
  }
  Director::instance().frame(dt);
  present();
}

int Platform::runFixed(int frames, double dt) {
  int done = 0;
  for (; done < frames; ++done) {
    if (!pumpEvents()) break;
    step(dt);
  }
  return done;
}

// In a window, a frame that would show exactly what the window shows is
// neither drawn nor presented: a still screen costs its update and one walk
// of the tree.
void Platform::stepUnlessStill(double dt) {
  Director& d = Director::instance();
  d.setDrawingEnabled(false);
  d.frame(dt);
  d.setDrawingEnabled(true);
  Scene* scene = d.runningScene();
  // While actions run something is moving: drawn without looking first (a
  // look costs a walk of the tree, particles worked out twice).
  const bool moving = d.actions().total() > 0;
  if (moving) {
    renderer_->forgetDrawn();
  } else {
    renderer_->beginProbe();
    if (scene) scene->visit(*renderer_, Affine::identity(), Tint());
    if (overlay_) overlay_(*renderer_);
    if (renderer_->endProbe()) return;
  }
  renderer_->beginFrame();
  if (scene) scene->visit(*renderer_, Affine::identity(), Tint());
  renderer_->endFrame();
  if (!moving) renderer_->markDrawn();
  present();
  // The audio device, slow to open on some systems, once the first frame
  // is shown.
  if (!audioStarted_) {
    audioStarted_ = true;
    Audio::instance().open();
  }
}

int Platform::runRealTime(int maxFrames) {
#ifdef __EMSCRIPTEN__
  if (!headless_) return runInBrowser(*this, maxFrames);
#endif
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  int done = 0;
  while (maxFrames < 0 || done < maxFrames) {
    if (!pumpEvents()) break;
    Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (debugger, window drag) must not become one huge step.
    double dt = std::min(0.25, static_cast<double>(now - last) / freq);
    last = now;
    step(dt);
    ++done;
    // With vsync the present has already waited for the display, but a
    // display that does not wait (a hidden window, some drivers) must not
    // make the loop spin: the rest of the interval is slept out either way,
    // less a little with vsync so the next refresh is not missed.
    const bool paced = impl_->vsync && !headless_;
    double interval = Director::instance().frameInterval() - (paced ? 0.002 : 0.0);
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
  }
  return done;
}

Image* Platform::captureOutput() {
  if (impl_->window) {
    // After a present the back buffer is undefined: draw the running scene
    // once more (no time passes) and read it before presenting.
    Director& d = Director::instance();
    if (d.runningScene()) {
      renderer_->beginFrame();
      d.runningScene()->visit(*renderer_, Affine::identity(), Tint());
      renderer_->endFrame();
    }
  }
  return renderer_->readPixels();
}

bool Platform::saveScreenshot(const std::string& path) {
  Image* image = captureOutput();
  if (!image) {
    logf("PLATFORM", "cannot write the screenshot \"%s\": the output could not be read", path.c_str());
    return false;
  }
  return image->save(path, true);
}

}  // namespace engine
