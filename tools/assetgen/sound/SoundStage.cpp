// The "sound" stage: every assets/sound/<name>.json is synthesized and written as an MP3
// (audio/<name>.mp3 unless it names its "file"). The synth spreads each sound's voices
// over two threads.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Generator.h"
#include "SourceFiles.h"
#include "fonts/JsonParams.h"
#include "sound/Mp3Encoder.h"
#include "sound/SoundScore.h"

namespace assetgen {
namespace {

// Loads, renders and encodes before the output file is opened, so a faulty score leaves an
// existing MP3 as it was.
bool makeSound(const Context& ctx, const std::filesystem::path& file, std::string& error) {
  const std::string name = file.stem().string();
  rapidjson::Document doc;
  if (!loadJsonFile(file.string(), doc, error)) return false;
  RenderedSound sound;
  if (!SoundScore::render(JsonParams(doc), name, sound, error)) return false;
  std::vector<unsigned char> mp3;
  if (!Mp3Encoder::encode(sound.samples, sound.channels, sound.sampleRate, sound.kbps, mp3, error)) {
    // The encoder does not know which sound it is given, so the name is added here; messages from
    // render already carry it.
    error = name + ": " + error;
    return false;
  }
  const std::filesystem::path target = std::filesystem::path(ctx.out) / sound.file;
  std::error_code ec;
  // With an error code this call does not throw on a file system error; a directory that could not
  // be made shows up as a failed write below.
  std::filesystem::create_directories(target.parent_path(), ec);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
  if (!out) {
    error = target.string() + " cannot be written";
    return false;
  }
  std::printf("assetgen sound: %s: %.2f s, %d channel(s), %zu bytes\n", sound.file.c_str(), sound.seconds,
              sound.channels, mp3.size());
  return true;
}

// One faulty sound does not stop the others: its error is printed, the loop goes on, and the stage
// returns false at the end.
bool generateSound(const Context& ctx) {
  namespace fs = std::filesystem;
  const fs::path sourceDir = fs::path(ctx.sources) / "sound";
  const std::vector<fs::path> files = parameterFiles(sourceDir);
  if (files.empty()) {
    std::fprintf(stderr, "assetgen sound: no parameter files in %s\n", sourceDir.string().c_str());
    return false;
  }
  bool ok = true;
  for (const fs::path& file : files) {
    std::string error;
    if (!makeSound(ctx, file, error)) {
      std::fprintf(stderr, "assetgen sound: %s\n", error.c_str());
      ok = false;
    }
  }
  return ok;
}

// Constructing this global passes generateSound on under its stage and name; nothing else here
// calls it.
const Registration reg(Stage::Sound, "sound", generateSound);

}  // namespace
}  // namespace assetgen
