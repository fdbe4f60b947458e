// BMFont text files: parsed, then every glyph and kerning looked up as a label would.
#include "FuzzSupport.h"
#include "engine/render/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::quietLogs(), true);
  (void)ready;
  reef::BitmapFont font;
  std::string error;
  if (!reef::parseBitmapFont(fuzz::asText(data, size), font, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const auto& entry : font.glyphs) {
    if (font.glyph(entry.first) == nullptr) std::abort();
    if (entry.second.page < 0 || entry.second.width < 0 || entry.second.height < 0) std::abort();
  }
  for (const auto& entry : font.kernings) (void)font.kerning(entry.first.first, entry.first.second);
  return 0;
}
