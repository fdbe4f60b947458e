// Property lists: the parser itself, a particle file read into its settings, and a sprite
// sheet added to the frame cache against a real 64x64 picture.
#include <SDL.h>

#include "FuzzSupport.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/render/FrameCache.h"
#include "engine/scene/ParticleConfig.h"

namespace {

void writeSheetPicture() {
  SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) std::abort();
  const std::string path = fuzz::scratchRoot() + "/sheet.bmp";
  const int saved = SDL_SaveBMP(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (saved != 0) std::abort();
}

// Every value type asked for every conversion, the way loaders read whatever they find.
void touch(const reef::Value& value, int depth) {
  (void)value.asBool();
  (void)value.asInt();
  (void)value.asFloat();
  (void)value.asString();
  if (depth > 80) return;
  for (const reef::Value& item : value.asArray()) touch(item, depth + 1);
  for (const auto& entry : value.asDict()) touch(entry.second, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::quietLogs();
    writeSheetPicture();
    return true;
  }();
  (void)ready;
  const std::string xml = fuzz::asText(data, size);

  reef::ValueDict dict;
  if (reef::parsePlist(xml, dict)) {
    for (const auto& entry : dict) touch(entry.second, 0);
    const reef::ParticleConfig config = reef::ParticleConfig::fromDictionary(dict, "fuzz.plist");
    if (config.capacity < 0 || config.capacity > 10000) std::abort();
  }

  fuzz::writeScratch("sheet.plist", data, size);
  reef::FrameCache::get().addSheet("sheet.plist", "sheet.bmp");
  reef::FrameCache::get().clear();
  reef::FramePool::drain();
  return 0;
}
