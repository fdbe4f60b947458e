/*
 * Parses the font text line by line: each line is split into a tag and a map of its values, and
 * the tag decides which part of the font is filled. Lines may come in any order, since
 * completeness is judged only after the last one. The lookups then work on the finished maps and
 * treat an absent entry as a normal case.
 */
#include "engine/render/BitmapFont.h"

#include <cstdlib>
#include <sstream>

namespace reef {

namespace {

// One "tag key=value key="quoted value"" line.
struct FntLine {
  std::string tag;
  std::map<std::string, std::string> values;

  // Reads leading decimal digits and ignores what follows, so "12px" is 12; a missing, empty or
  // non-numeric value gives the fallback.
  int integer(const char* key, int fallback = 0) const {
    const auto it = values.find(key);
    if (it == values.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    return (end == it->second.c_str()) ? fallback : static_cast<int>(v);
  }
  std::string text(const char* key) const {
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
};

// For page id=0 file="a b.png" the tag is page, id is 0 and file is a b.png, the space kept by the
// quotes. Carriage returns count as space, so files with Windows line ends parse too.
FntLine splitLine(const std::string& line) {
  FntLine out;
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto skipSpace = [&] {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  skipSpace();
  while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag += line[i++];
  while (true) {
    skipSpace();
    if (i >= n) break;
    std::string key;
    while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
    std::string value;
    if (i < n && line[i] == '=') {
      ++i;
      if (i < n && line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"') value += line[i++];
        // Steps over the closing quote; a value that lacks one runs to the end of the line.
        if (i < n) ++i;
      } else {
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
      }
    }
    // A key without "=" is stored with an empty value, and a repeated key keeps the last one.
    if (!key.empty()) out.values[key] = value;
  }
  return out;
}

}  // namespace

const BitmapGlyph* BitmapFont::glyph(uint32_t id) const {
  const auto it = glyphs.find(id);
  return it == glyphs.end() ? nullptr : &it->second;
}

// The pair is ordered: the amount for (A, V) says nothing about (V, A).
int BitmapFont::kerning(uint32_t first, uint32_t second) const {
  const auto it = kernings.find({first, second});
  return it == kernings.end() ? 0 : it->second;
}

bool parseBitmapFont(const std::string& text, BitmapFont& out, std::string& error) {
  // Clears whatever the caller's font held. After a failure it may be partly filled, so use it
  // only when the result is true.
  out = BitmapFont();
  bool haveCommon = false;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    const FntLine line = splitLine(raw);
    if (line.tag == "common") {
      out.lineHeight = line.integer("lineHeight");
      out.base = line.integer("base");
      out.scaleW = line.integer("scaleW");
      out.scaleH = line.integer("scaleH");
      haveCommon = true;
    } else if (line.tag == "page") {
      const int id = line.integer("id", -1);
      if (id < 0 || id > 255) continue;  // a font has a handful of pages; a wild id is garbage
      // Ids may arrive out of order: id 2 first makes three slots, with 0 and 1 left empty until
      // their lines come.
      if (out.pageFiles.size() <= static_cast<std::size_t>(id)) out.pageFiles.resize(id + 1);
      out.pageFiles[id] = line.text("file");
    } else if (line.tag == "char") {
      BitmapGlyph g;
      const int id = line.integer("id", -1);
      // Without an id, or with a negative one, there is no key to store the glyph under.
      if (id < 0) continue;
      g.id = static_cast<uint32_t>(id);
      g.x = line.integer("x");
      g.y = line.integer("y");
      g.width = line.integer("width");
      g.height = line.integer("height");
      g.xoffset = line.integer("xoffset");
      g.yoffset = line.integer("yoffset");
      g.xadvance = line.integer("xadvance");
      g.page = line.integer("page");
      if (g.width < 0 || g.height < 0 || g.page < 0) continue;
      out.glyphs[g.id] = g;
    } else if (line.tag == "kerning") {
      const int first = line.integer("first", -1);
      const int second = line.integer("second", -1);
      if (first >= 0 && second >= 0) out.kernings[{uint32_t(first), uint32_t(second)}] = line.integer("amount");
    }
  }
  if (!haveCommon || out.lineHeight <= 0) {
    error = "no \"common\" line with a line height";
    return false;
  }
  if (out.glyphs.empty()) {
    error = "no \"char\" lines";
    return false;
  }
  if (out.pageFiles.empty()) {
    error = "no \"page\" line";
    return false;
  }
  return true;
}

}  // namespace reef
