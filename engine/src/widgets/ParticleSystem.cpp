#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Slack in seconds or in particles against rounding in long sums of small steps. It is used for
// deaths, births and the end of the duration.
constexpr double kLifeEpsilon = 1e-6;
constexpr double kDegToRad = M_PI / 180.0;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A round dot with soft edges, for definitions without a usable texture.
Texture* softDot() {
  // Built once on first use. A failure is remembered as well, so later calls return null without
  // trying again.
  static Texture* dot = [] {
    const int n = 32;
    Image* img = Image::create(n, n, Color4B(255, 255, 255, 0));
    if (!img) return static_cast<Texture*>(nullptr);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Maps pixel centres to -1..1 around the middle of the picture: column 0 gives -0.96875
        // and column 31 gives 0.96875.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Alpha falls evenly from the centre to zero at distance 1; the corners lie further out
        // and are clamped to zero.
        float a = clamp01(1.0f - d);
        img->setPixel(x, y, Color4B(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))));
      }
    }
    Texture* t = Texture::create(img);
    if (t) t->retain();  // kept for the whole run
    return t;
  }();
  return dot;
}

// "fx/fire.plist" gives "fx"; a path without a slash gives an empty folder.
std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

// A file that cannot be read still yields a node, which remembers the file name but has no
// definition set. Null means the object itself could not be made.
ParticleSystem* ParticleSystem::create(const std::string& file) {
  ParticleSystem* ps = makeObject<ParticleSystem>();
  if (!ps) return nullptr;
  ParticleDef def;
  if (ParticleDef::read(file, &def)) {
    ps->setDef(def, file);
  } else {
    ps->file_ = file;
  }
  return ps;
}

ParticleSystem* ParticleSystem::create(const ParticleDef& def) {
  ParticleSystem* ps = makeObject<ParticleSystem>();
  if (!ps) return nullptr;
  if (def.validate("(definition made in code)")) ps->setDef(def, "");
  return ps;
}

