#include "framework/LoadingView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "framework/ScreenFit.h"

using namespace engine;

void LoadingView::onRun() {
  picture = Sprite::create("loading.png");
  if (picture) {
    Size win = Director::instance().windowSize();
    picture->setPosition(win.width * 0.5f, win.height * 0.5f);
    picture->setScale(ScreenFit::bigScale());
    addChild(picture);
  }
  runAction(Sequence::create({Delay::create(0.1), CallBack::create([this] { onPreloadMusic(); })}));
}

namespace {

// Whether every pixel of the texture is opaque; remembered for the last
// texture asked about (the one loading picture).
bool opaque(const Texture* texture) {
  static const Texture* known = nullptr;
  static uint64_t knownVersion = 0;
  static bool knownOpaque = false;
  if (texture != known || texture->version() != knownVersion) {
    known = texture;
    knownVersion = texture->version();
    const Image* image = texture->image();
    knownOpaque = image && !image->empty();
    for (std::size_t i = 3; knownOpaque && i < image->byteSize(); i += 4) knownOpaque = image->pixels()[i] == 255;
  }
  return knownOpaque;
}

// The span [low, high] of a picture's edges along one side of the window
// [0, size]: past both edges by a pixel or more, or exactly on both at
// whole pixels (what every renderer fills to the last pixel).
bool spans(float low, float high, float size) {
  if (low == 0 && high == size && std::floor(size) == size) return true;
  return low <= -1 && high >= size + 1;
}

}  // namespace

bool LoadingView::coversWindow() const {
  if (!picture || !picture->texture() || !running()) return false;
  // As drawing hands it down: each node's transform applied from the top.
  std::vector<const Node*> chain;
  for (const Node* n = picture; n; n = n->parent()) {
    if (!n->visible()) return false;
    chain.push_back(n);
  }
  Affine world = Affine::identity();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) world = world * (*it)->localTransform();
  if (world.b != 0 || world.c != 0 || picture->displayedOpacity() != 255 ||
      !(picture->displayedColor() == Color3B::white()) || picture->blendFunc() != BlendFunc::normal()) {
    return false;
  }
  const Rect source = picture->textureRect();
  const Texture* texture = picture->texture();
  if (source.origin.x != 0 || source.origin.y != 0 || source.size.width != texture->size().width ||
      source.size.height != texture->size().height || !opaque(texture)) {
    return false;
  }
  const Size s = picture->contentSize();
  const Vec2 p0 = world.apply(Vec2(0, 0)), p1 = world.apply(Vec2(s.width, s.height));
  const Size win = Director::instance().windowSize();
  return spans(std::min(p0.x, p1.x), std::max(p0.x, p1.x), win.width) &&
         spans(std::min(p0.y, p1.y), std::max(p0.y, p1.y), win.height);
}

void LoadingView::onPreloadMusic() {
  static const char* const kEffects[] = {
      "che.mp3",   "click_btn.mp3",  "hecai.mp3",   "lingling.mp3",    "pentou.mp3",     "shizhong.mp3",
      "shua.mp3",  "tumo.mp3",       "xiangji.mp3", "zhenglianqi.mp3", "chuifengji.mp3", "jiandao.mp3",
      "heart.mp3", "pengzhuang.mp3", "qinqin.mp3",  "xingxing.mp3",    "beike.mp3",
  };
  for (const char* name : kEffects) RuvoSoundManager::getInstance()->onPreloadEffect(name);
}
