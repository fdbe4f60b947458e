#pragma once
// An art table: the pictures of one family, each with its file and/or sheet frame, its size,
// its drawing routine and that routine's parameters.
#include <string>
#include <vector>

#include "art/ParamSet.h"

namespace art {

struct PictureSpec {
  std::string file;   // under the generated tree, e.g. "images/common/bg_03.png"; may be empty
  std::string sheet;  // sheet under animation/, e.g. "connon"; may be empty
  std::string frame;  // frame name in the sheet; "%02d" in it numbers animated frames from 1
  int width = 0;
  int height = 0;
  int frames = 1;    // > 1: an animated entry, frame k drawn at phase (k - 1) / frames
  std::string draw;  // the family routine
  ParamSet params;
};

// Reads "pictures" of a table file; false with a line on stderr for a missing file or a
// malformed entry (no size, no output, unknown routine).
bool loadPictureTable(const std::string& path, std::vector<PictureSpec>& out);

}  // namespace art