bool ParticleSystem::init() {
  // The emitter is a point: its position is where particles are born.
  setAnchor({0, 0});
  setCascadeOpacity(true);
  return true;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::setDef(const ParticleDef& def, const std::string& file) {
  def_ = def;
  file_ = file;
  valid_ = true;
  emitting_ = true;
  Texture* tex = nullptr;
  std::string named;
  if (!def_.texture.empty()) {
    std::string folder = folderOf(file);
    std::string beside = folder.empty() ? def_.texture : joinPath(folder, def_.texture);
    if (Files::instance().exists(beside))
      named = beside;
    else if (Files::instance().exists(def_.texture))
      named = def_.texture;
  }
  if (!named.empty() || def_.textureImageData.empty()) {
    // A named file that is missing and no embedded picture: the loader says
    // which file, and the dot stands in.
    if (!def_.texture.empty()) tex = Texture::createFromFile(named.empty() ? def_.texture : named);
  } else if (Strong<Image> image{def_.decodeEmbeddedTexture(file.empty() ? "(definition made in code)" : file)}) {
    // Exported files often carry their picture inline and name a file that
    // was never shipped.
    tex = Texture::create(image.get());
  }
  texture_.reset(tex ? tex : softDot());
}

// Returns a number from just above -1 up to 1. The state must not be zero, since these shifts
// would then give zero for ever.
float ParticleSystem::random11() {
  // xorshift32: small, fast and the same on every platform.
  uint32_t x = rng_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  rng_ = x;
  return static_cast<float>(x / 4294967295.0 * 2.0 - 1.0);
}

void ParticleSystem::emitOne() {
  const ParticleDef& d = def_;
  Particle p;
  double life = d.lifespan + d.lifespanVariance * random11();
  p.life = std::max(0.0, life);
  Vec2 local(d.sourcePositionVariance.x * random11(), d.sourcePositionVariance.y * random11());
  switch (d.positionType) {
    case ParticlePositionType::Free: p.birth = toWorld(local); break;
    case ParticlePositionType::Relative: p.birth = localTransform().apply(local); break;
    case ParticlePositionType::Grouped: p.birth = local; break;
  }
  const float angle = d.angle + d.angleVariance * random11();
  const double lifeForDelta = p.life > 0 ? p.life : 1.0;
  if (d.emitterType == EmitterType::Gravity) {
    float speed = d.speed + d.speedVariance * random11();
    p.velocity = {static_cast<float>(std::cos(angle * kDegToRad) * speed),
                  static_cast<float>(std::sin(angle * kDegToRad) * speed)};
    p.radialAccel = d.radialAccel + d.radialAccelVariance * random11();
    p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVariance * random11();
  } else {
    float startRadius = d.maxRadius + d.maxRadiusVariance * random11();
    float endRadius = d.minRadius + d.minRadiusVariance * random11();
    p.radius = startRadius;
    p.deltaRadius = static_cast<float>((endRadius - startRadius) / lifeForDelta);
    p.angle = angle;
    p.degreesPerSecond = d.rotatePerSecond + d.rotatePerSecondVariance * random11();
    p.offset = {static_cast<float>(std::cos(angle * kDegToRad) * startRadius),
                static_cast<float>(std::sin(angle * kDegToRad) * startRadius)};
  }
  auto vary = [&](const ParticleColor& c, const ParticleColor& v) {
    return ParticleColor{clamp01(c.r + v.r * random11()), clamp01(c.g + v.g * random11()),
                         clamp01(c.b + v.b * random11()), clamp01(c.a + v.a * random11())};
  };
  ParticleColor start = vary(d.startColor, d.startColorVariance);
  ParticleColor end = vary(d.finishColor, d.finishColorVariance);
  p.color = start;
  const float inv = static_cast<float>(1.0 / lifeForDelta);
  p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv, (end.a - start.a) * inv};
  float startSize = std::max(0.0f, d.startSize + d.startSizeVariance * random11());
  float endSize = d.finishSize == -1 ? startSize : std::max(0.0f, d.finishSize + d.finishSizeVariance * random11());
  p.size = startSize;
  p.deltaSize = (endSize - startSize) * inv;
  float startSpin = d.rotationStart + d.rotationStartVariance * random11();
  float endSpin = d.rotationEnd + d.rotationEndVariance * random11();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) * inv;
  ++emitted_;
  // Born with no life (a variance reaching below zero): it would be drawn
  // for the one frame it is born in, at its start colour and size, then
  // vanish, a flicker the design tools never show. Its draws are made all
  // the same, so the particles after it come out as they would.
  if (p.life <= kLifeEpsilon) return;
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) { step(dt); }

void ParticleSystem::step(double dt) {
  if (!valid_ || !(dt > 0)) return;
  const ParticleDef& d = def_;
  const float fdt = static_cast<float>(dt);

  // 1. Age; the dead leave (order of the others kept, so drawing is stable).
  for (auto& p : particles_) {
    p.life -= dt;
    p.age += dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= kLifeEpsilon; }),
      particles_.end());

  // 2. Move.
  for (auto& p : particles_) {
    if (d.emitterType == EmitterType::Gravity) {
      Vec2 radial;
      float len = p.offset.length();
      if (len > 0) radial = p.offset * (1.0f / len);
      Vec2 tangential(-radial.y, radial.x);
      Vec2 acc = d.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
      p.velocity += acc * fdt;
      p.offset += p.velocity * fdt;
    } else {
      p.angle += p.degreesPerSecond * fdt;
      p.radius += p.deltaRadius * fdt;
      p.offset = {static_cast<float>(std::cos(p.angle * kDegToRad) * p.radius),
                  static_cast<float>(std::sin(p.angle * kDegToRad) * p.radius)};
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * fdt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * fdt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * fdt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * fdt);
    p.size = std::max(0.0f, p.size + p.deltaSize * fdt);
    p.rotation += p.deltaRotation * fdt;
  }

  // 3. Emit.
  if (emitting_) {
    double active = dt;
    if (d.duration >= 0) active = std::clamp(d.duration - elapsed_, 0.0, dt);
    emitCounter_ += d.rate() * active;
    double born = std::floor(emitCounter_ + kLifeEpsilon);
    emitCounter_ = std::max(0.0, emitCounter_ - born);
    const std::size_t cap = static_cast<std::size_t>(d.maxParticles);
    for (double i = 0; i < born && particles_.size() < cap; i += 1) emitOne();
    elapsed_ += dt;
    if (d.duration >= 0 && elapsed_ + kLifeEpsilon >= d.duration) emitting_ = false;
  } else {
    elapsed_ += dt;
  }

  if (autoRemove_ && !emitting_ && particles_.empty() && parent()) {
    // Kept alive until the end of the frame: we are inside our own update.
    retain();
    autorelease();
    removeFromParent();
  }
}

