/*
 * Reads the "pictures" list into specs and checks each entry before any drawing starts. A bad
 * entry is reported and skipped while the rest are still appended, so one run shows every faulty
 * entry; the false result then tells the caller that the list is incomplete.
 */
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
    PictureSpec pic;
    // An item that is not an object yields empty parameters and is rejected by the name check
    // below.
    pic.params = ParamSet::fromJson(item);
    const ParamSet& p = pic.params;
    pic.file = p.word("file", "");
    pic.sheet = p.word("sheet", "");
    pic.frame = p.word("frame", "");
    pic.draw = p.word("draw", "");
    pic.frames = p.whole("frames", 1);
    const std::vector<double>& size = p.numbers("size");
    if (size.size() == 2) {
      // Fractions are cut off, so 64.9 becomes 64.
      pic.width = static_cast<int>(size[0]);
      pic.height = static_cast<int>(size[1]);
    }
    const std::string label = !pic.file.empty() ? pic.file : pic.frame;
    if (label.empty() || (!pic.sheet.empty() && pic.frame.empty())) {
      std::fprintf(stderr, "art: %s: an entry names neither a file nor a sheet frame\n", path.c_str());
      ok = false;
      continue;
    }
    if (pic.width <= 0 || pic.height <= 0 || pic.width > 2048 || pic.height > 2048 || pic.frames < 1 ||
        pic.frames > 64) {
      std::fprintf(stderr, "art: %s: %s needs \"size\": [w, h] within 1..2048 and 1..64 frames\n", path.c_str(),
                   label.c_str());
      ok = false;
      continue;
    }
    // Checked here so that a misspelt routine name is reported along with its picture.
    if (!painters().count(pic.draw)) {
      std::fprintf(stderr, "art: %s: %s names an unknown drawing routine \"%s\"\n", path.c_str(), label.c_str(),
                   pic.draw.c_str());
      ok = false;
      continue;
    }
    // Frames of an animation need distinct names in the sheet, which the number placeholder
    // provides.
    if (pic.frames > 1 && (pic.sheet.empty() || pic.frame.find("%02d") == std::string::npos)) {
      std::fprintf(stderr, "art: %s: animated %s needs a sheet and a \"%%02d\" frame name\n", path.c_str(),
                   label.c_str());
      ok = false;
      continue;
    }
    out.push_back(std::move(pic));
  }
  return ok;
}

}  // namespace art
