#include "DesktopNotes.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "app/ScreenRows.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LateLibrary.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "framework/RuvoScreenManager.h"

using namespace engine;

namespace {

#ifdef ENGINE_LATE_LIBRARIES
// SDL2_ttf, loaded when the first note is written (most runs show none).
LateLibrary& ttfLibrary() {
  static LateLibrary library("libSDL2_ttf-2.0.so.0");
  return library;
}
#define MB_TTF(f) (*ttfLibrary().late<decltype(&::f)>(#f))
// Every function the notes call, or why not.
bool fontLibrary(std::string* why) {
  for (const char* f : {"TTF_Init", "TTF_OpenFont", "TTF_RenderUTF8_Blended_Wrapped", "TTF_CloseFont", "TTF_Quit"}) {
    if (!ttfLibrary().find(f)) {
      *why = ttfLibrary().why();
      return false;
    }
  }
  return true;
}
#else
#define MB_TTF(f) f
bool fontLibrary(std::string*) { return true; }
#endif

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

std::string screenName(int screen) {
  installedScreenRows();
  return ScreenTable::name(screen);
}

void ScreenLine::onScreenChangeBegan() {
  out_ << "screen: " << screenName(RuvoScreenManager::getInstance()->getCurrentScene()) << '\n';
  out_.flush();
}

DesktopToast::DesktopToast() = default;

DesktopToast::~DesktopToast() {
  if (font_) MB_TTF(TTF_CloseFont)(static_cast<TTF_Font*>(font_));
  if (font_ || fontInited_) MB_TTF(TTF_Quit)();
}

void DesktopToast::show(const std::string& text) {
  // The same text keeps its picture and only restarts the clock.
  if (text != text_) picture_.reset();
  text_ = text;
  shownAt_ = Director::instance().time();
}

bool DesktopToast::showing() const { return shownAt_ >= 0 && Director::instance().time() - shownAt_ < kSeconds; }

// The text, white, wrapped to the note's width, as a texture; sized for the
// canvas (which keeps its size for the run, so the font is opened once).
void DesktopToast::makePicture(float canvasWidth) {
  picture_.reset();
  pictureFor_ = canvasWidth;
  int size = std::max(10, static_cast<int>(canvasWidth / 34));
  if (!font_ && !fontFailed_) {
    std::string why;
    if (!fontLibrary(&why)) {
      fontFailed_ = true;
      logf("DESKTOP", "cannot open the note font \"%s\": %s; notes show without text", kFontFile, why.c_str());
      return;
    }
    fontInited_ = MB_TTF(TTF_Init)() == 0;
    if (!fontInited_ || !(font_ = MB_TTF(TTF_OpenFont)(kFontFile, size))) {
      fontFailed_ = true;
      logf("DESKTOP", "cannot open the note font \"%s\": %s; notes show without text", kFontFile, TTF_GetError());
      return;
    }
  }
  if (!font_) return;
  SDL_Surface* text =
      MB_TTF(TTF_RenderUTF8_Blended_Wrapped)(static_cast<TTF_Font*>(font_), text_.c_str(),
                                             SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(canvasWidth * 0.8f));
  if (!text) return;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(text);
  if (!rgba) return;
  Strong<Image> image(Image::create(rgba->w, rgba->h));
  if (image) {
    for (int y = 0; y < rgba->h; ++y) {
      std::memcpy(image->pixels() + static_cast<size_t>(y) * image->stride(),
                  static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(rgba->w) * 4);
    }
    picture_.reset(Texture::create(image.get()));
  }
  SDL_FreeSurface(rgba);
}

void DesktopToast::draw(Renderer& renderer) {
  if (!showing()) return;
  Size canvas = renderer.outputSize();
  if (!picture_ || pictureFor_ != canvas.width) makePicture(canvas.width);
  float pad = canvas.width / 40;
  Size text = picture_ ? picture_->size() : Size(canvas.width * 0.5f, canvas.width / 34);
  float w = text.width + 2 * pad, h = text.height + 2 * pad;
  float x = (canvas.width - w) / 2, y = canvas.height / 8;
  // A dark box in a striped yellow frame: nothing in the game looks like it.
  const Affine at = Affine::identity();
  // Drawn first and 3 units larger on each side, so what the dark box leaves uncovered forms the
  // frame.
  renderer.fillRect(at, Rect(x - 3, y - 3, w + 6, h + 6), Color4B(250, 200, 0, 255));
  renderer.fillRect(at, Rect(x, y, w, h), Color4B(30, 30, 30, 235));
  if (picture_) {
    renderer.drawImage(picture_.get(), Rect(0, 0, text.width, text.height), at,
                       Rect(x + pad, y + pad, text.width, text.height), Color4B(255, 255, 255, 255));
  }
}