void ParticleSystem::stopEmitting() { emitting_ = false; }

// The random state is not reset, so the next run differs from the last. Without a valid definition
// emission stays off.
void ParticleSystem::restart() {
  particles_.clear();
  elapsed_ = 0;
  emitCounter_ = 0;
  emitted_ = 0;
  emitting_ = valid_;
}

void ParticleSystem::draw(Renderer& renderer, const Affine& world, const Tint& tint) {
  if (particles_.empty() || !texture_ || tint.opacity == 0) return;
  // Where birth points live, in world terms.
  Affine birthToWorld = world;
  if (def_.positionType == ParticlePositionType::Free) {
    birthToWorld = Affine::identity();
  } else if (def_.positionType == ParticlePositionType::Relative) {
    const Affine& local = localTransform();
    if (!local.invertible()) return;
    // world is the parent's transform times the local one, so undoing the local part leaves the
    // parent's space.
    birthToWorld = world * local.inverse();
  }
  // Offsets are in the emitter's units: turned and scaled as the emitter is.
  Affine linear = world;
  // The birth point already supplies the position; keeping the translation would add it twice.
  linear.tx = linear.ty = 0;
  // One size factor for an uneven scale: 2 by 8 has determinant 16 and gives 4.
  const float scale = std::sqrt(std::fabs(world.determinant()));
  if (!(scale > 0)) return;

  BlendFunc blend = def_.blend();
  // Pictures hold straight alpha; a source factor of One was written for
  // premultiplied pictures, and SrcAlpha is what shows the same on ours.
  if (blend.source == BlendFactor::One) blend.source = BlendFactor::SrcAlpha;

  // Clearing keeps the storage, so it can be reused from frame to frame.
  vertices_.clear();
  vertices_.reserve(particles_.size() * 6);
  const float tr = tint.color.r / 255.0f, tg = tint.color.g / 255.0f, tb = tint.color.b / 255.0f;
  const float ta = tint.opacity / 255.0f;
  for (const auto& p : particles_) {
    Vec2 center;
    if (def_.positionType == ParticlePositionType::Grouped) {
      center = world.apply(p.birth + p.offset);
    } else {
      Vec2 moved = linear.apply(p.offset);
      center = birthToWorld.apply(p.birth) + moved;
    }
    float half = p.size * scale * 0.5f;
    if (!(half > 0)) continue;
    // Spin turns clockwise on screen, as node rotation does.
    double rad = -p.rotation * kDegToRad;
    float cs = static_cast<float>(std::cos(rad)) * half, sn = static_cast<float>(std::sin(rad)) * half;
    // ay is ax turned a quarter circle; the centre plus or minus both gives the four corners.
    Vec2 ax(cs, sn), ay(-sn, cs);
    Color4B c(static_cast<uint8_t>(std::lround(p.color.r * tr * 255)),
              static_cast<uint8_t>(std::lround(p.color.g * tg * 255)),
              static_cast<uint8_t>(std::lround(p.color.b * tb * 255)),
              static_cast<uint8_t>(std::lround(p.color.a * ta * 255)));
    Vertex ll{center - ax - ay, c, {0, 1}};
    Vertex lr{center + ax - ay, c, {1, 1}};
    Vertex ul{center - ax + ay, c, {0, 0}};
    Vertex ur{center + ax + ay, c, {1, 0}};
    // Two triangles that share the edge from lr to ul.
    vertices_.insert(vertices_.end(), {ll, lr, ul, ul, lr, ur});
  }
  if (!vertices_.empty())
    renderer.drawTriangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()), blend);
}

}  // namespace engine
