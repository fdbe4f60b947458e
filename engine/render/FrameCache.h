#pragma once
// Every sprite-sheet frame by name. Sheets are XML property lists: "frames" maps a frame
// name to integer "x", "y" (top left, pixels), "width", "height"; "meta" names the texture.
#include <map>
#include <set>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Frame.h"

namespace reef {

class FrameCache {
 public:
  static FrameCache& get();

  // Reads the sheet and its texture (found through the search paths). A frame name seen
  // before is replaced. False, logged, if either file is missing or the list is broken;
  // frames with bad rectangles are skipped with a log line.
  bool addSheet(const std::string& plistName, const std::string& textureName);
  void add(const std::string& name, Frame* frame);
  // nullptr, logged once per name, if no sheet had it.
  Frame* frame(const std::string& name) const;
  bool has(const std::string& name) const;
  std::size_t size() const { return frames_.size(); }
  void clear();

 private:
  FrameCache() = default;
  std::map<std::string, Handle<Frame>> frames_;
  mutable std::set<std::string> reported_;
};

}  // namespace reef
