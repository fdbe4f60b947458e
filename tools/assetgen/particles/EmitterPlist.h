#pragma once
// One particle file: reads the "emitter" block of a parameter file, checks every key the
// engine's emitter reads, and writes it as an XML property list (a top-level <dict>).
// The keys and their meaning are listed in docs/particles.md.
#include <string>

#include "fonts/JsonParams.h"

namespace assetgen {

class EmitterPlist {
 public:
  // Every key is required; error names the first one missing, mistyped or out of range.
  bool read(const JsonParams& emitter, const std::string& textureFile, std::string& error);
  std::string xml() const { return xml_; }

 private:
  std::string xml_;
};

}  // namespace assetgen
