// The "fonts" stage: bakes every bitmap font listed in assets/fonts/fonts.json and copies
// the TrueType files that system-font labels use into the tree.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Generator.h"
#include "engine/core/Utf8.h"
#include "fonts/BitmapFontBaker.h"
#include "fonts/CharsetCollector.h"
#include "fonts/GlyphRasterizer.h"
#include "fonts/JsonParams.h"

namespace assetgen {
namespace {

// Reads the whole entry first and judges it afterwards. A missing or non-integer size arrives as
// 0, not as FontStyle's own default, so the 6..200 check refuses it. The name is checked before
// the ranges because the later messages start with it.
bool readStyle(const JsonParams& p, FontStyle& s, std::string& error) {
  s.name = p.text("name", "");
  s.size = p.integer("size", 0);
  s.embolden = p.number("embolden", 0.0);
  s.outline = p.number("outline", 0.0);
  bool ok = true;
  s.fillTop = p.color("fillTop", s.fillTop, &ok);
  // The default is the fillTop read one line above, so an entry that gives only fillTop gets a
  // flat fill. Swapping the two reads would break that.
  s.fillBottom = p.color("fillBottom", s.fillTop, &ok);
  s.outlineColor = p.color("outlineColor", s.outlineColor, &ok);
  s.shadowColor = p.color("shadowColor", s.shadowColor, &ok);
  // Non-numbers are already dropped from this list, so anything but two usable numbers leaves the
  // shadow offset at 0,0. Fractions are cut toward zero: -1.5 becomes -1.
  const std::vector<double> shadow = p.numbers("shadowOffset");
  if (shadow.size() == 2) {
    s.shadowX = static_cast<int>(shadow[0]);
    s.shadowY = static_cast<int>(shadow[1]);
  }
  if (s.name.empty() || s.name.find_first_of("/\\. ") != std::string::npos) {
    error = "a font needs a plain \"name\"";
    return false;
  }
  if (s.size < 6 || s.size > 200 || s.outline < 0.0 || s.outline > 16.0 || s.embolden < -2.0 || s.embolden > 8.0) {
    error = s.name + ": size, outline or embolden out of range";
    return false;
  }
  if (!ok) {
    error = s.name + ": a colour is not \"#rrggbb\" or \"#rrggbbaa\"";
    return false;
  }
  return true;
}

std::string hexPoint(char32_t c) {
  char buf[16];
  // Pads to at least four hex digits, so 'A' prints as U+0041, while a code point above U+FFFF
  // takes as many digits as it needs.
  std::snprintf(buf, sizeof buf, "U+%04lX", static_cast<unsigned long>(c));
  return buf;
}

bool writeCharset(const std::string& path, const std::vector<char32_t>& chars) {
  std::string utf8;
  for (const char32_t c : chars) utf8 += reef::Utf8::encode(static_cast<uint32_t>(c));
  std::FILE* const out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(utf8.data(), 1, utf8.size(), out) == utf8.size();
  // The close comes first in the condition so that the file is closed even after a short write.
  // Its result counts too, since buffered bytes may fail to reach the disk only at this point.
  return std::fclose(out) == 0 && written;
}

// Trouble with the shared inputs (parameters, faces, charset file, an empty font list) ends the
// stage at once. A bad font or copy entry is only reported, and the rest still run, so one run
// shows the problems of several entries; the result is false either way.
bool generateFonts(const Context& ctx) {
  const std::string paramsPath = ctx.sources + "/fonts/fonts.json";
  rapidjson::Document doc;
  std::string error;
  if (!loadJsonFile(paramsPath, doc, error)) {
    std::fprintf(stderr, "assetgen fonts: %s\n", error.c_str());
    return false;
  }
  const JsonParams params(doc);
  const JsonParams faces = params.object("faces");
  GlyphRasterizer rasterizer;
  if (!rasterizer.open(faces.text("latin", ""), faces.text("cjk", ""), error)) {
    std::fprintf(stderr, "assetgen fonts: %s\n", error.c_str());
    return false;
  }

  // Text is collected when the stage runs: the tables and text files change under us, and
  // the generated zh_CN table is the one the game actually shows.
  CharsetCollector collector;
  collector.addTree(ctx.sources);
  // This table lies in the output tree, so the step that writes it has to run before this stage.
  collector.addFile(ctx.out + "/configs/text.property.zh_CN");
  collector.addText(params.text("always", ""));

  std::vector<char32_t> chars;
  // The 95 printable ASCII characters go in whether or not the texts use them, and without asking
  // the faces first. The 95 subtracted in the summary line below is this count.
  for (char32_t c = 32; c <= 126; ++c) chars.push_back(c);
  std::vector<char32_t> unknown;
  for (const char32_t c : collector.codePoints()) {
    if (rasterizer.hasGlyph(c)) {
      chars.push_back(c);
    } else {
      unknown.push_back(c);
    }
  }
  if (!unknown.empty()) {
    std::string list;
    for (const char32_t c : unknown) list += " " + hexPoint(c);
    std::fprintf(stderr, "assetgen fonts: no face has%s; those characters will not show\n", list.c_str());
  }

  const std::string outDir = ctx.out + "/fonts";
  std::error_code ec;
  // The error code is not looked at here: if the folder cannot be made, opening charset.txt in it
  // fails next and stops the stage.
  std::filesystem::create_directories(outDir, ec);
  // The same characters, for packers that keep only these glyphs of the TrueType faces
  // (the browser build, whose download would otherwise carry the whole Chinese face).
  if (!writeCharset(outDir + "/charset.txt", chars)) {
    std::fprintf(stderr, "assetgen fonts: cannot write %s/charset.txt\n", outDir.c_str());
    return false;
  }
  const int maxPage = params.integer("maxPage", 2048);
  const std::vector<JsonParams> fonts = params.objects("fonts");
  if (fonts.empty()) {
    std::fprintf(stderr, "assetgen fonts: %s lists no fonts\n", paramsPath.c_str());
    return false;
  }
  bool ok = true;
  for (const JsonParams& entry : fonts) {
    FontStyle style;
    BakedFont baked;
    // The bake runs only for a style that passed its checks, and whichever of the two calls fails
    // has its reason printed from error.
    if (!readStyle(entry, style, error) ||
        !BitmapFontBaker::bake(rasterizer, style, chars, maxPage, outDir, baked, error)) {
      std::fprintf(stderr, "assetgen fonts: %s\n", error.c_str());
      ok = false;
      continue;
    }
    for (const char32_t c : baked.missing) {
      std::fprintf(stderr, "assetgen fonts: %s: %s could not be rendered\n", style.name.c_str(), hexPoint(c).c_str());
    }
    std::printf("assetgen fonts: %s: %d glyphs (%zu beyond ASCII from %d files) on %dx%d\n", style.name.c_str(),
                baked.glyphs, chars.size() - 95, collector.filesRead(), baked.pageWidth, baked.pageHeight);
  }

  for (const JsonParams& copy : params.objects("copies")) {
    // The source path is used as written, relative to the working directory and not to
    // ctx.sources, while a relative target goes below ctx.out.
    const std::string from = copy.text("from", ""), to = copy.text("to", "");
    if (from.empty() || to.empty() || to.find("..") != std::string::npos) {
      std::fprintf(stderr, "assetgen fonts: a copy needs \"from\" and a plain \"to\"\n");
      ok = false;
      continue;
    }
    const std::filesystem::path target = std::filesystem::path(ctx.out) / to;
    // The copy below overwrites ec, so a folder that could not be made shows up as a failed copy.
    std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen fonts: %s -> %s: %s\n", from.c_str(), target.string().c_str(),
                   ec.message().c_str());
      ok = false;
    }
  }
  return ok;
}

// Constructing this object adds the stage to the registry that main() walks; its name is what
// --only is compared with.
const Registration reg(Stage::Fonts, "fonts", generateFonts);

}  // namespace
}  // namespace assetgen
