#pragma once
// Writes an output the user named (a dump, a screenshot, a report): "-" is standard output,
// a device or FIFO is written through, a regular file (or a new one) is replaced whole by
// way of a temporary beside it, and a symbolic link is followed to what it names. Every
// write is checked: false, with the reason, when the bytes did not all arrive.
#include <string>

namespace reef {

class OutputFile {
 public:
  static bool write(const std::string& target, const std::string& bytes, std::string& error);
};

}  // namespace reef
