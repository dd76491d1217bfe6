#include "DemoScene.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// Clamping comes first because converting an out-of-range float to uint8_t is undefined; the cast
// then drops the fraction, so 254.9 gives 254.
uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f)); }

// A shaded ball: lit from the upper left, soft one-pixel rim.
Texture* ballTexture(int diameter, Color3B base) {
  Image* img = Image::create(diameter, diameter);
  if (!img) return nullptr;
  float r = diameter * 0.5f;
  for (int y = 0; y < diameter; ++y) {
    for (int x = 0; x < diameter; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      float hx = dx + r * 0.35f, hy = dy + r * 0.35f;
      float light = 1.0f - std::min(1.f, std::sqrt(hx * hx + hy * hy) / (r * 1.6f));
      float shade = 0.55f + 0.6f * light;
      uint8_t alpha = clampByte((r - d) * 255.f);
      img->setPixel(
          x, y,
          Color4B(clampByte(base.r * shade + 60 * light * light), clampByte(base.g * shade + 60 * light * light),
                  clampByte(base.b * shade + 60 * light * light), alpha));
    }
  }
  return Texture::create(img);
}

// A framed tile with a diagonal stripe, so that rotation is easy to see.
Texture* tileTexture(int side, Color3B fill, Color3B frame) {
  Image* img = Image::create(side, side, Color4B(fill, 255));
  if (!img) return nullptr;
  // A tenth of the side, but at least 2 pixels: side 50 gives 5, side 15 gives 2.
  int border = std::max(2, side / 10);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      bool edge = x < border || y < border || x >= side - border || y >= side - border;
      bool stripe = std::abs(x - y) < border;
      if (edge || stripe) img->setPixel(x, y, Color4B(frame, 255));
    }
  }
  return Texture::create(img);
}

// A vertical gradient, top to bottom.
Texture* gradientTexture(Color3B top, Color3B bottom) {
  const int h = 256;
  Image* img = Image::create(2, h);
  if (!img) return nullptr;
  for (int y = 0; y < h; ++y) {
    // Dividing by h - 1 makes the last row exactly the bottom colour. Row 51 gives t = 0.2, which
    // takes a red going from 120 to 255 to 147.
    float t = y / float(h - 1);
    Color4B c(clampByte(top.r + (bottom.r - top.r) * t), clampByte(top.g + (bottom.g - top.g) * t),
              clampByte(top.b + (bottom.b - top.b) * t), 255);
    img->setPixel(0, y, c);
    img->setPixel(1, y, c);
  }
  return Texture::create(img);
}

Sprite* addSprite(Node* parent, Texture* t, Vec2 at, int z = 0) {
  Sprite* s = Sprite::create(t);
  s->setPosition(at);
  parent->addChild(s, z);
  return s;
}

// A face drawn once into a render texture: the render texture is then shown
// (and animated) like any sprite.
RenderTexture* faceSnapshot(int side) {
  RenderTexture* rt = RenderTexture::create(side, side);
  if (!rt) return nullptr;
  Node* face = Node::create();
  float c = side * 0.5f;
  // Eight pixels smaller than the target, leaving a margin of 4 on each side.
  Sprite* head = addSprite(face, ballTexture(side - 8, {250, 200, 90}), {c, c});
  (void)head;
  Texture* eye = ballTexture(side / 7, {40, 40, 60});
  // Node y grows upwards, unlike image rows: with side 100 the eyes sit at y 62 and the mouth at y
  // 30.
  addSprite(face, eye, {c - side * 0.18f, c + side * 0.12f});
  addSprite(face, eye, {c + side * 0.18f, c + side * 0.12f});
  Sprite* mouth = addSprite(face, ballTexture(side / 3, {220, 60, 80}), {c, c - side * 0.2f});
  mouth->setScale(1.2f, 0.45f);
  Sprite* cheek = addSprite(face, ballTexture(side / 6, {255, 120, 140}), {c - side * 0.3f, c - side * 0.08f});
  cheek->setOpacity(150);
  cheek = addSprite(face, ballTexture(side / 6, {255, 120, 140}), {c + side * 0.3f, c - side * 0.08f});
  cheek->setOpacity(150);
  // The face node is never added to a scene; it serves only this one drawing, so its parts must
  // all be in place by now.
  rt->drawNode(face, Affine::identity());
  return rt;
}

}  // namespace

