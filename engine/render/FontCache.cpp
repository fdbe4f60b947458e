/*
 * Loads fonts on first request and hands out shared pointers to the cached copies. Bitmap fonts go
 * from file text through the parser and then have their page textures attached; system fonts go
 * through a chain of candidate files until a path is found. Failures are not cached, so a later
 * request tries again, while the set of reported names keeps the log from repeating itself.
 */
#include "engine/render/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/TextureCache.h"

namespace reef {

namespace {

const char* const kTag = "font";
const char* const kBundledMain = "fonts/DejaVuSans.ttf";
const char* const kBundledCjk = "fonts/wqy-microhei.ttc";
const char* const kSystemMain = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSystemCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Keeps the slash, so a page name can be appended directly: "fonts/a.fnt" gives "fonts/", and a
// bare name gives an empty string.
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool endsWith(const std::string& s, const char* suffix) {
  const std::string tail(suffix);
  // The length test comes first because the unsigned subtraction would wrap for a string shorter
  // than the suffix.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

FontCache& FontCache::get() {
  static FontCache cache;
  return cache;
}

// The font library stays up to the end of the process: a label still alive at exit may close
// its face after this cache is gone, which must not come after a shutdown.
FontCache::~FontCache() = default;

std::shared_ptr<const BitmapFont> FontCache::bitmapFont(const std::string& fntName) {
  const auto it = bitmap_.find(fntName);
  if (it != bitmap_.end()) return it->second;
  std::string text;
  if (!Files::get().readBytes(fntName, text)) {
    if (reported_.insert(fntName).second) logWarn(kTag, "bitmap font '%s' not found", fntName.c_str());
    return nullptr;
  }
  auto font = std::make_shared<BitmapFont>();
  std::string error;
  if (!parseBitmapFont(text, *font, error)) {
    if (reported_.insert(fntName).second)
      logWarn(kTag, "bitmap font '%s' is broken: %s", fntName.c_str(), error.c_str());
    return nullptr;
  }
  font->name = fntName;
  // Page files are named relative to the .fnt file.
  const std::string folder = folderOf(fntName);
  // A missing page does not fail the font. A null entry is added for it, so that positions in
  // `pages` keep matching the page ids. The name is tried beside the .fnt file first, then as
  // written.
  for (const std::string& page : font->pageFiles) {
    Texture* texture = page.empty() ? nullptr : TextureCache::get().load(folder + page);
    if (texture == nullptr && !page.empty()) texture = TextureCache::get().load(page);
    if (texture == nullptr && !page.empty())
      logWarn(kTag, "bitmap font '%s': page '%s' missing", fntName.c_str(), page.c_str());
    font->pages.emplace_back(texture);
  }
  bitmap_.emplace(fntName, font);
  return font;
}

void FontCache::preloadSystemFont(const std::string& fontName, int size) {
  if (warmed_.count({fontName, size}) != 0) return;  // every fishing screen asks again
  const std::shared_ptr<const SystemFont> font = systemFont(fontName, size);
  if (!font) return;
  // Recorded only once the font is open, so a failed preload is tried again on the next call.
  warmed_.emplace(fontName, size);
  // Space to tilde, 95 characters.
  std::string printable;
  for (char c = ' '; c <= '~'; ++c) printable += c;
  font->warm(printable);
}

// The key holds the name as requested, not the file it resolves to, so two family names that both
// mean the default each get an entry of their own.
std::shared_ptr<const SystemFont> FontCache::systemFont(const std::string& fontName, int size) {
  const auto key = std::make_pair(fontName, size);
  const auto it = system_.find(key);
  if (it != system_.end()) return it->second;
  // The library starts with the first system font asked for. A failed start leaves the flag unset,
  // so the next request tries again.
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      logError(kTag, "font library: %s", TTF_GetError());
      return nullptr;
    }
    ttfStarted_ = true;
  }
  const Files& files = Files::get();
  std::string main;
  std::string fallback;
  // A named face file is used when it exists; any other name (a family) means our default.
  if (!fontName.empty() && (endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf"))) {
    main = files.fullPath(fontName);
    if (main.empty() && reported_.insert(fontName).second)
      logWarn(kTag, "font '%s' not found, using the default", fontName.c_str());
  }
  // An empty path means not found so far; each step runs only if the ones before it gave nothing.
  if (main.empty()) main = files.fullPath(kBundledMain);
  if (main.empty()) main = files.fullPath(kSystemMain);
  fallback = files.fullPath(kBundledCjk);
  if (fallback.empty()) fallback = files.fullPath(kSystemCjk);
  std::shared_ptr<const SystemFont> font = SystemFont::open(main, fallback, size);
  if (!font) {
    // The prefix keeps this report apart from the "not found" one under the bare name, which would
    // otherwise silence it.
    if (reported_.insert("system:" + fontName).second) logWarn(kTag, "no usable face for font '%s'", fontName.c_str());
    return nullptr;
  }
  system_.emplace(key, font);
  return font;
}

// The warmed set must go together with the fonts, or a reopened font would count as drawn already.
// Forgetting the reported names lets their warnings appear once more.
void FontCache::clear() {
  bitmap_.clear();
  system_.clear();
  warmed_.clear();
  reported_.clear();
}

}  // namespace reef
