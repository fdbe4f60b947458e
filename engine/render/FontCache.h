#pragma once
// Parsed bitmap fonts by file name and opened system fonts by (face, size).
// A system font name "" is the bundled "fonts/DejaVuSans.ttf" with "fonts/wqy-microhei.ttc"
// for Chinese; when the bundled files are absent the system's DejaVu Sans is used.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/render/BitmapFont.h"
#include "engine/render/SystemFont.h"

namespace reef {

class FontCache {
 public:
  static FontCache& get();

  // nullptr, logged once, if the file is missing or broken. Page textures come through
  // the texture cache, relative to the .fnt file's folder. Shared, so labels keep their font
  // through a clear().
  std::shared_ptr<const BitmapFont> bitmapFont(const std::string& fntName);
  // nullptr, logged once, if no face can be opened.
  std::shared_ptr<const SystemFont> systemFont(const std::string& fontName, int size);
  // Opens the face and has it draw the printable ASCII characters, once for each face and
  // size, for a screen that must not open or rasterise on its first label's frame (about
  // 1.5 ms for a dialog).
  void preloadSystemFont(const std::string& fontName, int size);
  void clear();

 private:
  FontCache() = default;
  ~FontCache();
  std::map<std::string, std::shared_ptr<const BitmapFont>> bitmap_;
  std::map<std::pair<std::string, int>, std::shared_ptr<const SystemFont>> system_;
  std::set<std::pair<std::string, int>> warmed_;  // preloaded: their ASCII glyphs are drawn
  std::set<std::string> reported_;
  bool ttfStarted_ = false;
};

}  // namespace reef
