/*
 * Checks one particle emitter's JSON parameters against a table of rules and turns them into plist
 * XML in the same pass. The table drives both the checks and the order of the keys in the output,
 * and each kind of value has its own test and its own XML element. The first problem ends the pass
 * with a message that names the key. Two checks that the table cannot express follow the loop, and
 * only then is the finished text stored.
 */
#include "particles/EmitterPlist.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

enum class Kind { Integer, Real, Bool, Pair, Color };

struct KeyRule {
  const char* name;
  Kind kind;
  double min, max;  // for numbers: the allowed range; for pairs and colours: each part's
};

// A bound for values with no natural limit of their own.
constexpr double kBig = 1e6;

// In file order. -1 is allowed where it means "forever" / "keep the start size".
const KeyRule kKeys[] = {
    {"capacity", Kind::Integer, 1, 2000},  {"emitSeconds", Kind::Real, -1, 60},
    {"rate", Kind::Real, 0.01, 10000},     {"life", Kind::Real, 0.01, 60},
    {"lifeVar", Kind::Real, 0, 60},        {"direction", Kind::Real, -360, 360},
    {"directionVar", Kind::Real, 0, 180},  {"speed", Kind::Real, 0, 5000},
    {"speedVar", Kind::Real, 0, 5000},     {"gravity", Kind::Pair, -kBig, kBig},
    {"spread", Kind::Pair, 0, kBig},       {"sizeStart", Kind::Real, 0, 2048},
    {"sizeStartVar", Kind::Real, 0, 2048}, {"sizeEnd", Kind::Real, -1, 2048},
    {"sizeEndVar", Kind::Real, 0, 2048},   {"colorStart", Kind::Color, 0, 1},
    {"colorStartVar", Kind::Color, 0, 1},  {"colorEnd", Kind::Color, 0, 1},
    {"colorEndVar", Kind::Color, 0, 1},    {"spinStart", Kind::Real, -3600, 3600},
    {"spinStartVar", Kind::Real, 0, 3600}, {"spinEnd", Kind::Real, -3600, 3600},
    {"spinEndVar", Kind::Real, 0, 3600},   {"additive", Kind::Bool, 0, 1},
};

std::string num(double v) {
  char buf[32];
  // Six significant digits without trailing zeros: 0.5 stays 0.5, while 123456.7 is written as
  // 123457.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string joined(const std::vector<double>& parts) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + num(parts[i]);
  return s;
}

// Needed for the texture name, the one piece of free text in the output; the key names come from
// the table and the values are formatted here.
std::string escaped(const std::string& s) {
  std::string out;
  for (const char c : s) {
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

// Every key in the table is required, with no defaults. The text grows in a local string, so a
// failed read leaves xml_ as it was.
bool EmitterPlist::read(const JsonParams& e, const std::string& textureFile, std::string& error) {
  std::string body = "  <key>texture</key>\n  <string>" + escaped(textureFile) + "</string>\n";
  for (const KeyRule& k : kKeys) {
    const std::string name = k.name;
    if (!e.has(k.name)) {
      error = "\"" + name + "\" is missing";
      return false;
    }
    // NaN compares false with both limits and would slip through without the isfinite test.
    const auto outOfRange = [&](double v) { return !std::isfinite(v) || v < k.min || v > k.max; };
    body += "  <key>" + name + "</key>\n";
    switch (k.kind) {
      case Kind::Integer: {
        // A value of the wrong type comes back as -1, which is refused because capacity, the only
        // Integer key, starts at 1. An Integer rule that allowed -1 would need another way to
        // notice it.
        const int v = e.integer(k.name, -1);
        if (outOfRange(v)) {
          error = "\"" + name + "\" must be an integer in " + num(k.min) + ".." + num(k.max);
          return false;
        }
        body += "  <integer>" + std::to_string(v) + "</integer>\n";
        break;
      }
      case Kind::Real: {
        // NAN as the default makes a value of the wrong type fail the range test, even where -1 or
        // 0 is allowed.
        const double v = e.number(k.name, NAN);
        // -1 is the one value below the floor that has a meaning, and only where the floor is -1.
        if (outOfRange(v) || (k.min == -1 && v < 0 && v != -1)) {
          error = "\"" + name + "\" must be a number in " + num(k.min) + ".." + num(k.max);
          return false;
        }
        body += "  <real>" + num(v) + "</real>\n";
        break;
      }
      case Kind::Bool: {
        // Read twice with opposite defaults: a real boolean gives the same answer both times,
        // anything else gives two different ones.
        const bool a = e.boolean(k.name, false), b = e.boolean(k.name, true);
        if (a != b) {
          error = "\"" + name + "\" must be true or false";
          return false;
        }
        body += a ? "  <true/>\n" : "  <false/>\n";
        break;
      }
      case Kind::Pair:
      case Kind::Color: {
        const std::vector<double> parts = e.numbers(k.name);
        const size_t want = k.kind == Kind::Pair ? 2 : 4;
        // The count also exposes entries of the wrong type, because numbers() drops them: [1, "x"]
        // arrives as one part and is refused.
        bool good = parts.size() == want;
        for (const double v : parts) good = good && !outOfRange(v);
        if (!good) {
          error = "\"" + name + "\" must be " + std::to_string(want) + " numbers in " + num(k.min) + ".." + num(k.max);
          return false;
        }
        body += "  <string>" + joined(parts) + "</string>\n";
        break;
      }
    }
  }
  // Zero lies inside the table's -1..60 range, so it has to be refused separately.
  if (e.number("emitSeconds", 0) == 0) {
    error = "\"emitSeconds\" 0 would emit nothing; -1 means forever";
    return false;
  }
  // Equality is allowed: life 2 passes with lifeVar 2 but not with 2.5.
  if (e.number("lifeVar", 0) > e.number("life", 0)) {
    error = "\"lifeVar\" larger than \"life\" gives particles no life";
    return false;
  }
  xml_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
  return true;
}

}  // namespace assetgen
