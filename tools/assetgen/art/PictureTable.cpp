#include "art/PictureTable.h"

#include <cstdio>

#include "art/ArtJson.h"
#include "art/Painters.h"

namespace art {

bool loadPictureTable(const std::string& path, std::vector<PictureSpec>& out) {
  rapidjson::Document doc;
  if (!loadJson(path, doc)) return false;
  const rapidjson::Value* list = doc.IsObject() ? array(doc, "pictures") : nullptr;
  if (!list) {
    std::fprintf(stderr, "art: %s has no \"pictures\" list\n", path.c_str());
    return false;
  }
  bool ok = true;
  for (const auto& item : list->GetArray()) {
    PictureSpec spec;
    spec.params = ParamSet::fromJson(item);
    const ParamSet& p = spec.params;
    spec.file = p.word("file", "");
    spec.sheet = p.word("sheet", "");
    spec.frame = p.word("frame", "");
    spec.draw = p.word("draw", "");
    spec.frames = p.whole("frames", 1);
    const std::vector<double>& size = p.numbers("size");
    if (size.size() == 2) {
      spec.width = static_cast<int>(size[0]);
      spec.height = static_cast<int>(size[1]);
    }
    const std::string label = !spec.file.empty() ? spec.file : spec.frame;
    if (label.empty() || (!spec.sheet.empty() && spec.frame.empty())) {
      std::fprintf(stderr, "art: %s: an entry names neither a file nor a sheet frame\n", path.c_str());
      ok = false;
      continue;
    }
    if (spec.width <= 0 || spec.height <= 0 || spec.width > 2048 || spec.height > 2048 || spec.frames < 1 ||
        spec.frames > 64) {
      std::fprintf(stderr, "art: %s: %s needs \"size\": [w, h] within 1..2048 and 1..64 frames\n", path.c_str(),
                   label.c_str());
      ok = false;
      continue;
    }
    if (!painters().count(spec.draw)) {
      std::fprintf(stderr, "art: %s: %s names an unknown drawing routine \"%s\"\n", path.c_str(), label.c_str(),
                   spec.draw.c_str());
      ok = false;
      continue;
    }
    if (spec.frames > 1 && (spec.sheet.empty() || spec.frame.find("%02d") == std::string::npos)) {
      std::fprintf(stderr, "art: %s: animated %s needs a sheet and a \"%%02d\" frame name\n", path.c_str(),
                   label.c_str());
      ok = false;
      continue;
    }
    out.push_back(std::move(spec));
  }
  return ok;
}

}  // namespace art
