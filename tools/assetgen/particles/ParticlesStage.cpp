// The "particles" stage: one particle file and its picture for each parameter file in
// assets/particles/ (<name>.json -> particles/<name>.plist and its texture).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Generator.h"
#include "SourceFiles.h"
#include "fonts/JsonParams.h"
#include "fonts/PngWriter.h"
#include "particles/EmitterPlist.h"
#include "particles/ParticleTexture.h"

namespace assetgen {
namespace {

// The game looks the explosion layers up as efc_explode_01, 02, ... and stops at the first
// gap, and at 7: a gap or an eighth layer would silently never play.
bool checkExplosionLayers(const std::vector<std::string>& names) {
  // With layers 01, 02 and 04 the highest is 4, and the loop below stops at the missing 03.
  // Without any layers it stays 0 and the check passes.
  int highest = 0;
  std::vector<bool> present(100, false);
  for (const std::string& n : names) {
    int k = 0;
    // A length of 14 is the 12-character prefix plus two more, so the number read is at most 99
    // and fits the 100 flags.
    if (n.size() == 14 && n.compare(0, 12, "efc_explode_") == 0 && std::sscanf(n.c_str() + 12, "%2d", &k) == 1 &&
        k > 0) {
      present[k] = true;
      highest = std::max(highest, k);
    }
  }
  for (int k = 1; k <= highest; ++k) {
    if (!present[k]) {
      std::fprintf(stderr, "assetgen particles: efc_explode_%02d is missing, so later layers never play\n", k);
      return false;
    }
  }
  // No gaps remain at this point, so the highest number is also the number of layers.
  if (highest > 7) {
    std::fprintf(stderr, "assetgen particles: %d explosion layers; the game plays at most 7\n", highest);
    return false;
  }
  return true;
}

// A faulty file is reported and skipped while the others are still processed, so one run shows the
// problems of many files; ok remembers that something failed.
bool generateParticles(const Context& ctx) {
  namespace fs = std::filesystem;
  const fs::path sourceDir = fs::path(ctx.sources) / "particles";
  const std::vector<fs::path> files = parameterFiles(sourceDir);
  if (files.empty()) {
    std::fprintf(stderr, "assetgen particles: no parameter files in %s\n", sourceDir.string().c_str());
    return false;
  }
  const fs::path outDir = fs::path(ctx.out) / "particles";
  std::error_code ec;
  fs::create_directories(outDir, ec);

  bool ok = true;
  std::vector<std::string> names;
  std::map<std::string, std::vector<uint8_t>> textures;  // file name -> pixels, to catch clashes
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    // Recorded before loading, so an explosion layer whose file fails to load is not reported as a
    // gap as well.
    names.push_back(name);
    rapidjson::Document doc;
    std::string error;
    if (!loadJsonFile(file.string(), doc, error)) {
      std::fprintf(stderr, "assetgen particles: %s\n", error.c_str());
      ok = false;
      continue;
    }
    const JsonParams params(doc);
    const JsonParams texture = params.object("texture");
    const std::string textureFile = texture.text("file", name + ".png");
    // A separator in the name could lead out of the output directory, because the name is joined
    // to it as it stands.
    if (textureFile.find_first_of("/\\") != std::string::npos || fs::path(textureFile).extension() != ".png") {
      std::fprintf(stderr, "assetgen particles: %s: texture \"file\" must be a plain .png name\n", name.c_str());
      ok = false;
      continue;
    }
    EmitterPlist plist;
    // The emitter is checked before anything is drawn, but its plist is written only after the
    // texture step, so a failure in either leaves the existing plist alone.
    if (!plist.read(params.object("emitter"), textureFile, error)) {
      std::fprintf(stderr, "assetgen particles: %s: emitter %s\n", name.c_str(), error.c_str());
      ok = false;
      continue;
    }
    int size = 0;
    std::vector<uint8_t> pixels;
    if (!ParticleTexture::draw(texture, size, pixels, error)) {
      std::fprintf(stderr, "assetgen particles: %s: %s\n", name.c_str(), error.c_str());
      ok = false;
      continue;
    }
    const auto known = textures.find(textureFile);
    // Effects may share a picture if their pixels are identical, in which case it is written once.
    // Different sizes are caught too, since the pixel vectors then differ in length.
    if (known != textures.end() && known->second != pixels) {
      std::fprintf(stderr, "assetgen particles: %s: %s is drawn differently by another effect\n", name.c_str(),
                   textureFile.c_str());
      ok = false;
      continue;
    }
    if (known == textures.end()) {
      if (!PngWriter::writeRgba((outDir / textureFile).string(), size, size, pixels)) {
        ok = false;
        continue;
      }
      // Remembered only after a successful write, so a later effect with the same texture tries
      // again after a failure.
      textures.emplace(textureFile, pixels);
    }
    const fs::path plistPath = outDir / (name + ".plist");
    std::ofstream out(plistPath, std::ios::binary | std::ios::trunc);
    out << plist.xml();
    // A failed open also sets the stream's fail state, so no separate check is needed for it.
    if (!out) {
      std::fprintf(stderr, "assetgen particles: %s cannot be written\n", plistPath.string().c_str());
      ok = false;
    }
  }
  // The layer check comes first so that it runs, and prints its message, even when ok is already
  // false.
  return checkExplosionLayers(names) && ok;
}

// Nothing else here calls generateParticles; constructing this global hands it over with its stage
// and name.
const Registration reg(Stage::Particles, "particles", generateParticles);

}  // namespace
}  // namespace assetgen
