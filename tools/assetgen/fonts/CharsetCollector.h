#pragma once
// Gathers the characters beyond ASCII that the game's texts use, so the bitmap fonts carry
// every one of them without anyone keeping a list by hand. Reads UTF-8 text and, inside
// JSON, \uXXXX escapes (with surrogate pairs).
#include <set>
#include <string>

namespace assetgen {

class CharsetCollector {
 public:
  // Every regular file below dir, skipping binary ones (a NUL byte or a media extension).
  void addTree(const std::string& dir);
  // One file; a missing file is not an error (generated tables may not exist yet).
  void addFile(const std::string& path);
  void addText(const std::string& utf8);

  // Code points >= U+00A0, without format characters and zero-width or typographic spaces.
  const std::set<char32_t>& codePoints() const { return points_; }
  int filesRead() const { return files_; }

  // Decodes UTF-8 and \u escapes; malformed bytes are skipped.
  static void decode(const std::string& bytes, std::set<char32_t>& out);

 private:
  std::set<char32_t> points_;
  int files_ = 0;
};

}  // namespace assetgen
