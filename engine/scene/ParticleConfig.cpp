/*
 * Turns a parsed property list into emitter settings. fromDictionary starts from the defaults and
 * passes numbers, vectors and colours through a Reader, which overwrites a field only when its key
 * is present and its value usable. A number out of range is pulled to its limit, while a malformed
 * vector or colour is dropped whole; both are logged with the name of the source.
 */
#include "engine/scene/ParticleConfig.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace reef {

namespace {

const char* const kTag = "particles";

// "a,b,c": the numbers in order; false if any part is not a number.
bool numbersOf(const std::string& text, std::vector<float>& out) {
  out.clear();
  std::size_t start = 0;
  // The equals sign lets an empty last part be seen: "1,2," and an empty text both reach strtof
  // with nothing to read and are refused.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    const float v = std::strtof(part.c_str(), &end);
    if (end == part.c_str() || v != v) return false;  // "nan" parses, but is no number
    out.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Holds references only, so the dictionary and the source name must outlive it.
class Reader {
 public:
  Reader(const ValueDict& dict, const std::string& source) : dict_(dict), source_(source) {}

  // The caller passes the default in out, and it stays there when the key is missing. least must
  // not exceed most, as std::clamp requires.
  void number(const char* key, float& out, float least, float most) const {
    const auto it = dict_.find(key);
    if (it == dict_.end()) return;
    const float v = it->second.asFloat();
    if (v != v) {  // NaN passes any clamp and would reach the int capacity
      logWarn(kTag, "%s: \"%s\" is not a number; default kept", source_.c_str(), key);
      return;
    }
    out = std::clamp(v, least, most);
    // A value within range comes back unchanged, so a difference means a limit was hit: a capacity
    // of 50000 becomes 10000 and is logged.
    if (out != v) logWarn(kTag, "%s: \"%s\" %g clamped to %g", source_.c_str(), key, double(v), double(out));
  }
  void vec(const char* key, Vec2& out) const {
    const auto it = dict_.find(key);
    if (it == dict_.end()) return;
    std::vector<float> n;
    if (!numbersOf(it->second.asString(), n) || n.size() != 2) {
      logWarn(kTag, "%s: \"%s\" is not \"x,y\"", source_.c_str(), key);
      return;
    }
    out = Vec2(n[0], n[1]);
  }
  void color(const char* key, ParticleColor& out) const {
    const auto it = dict_.find(key);
    if (it == dict_.end()) return;
    std::vector<float> n;
    // "1,0.5,0" has only three parts, so the whole colour keeps its default.
    if (!numbersOf(it->second.asString(), n) || n.size() != 4) {
      logWarn(kTag, "%s: \"%s\" is not \"r,g,b,a\"", source_.c_str(), key);
      return;
    }
    out = ParticleColor{std::clamp(n[0], 0.0f, 1.0f), std::clamp(n[1], 0.0f, 1.0f), std::clamp(n[2], 0.0f, 1.0f),
                        std::clamp(n[3], 0.0f, 1.0f)};
  }

 private:
  const ValueDict& dict_;
  const std::string& source_;
};

}  // namespace

ParticleConfig ParticleConfig::fromDictionary(const ValueDict& dict, const std::string& source) {
  ParticleConfig c;
  const Reader r(dict, source);
  constexpr float kBig = 1e6f;
  const auto texture = dict.find("texture");
  if (texture != dict.end()) c.texture = texture->second.asString();
  // number() works on floats, so the int goes through one and back. The limits keep the cast in
  // range, and it drops fractions: 12.7 becomes 12.
  float capacity = static_cast<float>(c.capacity);
  r.number("capacity", capacity, 0.0f, 10000.0f);  // a typo of a few zeros must not eat the memory
  c.capacity = static_cast<int>(capacity);
  r.number("emitSeconds", c.emitSeconds, -1.0f, kBig);
  // Any negative means forever: -0.5 passes the limits and becomes kKeep here.
  if (c.emitSeconds < 0.0f) c.emitSeconds = kKeep;
  r.number("rate", c.rate, 0.0f, kBig);
  r.number("life", c.life, 0.0f, kBig);
  // The variations start at zero because the emitter spreads them both ways around the base, so a
  // sign would add nothing.
  r.number("lifeVar", c.lifeVar, 0.0f, kBig);
  r.number("direction", c.direction, -kBig, kBig);
  r.number("directionVar", c.directionVar, 0.0f, kBig);
  r.number("speed", c.speed, -kBig, kBig);
  r.number("speedVar", c.speedVar, 0.0f, kBig);
  r.vec("gravity", c.gravity);
  r.vec("spread", c.spread);
  r.number("sizeStart", c.sizeStart, 0.0f, kBig);
  r.number("sizeStartVar", c.sizeStartVar, 0.0f, kBig);
  // Negative values are left as they are; the emitter takes anything below zero as keeping the
  // start size.
  r.number("sizeEnd", c.sizeEnd, -1.0f, kBig);
  r.number("sizeEndVar", c.sizeEndVar, 0.0f, kBig);
  r.color("colorStart", c.colorStart);
  r.color("colorStartVar", c.colorStartVar);
  r.color("colorEnd", c.colorEnd);
  r.color("colorEndVar", c.colorEndVar);
  r.number("spinStart", c.spinStart, -kBig, kBig);
  r.number("spinStartVar", c.spinStartVar, 0.0f, kBig);
  r.number("spinEnd", c.spinEnd, -kBig, kBig);
  r.number("spinEndVar", c.spinEndVar, 0.0f, kBig);
  const auto additive = dict.find("additive");
  if (additive != dict.end()) c.additive = additive->second.asBool();
  return c;
}

}  // namespace reef