Scene* createDemoScene() {
  Scene* scene = Scene::create();
  if (!scene) return nullptr;
  Size win = Director::instance().windowSize();
  float w = win.width, h = win.height;
  float unit = std::min(w, h) / 10.f;  // everything scales with the window

  Sprite* bg = Sprite::create(gradientTexture({120, 190, 255}, {255, 220, 235}));
  bg->setAnchor({0, 0});
  bg->setContentSize(win);
  scene->addChild(bg, -10);

  // A band of colour along the bottom, half transparent.
  ColorLayer* band = ColorLayer::create(Color4B(60, 160, 90, 160), Size(w, h * 0.18f));
  scene->addChild(band, -5);

  // Balls sliding back and forth, each with its own tint cycle.
  const Color3B tints[] = {{255, 90, 90}, {255, 200, 60}, {90, 220, 120}, {90, 160, 255}, {200, 110, 255}};
  Texture* white = ballTexture(static_cast<int>(unit * 1.2f), {235, 235, 235});
  for (int i = 0; i < 5; ++i) {
    Sprite* b = addSprite(scene, white, {unit * 1.5f, h * (0.30f + 0.09f * i)});
    b->setColor(tints[i]);
    float span = w - unit * 3;
    double t = 1.4 + 0.35 * i;
    b->runAction(
        RepeatForever::create(Sequence::create({MoveBy::create(t, {span, 0}), MoveBy::create(t, {-span, 0})})));
    b->runAction(RepeatForever::create(
        Sequence::create({TintTo::create(0.8, tints[(i + 2) % 5]), TintTo::create(0.8, tints[i])})));
  }

  // Spinning tiles along the top.
  Texture* tile = tileTexture(static_cast<int>(unit * 1.3f), {255, 250, 240}, {230, 90, 120});
  for (int i = 0; i < 4; ++i) {
    Sprite* t = addSprite(scene, tile, {w * (0.2f + 0.2f * i), h * 0.88f});
    t->setRotation(15.f * i);
    t->runAction(RepeatForever::create(RotateBy::create(2.0 + i * 0.5, i % 2 ? -360.f : 360.f)));
  }

  // A ball that fades in and out, and one that jumps.
  Sprite* ghost = addSprite(scene, ballTexture(static_cast<int>(unit * 1.6f), {150, 120, 255}), {w * 0.2f, h * 0.12f});
  ghost->runAction(RepeatForever::create(Sequence::create({FadeTo::create(0.7, 60), FadeTo::create(0.7, 255)})));
  Sprite* jumper = addSprite(scene, ballTexture(static_cast<int>(unit), {255, 140, 40}), {w * 0.8f, h * 0.10f});
  jumper->runAction(RepeatForever::create(JumpBy::create(1.2, {0, 0}, unit * 1.5f, 2)));

  // A ring of small stars of one texture (one geometry call), turning as a
  // group.
  Node* ring = Node::create();
  ring->setPosition(w * 0.5f, h * 0.55f);
  scene->addChild(ring);
  Texture* star = ballTexture(static_cast<int>(unit * 0.35f), {255, 255, 160});
  for (int i = 0; i < 24; ++i) {
    float a = static_cast<float>(i) * 2.f * static_cast<float>(M_PI) / 24.f;
    addSprite(ring, star, {std::cos(a) * unit * 2.6f, std::sin(a) * unit * 2.6f});
  }
  ring->runAction(RepeatForever::create(RotateBy::create(6.0, 360.f)));

  // The render texture, shown as a sprite in the middle of the ring.
  if (RenderTexture* face = faceSnapshot(static_cast<int>(unit * 3.2f))) {
    face->setPosition(w * 0.5f, h * 0.55f);
    scene->addChild(face, 1);
    face->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.6, 1.15f), ScaleTo::create(0.6, 0.9f)})));
    face->runAction(
        RepeatForever::create(Sequence::create({RotateTo::create(0.8, 12.f), RotateTo::create(0.8, -12.f)})));
  }
  return scene;
}
