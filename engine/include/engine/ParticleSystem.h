// Particle systems from ".plist" particle definitions.
//
// ParticleDef is the whole definition as a plain struct with defaults; it is
// read from an XML property list (<plist><dict><key>name</key><real>1</real>
// ...</dict></plist>) and validated once, where it is made. Keys read (all
// optional; unknown keys are ignored, but a dictionary with none of these
// keys is refused as not a particle definition):
//   maxParticles, duration (-1 or any negative: endless), emissionRate
//   (absent: see rate()), emitterType (0 gravity,
//   1 radius), angle, angleVariance, speed, speedVariance, particleLifespan,
//   particleLifespanVariance, startColor{Red,Green,Blue,Alpha},
//   startColorVariance{Red,...} (also startColor{Red,...}Variance),
//   finishColor..., finishColorVariance..., startParticleSize,
//   startParticleSizeVariance, finishParticleSize (-1: same as start),
//   finishParticleSizeVariance, rotationStart, rotationStartVariance,
//   rotationEnd, rotationEndVariance, gravityx, gravityy, radialAcceleration,
//   radialAccelVariance, tangentialAcceleration, tangentialAccelVariance,
//   maxRadius, maxRadiusVariance, minRadius, minRadiusVariance,
//   rotatePerSecond, rotatePerSecondVariance, sourcePositionVariancex,
//   sourcePositionVariancey, positionType (0 free, 1 relative, 2 grouped),
//   blendFuncSource, blendFuncDestination (GL numbers: 770 src alpha,
//   771 one minus src alpha, 1 one, ...), textureFileName, textureImageData
//   (the picture itself: base64 of a gzip- or zlib-compressed PNG or TIFF,
//   used when the named file is not there).
// Numbers may be written as <real>, <integer> or <string> (design tools
// write all three); whole-number keys (counts, blend factors, the emitter and
// position types) are rounded to the nearest whole number. Binary property
// lists are refused with a line that says to save the file as XML.
// A missing file, malformed XML, a value of the wrong kind or an absurd value
// (maxParticles above kMaxParticles, negative sizes or lifespans, non-finite
// numbers) logs one line `PARTICLE: "<file>": <key>: <reason>` and gives no
// definition; the system made from such a file is empty and emits nothing.
//
// Simulation, per update(dt), in this order:
//   1. every live particle ages by dt; one whose remaining life is <= 1e-6 s
//      dies (a particle of life L born on frame k dies on frame k + L*60);
//   2. the survivors move. Gravity emitters: v += (gravity + radial × r̂ +
//      tangential × t̂) × dt, p += v × dt, where r̂ points from the birth
//      point to the particle and t̂ is r̂ turned a quarter to the left.
//      Radius emitters: angle += degreesPerSecond × dt, radius moves
//      linearly from the start radius (maxRadius) to the end radius
//      (minRadius) over the life, p = radius × (cos angle, sin angle).
//      Colour, size and spin move linearly from start to finish over the life;
//   3. while emitting, rate × dt is added to a counter (only the part of dt
//      inside `duration`); floor(counter) particles are born (at most up to
//      maxParticles alive; the others are dropped) and taken off the counter.
//      So a rate of 10/s under 1/60 s steps emits exactly 10 per second.
// Each value with a variance is value + variance × u, u uniform in [-1, 1]
// from the system's own generator (seedable, so runs repeat exactly).
// Angles: degrees, 0 = right, 90 = up (the emission direction).
// Position types: free particles stay where they were born in the world
// when the emitter moves; relative ones move with the emitter's parent;
// grouped ones move with the emitter itself.
// Drawing: every particle is a square of its size turned by its spin,
// coloured by its colour, in ONE triangle batch per system with the
// definition's blend function. Pictures hold straight alpha, so a source
// factor of One (written for premultiplied pictures) is drawn as SrcAlpha.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

enum class EmitterType { Gravity = 0, Radius = 1 };
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

struct ParticleColor {
  float r = 1, g = 1, b = 1, a = 1;  // 0..1
};

struct ParticleDef {
  static constexpr int kMaxParticles = 10000;
  static constexpr float kMaxValue = 1e6f;     // any number, in magnitude
  static constexpr float kMaxLifespan = 3600;  // seconds
  static constexpr float kMaxRate = 100000;    // particles per second
  // Largest embedded picture accepted once inflated: the bytes of the
  // largest decoded picture the engine accepts (its size is then checked
  // from the picture's header as for any picture).
  static constexpr std::size_t kMaxEmbeddedBytes = static_cast<std::size_t>(kMaxImagePixels) * 4;

