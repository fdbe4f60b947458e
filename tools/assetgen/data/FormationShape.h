#pragma once
// The shapes a formation is made of. A shape lays its fish out as slots in formation
// space: u along the direction of travel (the front of the shape has the largest u) and
// v across it (positive v is the upper side on screen), both in design points.
#include <string>
#include <vector>

#include "data/DataParams.h"

namespace assetgen {
namespace data {

struct FormationSlot {
  double u = 0.0;
  double v = 0.0;
  int fishId = 0;
};

class FormationShape {
 public:
  // True if part names a rigid shape (the rest, "trail", each follow their own curve).
  static bool isRigid(const std::string& shape);
  // Appends the slots of one rigid part: "block", "frame", "diamond", "triangle", "heart",
  // "line" or "single", placed at its "at" offset. "fish" is one kind or a list that cycles
  // over the rows (block, frame, diamond), the columns (triangle) or the fish (heart, line).
  static bool addSlots(DataParams part, std::vector<FormationSlot>& slots, std::string& error);
};

}  // namespace data
}  // namespace assetgen
