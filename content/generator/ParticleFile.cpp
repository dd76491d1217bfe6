#include "ParticleFile.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace gen {

namespace {

struct Key {
  const char* name;
  double value;
  // Selects both the element name in the file and the rounding in number().
  bool integer;
};

// A short burst of bright, fading sparkles drawn additively: what a tap on a
// button looks like when the entry overrides nothing.
const Key kDefaults[] = {
    {"maxParticles", 40, true},
    {"duration", 0.2, false},
    {"emitterType", 0, true},    // 0 = gravity, 1 = radius
    {"emissionRate", 0, false},  // 0: computed as maxParticles / particleLifespan
    {"angle", 90, false},
    {"angleVariance", 180, false},
    {"speed", 220, false},
    {"speedVariance", 80, false},
    {"particleLifespan", 0.8, false},
    {"particleLifespanVariance", 0.3, false},
    {"startColorRed", 1, false},
    {"startColorGreen", 0.9, false},
    {"startColorBlue", 0.35, false},
    {"startColorAlpha", 1, false},
    {"startColorVarianceRed", 0, false},
    {"startColorVarianceGreen", 0.1, false},
    {"startColorVarianceBlue", 0.3, false},
    {"startColorVarianceAlpha", 0, false},
    {"finishColorRed", 1, false},
    {"finishColorGreen", 1, false},
    {"finishColorBlue", 1, false},
    {"finishColorAlpha", 0, false},
    {"finishColorVarianceRed", 0, false},
    {"finishColorVarianceGreen", 0, false},
    {"finishColorVarianceBlue", 0, false},
    {"finishColorVarianceAlpha", 0, false},
    {"startParticleSize", 36, false},
    {"startParticleSizeVariance", 12, false},
    {"finishParticleSize", 10, false},
    {"finishParticleSizeVariance", 4, false},
    {"rotationStart", 0, false},
    {"rotationStartVariance", 180, false},
    {"rotationEnd", 360, false},
    {"rotationEndVariance", 180, false},
    {"gravityx", 0, false},
    {"gravityy", -300, false},
    {"radialAcceleration", 0, false},
    {"radialAccelVariance", 0, false},
    {"tangentialAcceleration", 0, false},
    {"tangentialAccelVariance", 0, false},
    {"maxRadius", 100, false},
    {"maxRadiusVariance", 0, false},
    {"minRadius", 0, false},
    {"rotatePerSecond", 0, false},
    {"rotatePerSecondVariance", 0, false},
    {"sourcePositionVariancex", 10, false},
    {"sourcePositionVariancey", 10, false},
    {"blendFuncSource", 770, true},     // source alpha
    {"blendFuncDestination", 1, true},  // one: additive
};

std::string number(double v, bool integer) {
  std::ostringstream s;
  if (integer)
    s << std::llround(v);
  else
    s << std::setprecision(6) << v;
  return s.str();
}

std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::vector<std::string> particleKeys() {
  std::vector<std::string> k;
  for (const auto& d : kDefaults) k.push_back(d.name);
  // Not in the table, as it is text and comes from the entry's own textureName. The same key
  // inside the particle object is rejected.
  k.push_back("textureFileName");
  return k;
}

bool makeParticleFile(const content::FileEntry& p, std::string* xml, std::string* reason) {
  const content::Json& o = p.particle;
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const auto& d : kDefaults) known = known || it.key() == d.name;
    if (!known) {
      *reason = "particle key \"" + it.key() + "\" is not part of a definition";
      return false;
    }
    // Booleans and quoted digits fail is_number, so they are refused and not converted.
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
      *reason = "particle key \"" + it.key() + "\": expected a number";
      return false;
    }
  }
  auto value = [&](const Key& d) { return o.contains(d.name) ? o[d.name].get<double>() : d.value; };
  double life = 0.8, maxParticles = 40;
  for (const auto& d : kDefaults) {
    if (std::string(d.name) == "particleLifespan") life = value(d);
    if (std::string(d.name) == "maxParticles") maxParticles = value(d);
  }
  std::ostringstream s;
  s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& d : kDefaults) {
    double v = value(d);
    // Zero means "work it out", whether it is the default or set by the entry. The rate that keeps
    // maxParticles alive is their number over the lifespan, 40 / 0.8 = 50 by default. A lifespan
    // of 0 or less gives maxParticles itself, which avoids the division.
    if (std::string(d.name) == "emissionRate" && v == 0) v = life > 0 ? maxParticles / life : maxParticles;
    s << "  <key>" << d.name << "</key>\n  <" << (d.integer ? "integer" : "real") << ">" << number(v, d.integer) << "</"
      << (d.integer ? "integer" : "real") << ">\n";
  }
  s << "  <key>textureFileName</key>\n  <string>" << escape(p.textureName) << "</string>\n";
  s << "</dict>\n</plist>\n";
  *xml = s.str();
  return true;
}

}  // namespace gen