  int maxParticles = 100;
  float duration = -1;      // seconds; negative = endless
  float emissionRate = -1;  // per second; negative = derived, see rate()
  EmitterType emitterType = EmitterType::Gravity;
  float angle = 90, angleVariance = 0;
  float speed = 0, speedVariance = 0;
  float lifespan = 1, lifespanVariance = 0;
  ParticleColor startColor;
  ParticleColor startColorVariance{0, 0, 0, 0};
  ParticleColor finishColor;
  ParticleColor finishColorVariance{0, 0, 0, 0};
  float startSize = 10, startSizeVariance = 0;
  float finishSize = -1, finishSizeVariance = 0;  // -1: the start size
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;
  Vec2 gravity;
  float radialAccel = 0, radialAccelVariance = 0;
  float tangentialAccel = 0, tangentialAccelVariance = 0;
  float maxRadius = 0, maxRadiusVariance = 0;
  float minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;
  Vec2 sourcePositionVariance;
  ParticlePositionType positionType = ParticlePositionType::Free;
  int blendSource = 770, blendDestination = 771;  // GL numbers as in the file
  std::string texture;                            // file name; found next to the .plist first
  std::string textureImageData;                   // base64 text as in the file; "" = none

  // Particles born per second. Without an emissionRate, maxParticles /
  // lifespan, as the design tools preview it. For a lifespan of 0 the mean
  // life of a particle stands in for the lifespan, a life being lifespan +
  // lifespanVariance x u (u uniform in [-1, 1]) cut at 0, so a variance V
  // still emits (mean life V / 4); when no particle can live at all,
  // maxParticles a second. Never above kMaxRate. A particle born with no
  // life is counted as emitted but never lives or is drawn.
  float rate() const;
  // Decodes textureImageData (base64, then gzip or zlib, then PNG/TIFF).
  // Returns a not-yet-owned image, or null with one line naming `fileName`
  // when there is none or it cannot be decoded (inflating past
  // kMaxEmbeddedBytes is refused).
  Image* decodeEmbeddedTexture(const std::string& fileName) const;
  BlendFunc blend() const { return BlendFunc::fromGL(blendSource, blendDestination); }
  // Checks every value; on failure logs one line naming `fileName` and
  // returns false.
  bool validate(const std::string& fileName) const;

  // Parses .plist text; `fileName` names the file in the log line and is
  // where the texture is looked for first. Returns false (one log line,
  // *out untouched) on any problem.
  static bool parse(const std::string& text, const std::string& fileName, ParticleDef* out);
  // Reads and parses a file through the search paths. Returns false and logs
  // one line when it is missing or invalid.
  static bool read(const std::string& file, ParticleDef* out);
};

struct Particle {
  Vec2 birth;     // where it was born, in the space of the position type
  Vec2 offset;    // from the birth point, in the emitter's units
  Vec2 velocity;  // gravity emitters
  float radialAccel = 0, tangentialAccel = 0;
  float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius emitters
  ParticleColor color, deltaColor;                                     // delta per second
  float size = 0, deltaSize = 0;
  float rotation = 0, deltaRotation = 0;
  double life = 0;  // seconds left
  double age = 0;   // seconds lived
};

class ParticleSystem : public Node {
public:
  // A system of that .plist file, emitting at once. A missing or invalid
  // file logs one line and gives an empty system that never emits. Returns a
  // not-yet-owned system, or null when allocation fails.
  static ParticleSystem* create(const std::string& file);
  // A system of a definition made in code: validated here (one log line and
  // an empty system when invalid). `textureFile` may be empty (a soft dot).
  static ParticleSystem* create(const ParticleDef& def);

  bool init() override;
  void onEnter() override;

  // False for a system whose definition could not be loaded.
  bool valid() const { return valid_; }
  const ParticleDef& def() const { return def_; }
  const std::string& file() const { return file_; }

  // Steps the simulation (called every frame while in the running scene;
  // tests may call it directly).
  void update(float dt) override;
  void step(double dt);

  // True while particles are still being born.
  bool emitting() const { return emitting_; }
  // Stops emission; live particles finish their lives.
  void stopEmitting();
  // Kills every particle and starts emitting again from time 0.
  void restart();
  // Removes the system from its parent once emission stopped and the last
  // particle died (off by default).
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  void setSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

  std::size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Particles born since creation or the last restart().
  uint64_t totalEmitted() const { return emitted_; }
  double elapsed() const { return elapsed_; }

  // The texture particles are drawn with (a soft dot made in code when the
  // definition has none or it cannot be loaded). Not owned by the caller.
  Texture* texture() const { return texture_.get(); }

  void draw(Renderer& renderer, const Affine& world, const Tint& tint) override;

private:
  void setDef(const ParticleDef& def, const std::string& file);
  void emitOne();
  float random11();

  ParticleDef def_;
  std::string file_;
  bool valid_ = false;
  bool emitting_ = false;
  bool autoRemove_ = false;
  double elapsed_ = 0;
  double emitCounter_ = 0;
  uint64_t emitted_ = 0;
  uint32_t rng_ = 0x9E3779B9u;
  std::vector<Particle> particles_;
  Strong<Texture> texture_;
  std::vector<Vertex> vertices_;
};

}  // namespace engine
