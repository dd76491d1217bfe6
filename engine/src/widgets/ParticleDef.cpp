// .plist particle definitions -> ParticleDef.
#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"

namespace engine {
namespace {

bool failLine(const std::string& file, const std::string& where, const std::string& reason) {
  logFileProblem("PARTICLE", file, "\"" + file + "\": " + (where.empty() ? "" : where + ": ") + reason);
  return false;
}

// %g keeps six significant digits and drops trailing zeros, so 3.0 prints as 3 and 0.25 as 0.25.
std::string describe(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Number and Integer both go through readNumber in parse; Integer is then rounded to a whole
// number. Text is copied as it stands and demands a <string> element.
enum class Kind { Number, Integer, Text };

// Ties one plist key to the place in ParticleDef that it fills. The destination is number, integer
// or text alone, or one of the pairs color + channel and vec + axis; the other pointers are null.
// parse picks its branch by testing which pointer is set, so a spec must fill exactly one
// destination.
struct KeySpec {
  const char* name;
  Kind kind;
  float ParticleDef::*number;
  int ParticleDef::*integer;
  std::string ParticleDef::*text;
  float ParticleColor::*channel;
  ParticleColor ParticleDef::*color;
  float Vec2::*axis;
  Vec2 ParticleDef::*vec;
};

// clang-format off
KeySpec num(const char* name, float ParticleDef::*m) { return {name, Kind::Number, m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}; }
KeySpec whole(const char* name, int ParticleDef::*m) { return {name, Kind::Integer, nullptr, m, nullptr, nullptr, nullptr, nullptr, nullptr}; }
KeySpec text(const char* name, std::string ParticleDef::*m) { return {name, Kind::Text, nullptr, nullptr, m, nullptr, nullptr, nullptr, nullptr}; }
// clang-format on
KeySpec channel(const char* name, ParticleColor ParticleDef::*c, float ParticleColor::*ch) {
  return {name, Kind::Number, nullptr, nullptr, nullptr, ch, c, nullptr, nullptr};
}
// Works like channel(), but for one coordinate of a Vec2 member, so gravityx and gravityy can
// arrive as separate keys and fill one vector.
KeySpec axis(const char* name, Vec2 ParticleDef::*v, float Vec2::*a) {
  return {name, Kind::Number, nullptr, nullptr, nullptr, nullptr, nullptr, a, v};
}

// The table is built on the first call and lives until the program ends, so parse can hold
// pointers to its entries.
const std::vector<KeySpec>& keySpecs() {
  static const std::vector<KeySpec> specs = [] {
    using D = ParticleDef;
    using C = ParticleColor;
    // The float keys in this list appear again in validate, which uses the same names in its
    // messages. A new float field needs an entry in both places, or it is loaded without a range
    // check.
    std::vector<KeySpec> s = {
        whole("maxParticles", &D::maxParticles),
        num("duration", &D::duration),
        num("emissionRate", &D::emissionRate),
        num("angle", &D::angle),
        num("angleVariance", &D::angleVariance),
        num("speed", &D::speed),
        num("speedVariance", &D::speedVariance),
        num("particleLifespan", &D::lifespan),
        num("particleLifespanVariance", &D::lifespanVariance),
        num("startParticleSize", &D::startSize),
        num("startParticleSizeVariance", &D::startSizeVariance),
        num("finishParticleSize", &D::finishSize),
        num("finishParticleSizeVariance", &D::finishSizeVariance),
        num("rotationStart", &D::rotationStart),
        num("rotationStartVariance", &D::rotationStartVariance),
        num("rotationEnd", &D::rotationEnd),
        num("rotationEndVariance", &D::rotationEndVariance),
        axis("gravityx", &D::gravity, &Vec2::x),
        axis("gravityy", &D::gravity, &Vec2::y),
        num("radialAcceleration", &D::radialAccel),
        num("radialAccelVariance", &D::radialAccelVariance),
        num("tangentialAcceleration", &D::tangentialAccel),
        num("tangentialAccelVariance", &D::tangentialAccelVariance),
        num("maxRadius", &D::maxRadius),
        num("maxRadiusVariance", &D::maxRadiusVariance),
        num("minRadius", &D::minRadius),
        num("minRadiusVariance", &D::minRadiusVariance),
        num("rotatePerSecond", &D::rotatePerSecond),
        num("rotatePerSecondVariance", &D::rotatePerSecondVariance),
        axis("sourcePositionVariancex", &D::sourcePositionVariance, &Vec2::x),
        axis("sourcePositionVariancey", &D::sourcePositionVariance, &Vec2::y),
        whole("blendFuncSource", &D::blendSource),
        whole("blendFuncDestination", &D::blendDestination),
        text("textureFileName", &D::texture),
    };
    // Two prefixes, four channels and three spellings make 24 more entries. For startColor and Red
    // they are startColorRed, startColorVarianceRed and startColorRedVariance.
    const struct {
      const char* prefix;
      ParticleColor D::*color;
      ParticleColor D::*variance;
    } colors[] = {{"startColor", &D::startColor, &D::startColorVariance},
                  {"finishColor", &D::finishColor, &D::finishColorVariance}};
    const struct {
      const char* name;
      float C::*channel;
    } channels[] = {{"Red", &C::r}, {"Green", &C::g}, {"Blue", &C::b}, {"Alpha", &C::a}};
    static std::deque<std::string> names;  // keeps the built key names alive (stable addresses)
    for (const auto& c : colors) {
      for (const auto& ch : channels) {
        names.push_back(std::string(c.prefix) + ch.name);
        // The spec stores the bare pointer from c_str(), so the string has to be in `names` before
        // the spec is made, and must not be changed afterwards.
        s.push_back(channel(names.back().c_str(), c.color, ch.channel));
        names.push_back(std::string(c.prefix) + "Variance" + ch.name);
        s.push_back(channel(names.back().c_str(), c.variance, ch.channel));
        // A second accepted spelling of the variance key. Both spellings write the same field, so
        // if a file holds both, the later one wins.
        names.push_back(std::string(c.prefix) + ch.name + "Variance");
        s.push_back(channel(names.back().c_str(), c.variance, ch.channel));
      }
    }
    return s;
  }();
  return specs;
}

// The text of a <real>/<integer> element as a finite number.
bool readNumber(const tinyxml2::XMLElement* e, double* out) {
  // GetText returns null for an element without text, such as <real/>, and that counts as a
  // failure rather than as zero.
  const char* s = e->GetText();
  if (!s) return false;
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
  char* end = nullptr;
  errno = 0;
  // strtod also accepts words such as inf and nan, and turns 1e999 into infinity; the isfinite
  // test below refuses all of these.
  double v = std::strtod(s, &end);
  // An unmoved end pointer means no number was found, as with blank text.
  if (end == s) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  // After trailing blanks the text must be finished, so "12px" is refused instead of being read as
  // 12.
  if (*end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Both ends are included. NaN fails both comparisons, so it counts as out of range.
bool inRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

float ParticleDef::rate() const {
  if (emissionRate >= 0) return emissionRate;
  // What the design tools preview: enough to replace maxParticles each
  // lifespan, whatever the variance.
  if (lifespan > 0)
    return static_cast<float>(std::min(static_cast<double>(kMaxRate), maxParticles / static_cast<double>(lifespan)));
  // A lifespan of 0 would divide by nothing: the mean life, the mean of
  // max(0, L + V u) for u uniform in [-1, 1], stands in for it.
  const double L = lifespan, V = std::fabs(lifespanVariance);
  double meanLife = L;
  if (V > 0 && L < V) meanLife = L <= -V ? 0 : (L + V) * (L + V) / (4 * V);
  if (meanLife <= 0) return std::min(static_cast<float>(maxParticles), kMaxRate);
  return static_cast<float>(std::min(static_cast<double>(kMaxRate), maxParticles / meanLife));
}

bool ParticleDef::validate(const std::string& file) const {
  if (maxParticles < 0 || maxParticles > kMaxParticles)
    return failLine(file, "maxParticles",
                    std::to_string(maxParticles) + " is out of range 0.." + std::to_string(kMaxParticles));
  const struct {
    const char* name;
    float value;
  } all[] = {{"duration", duration},
             {"emissionRate", emissionRate},
             {"angle", angle},
             {"angleVariance", angleVariance},
             {"speed", speed},
             {"speedVariance", speedVariance},
             {"particleLifespan", lifespan},
             {"particleLifespanVariance", lifespanVariance},
             {"startParticleSize", startSize},
             {"startParticleSizeVariance", startSizeVariance},
             {"finishParticleSize", finishSize},
             {"finishParticleSizeVariance", finishSizeVariance},
             {"rotationStart", rotationStart},
             {"rotationStartVariance", rotationStartVariance},
             {"rotationEnd", rotationEnd},
             {"rotationEndVariance", rotationEndVariance},
             {"gravityx", gravity.x},
             {"gravityy", gravity.y},
             {"radialAcceleration", radialAccel},
             {"radialAccelVariance", radialAccelVariance},
             {"tangentialAcceleration", tangentialAccel},
             {"tangentialAccelVariance", tangentialAccelVariance},
             {"maxRadius", maxRadius},
             {"maxRadiusVariance", maxRadiusVariance},
             {"minRadius", minRadius},
             {"minRadiusVariance", minRadiusVariance},
             {"rotatePerSecond", rotatePerSecond},
             {"rotatePerSecondVariance", rotatePerSecondVariance},
             {"sourcePositionVariancex", sourcePositionVariance.x},
             {"sourcePositionVariancey", sourcePositionVariance.y}};
  for (const auto& v : all) {
    if (!std::isfinite(v.value) || std::fabs(v.value) > kMaxValue)
      return failLine(file, v.name, describe(v.value) + " is not a sensible number");
  }
  if (!inRange(lifespan, 0, kMaxLifespan))
    return failLine(file, "particleLifespan", describe(lifespan) + " is out of range 0.." + describe(kMaxLifespan));
  if (!inRange(lifespanVariance, 0, kMaxLifespan))
    return failLine(file, "particleLifespanVariance", describe(lifespanVariance) + " is out of range");
  if (emissionRate > kMaxRate)
    return failLine(file, "emissionRate",
                    describe(emissionRate) + " is more than " + describe(kMaxRate) + " per second");
  if (startSize < 0) return failLine(file, "startParticleSize", "negative size");
  if (finishSize < 0 && finishSize != -1)
    return failLine(file, "finishParticleSize", "negative size (only -1 means \"as start\")");
  if (startSizeVariance < 0 || finishSizeVariance < 0)
    return failLine(file, "particle size variance", "negative variance");
  const struct {
    const char* name;
    const ParticleColor* c;
  } colors[] = {{"startColor", &startColor},
                {"startColorVariance", &startColorVariance},
                {"finishColor", &finishColor},
                {"finishColorVariance", &finishColorVariance}};
  for (const auto& c : colors) {
    const float ch[4] = {c.c->r, c.c->g, c.c->b, c.c->a};
    for (float v : ch) {
      if (!std::isfinite(v) || !inRange(v, 0, 1))
        return failLine(file, c.name, describe(v) + " is not a colour channel 0..1");
    }
  }
  bool blendOk = true;
  BlendFunc::fromGL(blendSource, blendDestination, &blendOk);
  if (!blendOk)
    return failLine(file, "blendFuncSource/blendFuncDestination",
                    "unknown blend factors " + std::to_string(blendSource) + "/" + std::to_string(blendDestination));
  return true;
}

bool ParticleDef::parse(const std::string& textIn, const std::string& file, ParticleDef* out) {
  if (textIn.compare(0, 6, "bplist") == 0)
    return failLine(file, "", "binary property lists are not supported; save as XML");
  tinyxml2::XMLDocument doc;
  if (doc.Parse(textIn.data(), textIn.size()) != tinyxml2::XML_SUCCESS)
    return failLine(file, "", std::string("not valid XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "parse error"));
  const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
  if (!plist) return failLine(file, "", "no <plist> element");
  const tinyxml2::XMLElement* dict = plist->FirstChildElement("dict");
  if (!dict) return failLine(file, "", "no <dict> inside <plist>");

  ParticleDef def;
  int positionType = static_cast<int>(def.positionType);
  int emitterType = static_cast<int>(def.emitterType);
  int particleKeys = 0;
  for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (std::strcmp(e->Name(), "key") != 0) return failLine(file, e->Name(), "expected a <key> element here");
    const char* keyText = e->GetText();
    std::string key = keyText ? keyText : "";
    const tinyxml2::XMLElement* value = e->NextSiblingElement();
    if (!value) return failLine(file, key, "no value after the key");
    e = value;
    const char* kind = value->Name();
    bool isString = std::strcmp(kind, "string") == 0;
    // Tools write numbers as <real>, <integer> and now and then <string>.
    bool isNumber = std::strcmp(kind, "real") == 0 || std::strcmp(kind, "integer") == 0 || isString;

    if (key == "textureImageData") {
      if (!isString) return failLine(file, key, "expected a <string>");
      const char* t = value->GetText();
      def.textureImageData = t ? t : "";
      ++particleKeys;
      continue;
    }
    // Keys whose number picks one of a few choices.
    if (key == "emitterType" || key == "positionType") {
      double v = 0;
      if (!isNumber || !readNumber(value, &v)) return failLine(file, key, "expected a number");
      int choices = key == "emitterType" ? 1 : 2;
      v = std::round(v);
      if (v < 0 || v > choices)
        return failLine(file, key, describe(v) + " is not one of 0.." + std::to_string(choices));
      (key == "emitterType" ? emitterType : positionType) = static_cast<int>(v);
      ++particleKeys;
      continue;
    }
    const KeySpec* entry = nullptr;
    for (const auto& s : keySpecs()) {
      if (key == s.name) {
        entry = &s;
        break;
      }
    }
    if (!entry) continue;  // editor keys, ...
    ++particleKeys;
    if (entry->kind == Kind::Text) {
      if (!isString) return failLine(file, key, "expected a <string>");
      const char* t = value->GetText();
      def.*(entry->text) = t ? t : "";
      continue;
    }
    double v = 0;
    if (!isNumber) return failLine(file, key, std::string("expected a number, got <") + kind + ">");
    if (!readNumber(value, &v)) return failLine(file, key, "expected a finite number");
    if (entry->kind == Kind::Integer) {
      // Counts and GL numbers written as 852.94 mean the nearest whole one.
      if (std::fabs(v) > 2e9) return failLine(file, key, describe(v) + " is not a sensible whole number");
      def.*(entry->integer) = static_cast<int>(std::lround(v));
    } else if (std::fabs(v) > ParticleDef::kMaxValue) {
      return failLine(file, key, describe(v) + " is not a sensible number");
    } else if (entry->number) {
      def.*(entry->number) = static_cast<float>(v);
    } else if (entry->color) {
      (def.*(entry->color)).*(entry->channel) = static_cast<float>(v);
    } else if (entry->vec) {
      (def.*(entry->vec)).*(entry->axis) = static_cast<float>(v);
    }
  }
  if (particleKeys == 0) return failLine(file, "", "none of the particle keys (not a particle definition)");
  def.emitterType = static_cast<EmitterType>(emitterType);
  def.positionType = static_cast<ParticlePositionType>(positionType);
  if (!def.validate(file)) return false;
  *out = std::move(def);
  return true;
}

namespace {

// Standard base64; blanks and line breaks between groups are skipped.
bool decodeBase64(const std::string& text, std::string* out) {
  // Maps a character to its six-bit value, or to -1 if it has none. Both the standard + and / and
  // the URL-safe - and _ are accepted.
  auto value = [](unsigned char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
  };
  out->clear();
  // Four characters carry three bytes. This just reserves room and does not limit the output.
  out->reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  bool ended = false;
  for (unsigned char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    // Padding closes the data: more padding or blanks may follow, but another data character makes
    // the text invalid.
    if (c == '=') {
      ended = true;
      continue;
    }
    int v = value(c);
    if (v < 0 || ended) return false;
    // Old bits fall off the top of acc without harm, since no more than the lowest 12 are ever
    // used.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    // A byte leaves as soon as eight bits are waiting. For "TWFu" the first two values, 19 and 22,
    // make 12 bits: the top eight are 77, 'M', and four bits wait for the next character.
    if (bits >= 8) {
      bits -= 8;
      out->push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Fewer than eight bits left at the end are dropped, so "TQ==" gives the single byte 'M'. No
  // output at all counts as a failure.
  return !out->empty();
}

// Inflates gzip or zlib data, refusing more than `limit` bytes of output.
bool inflateBounded(const std::string& in, std::size_t limit, std::string* out, std::string* why) {
  // Zeroed fields make zlib use its default allocator. Once inflateInit2 has succeeded, each way
  // out has to call inflateEnd or zlib's state leaks.
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) {  // +32: gzip or zlib, by the header
    *why = "cannot start inflating";
    return false;
  }
  out->clear();
  // zlib declares the input pointer non-const by default, but inflate only reads through it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char buf[16384];
  int rc = Z_OK;
  // Runs until zlib reports the end of the stream, so bytes after that end are ignored.
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    // The output buffer is fresh in each round, so no progress with no input left means the stream
    // was cut short.
    if (rc == Z_BUF_ERROR && z.avail_in == 0) {
      *why = "compressed data ends early";
      inflateEnd(&z);
      return false;
    }
    if (rc != Z_OK && rc != Z_STREAM_END) {
      *why = std::string("not gzip or zlib data (") + (z.msg ? z.msg : "inflate failed") + ")";
      inflateEnd(&z);
      return false;
    }
    std::size_t got = sizeof buf - z.avail_out;
    // Checked before appending, so *out never holds more than the limit; at most one buffer of
    // 16384 bytes is inflated past it.
    if (out->size() + got > limit) {
      *why = "inflates to more than " + std::to_string(limit) + " bytes";
      inflateEnd(&z);
      return false;
    }
    out->append(buf, got);
  }
  inflateEnd(&z);
  return true;
}

}  // namespace

// Turns the stored text into a picture in three steps: base64, inflate, image decoder. Without
// embedded data it returns null silently; a failed step logs its reason and returns null. setDef
// holds the result in a Strong.
Image* ParticleDef::decodeEmbeddedTexture(const std::string& file) const {
  if (textureImageData.empty()) return nullptr;
  std::string packed, picture, why;
  if (!decodeBase64(textureImageData, &packed)) {
    failLine(file, "textureImageData", "not base64");
    return nullptr;
  }
  if (!inflateBounded(packed, kMaxEmbeddedBytes, &picture, &why)) {
    failLine(file, "textureImageData", why);
    return nullptr;
  }
  // The picture decoder's own line names the file and says what it saw.
  return Image::createFromMemory(picture.data(), picture.size(), file + " textureImageData");
}

// The lookup comes first so that a missing file gets its own message. *out is written by parse,
// and there only on success.
bool ParticleDef::read(const std::string& file, ParticleDef* out) {
  if (Files::instance().find(file).empty()) return failLine(file, "", "file not found");
  std::string text;
  if (!Files::instance().read(file, &text, "PARTICLE")) return false;
  return parse(text, file, out);
}

}  // namespace engine
