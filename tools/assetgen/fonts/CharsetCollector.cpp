#include "fonts/CharsetCollector.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace {

bool isBinaryExtension(std::string ext) {
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const char* const kBinary[] = {".png", ".jpg", ".jpeg", ".ttf", ".ttc", ".otf",
                                        ".mp3", ".ogg", ".wav",  ".gz",  ".zip"};
  return std::any_of(std::begin(kBinary), std::end(kBinary), [&](const char* b) { return ext == b; });
}

// Characters that never need a glyph: controls, zero-width and typographic spaces, joiners,
// marks of direction, BOM, variation selectors, surrogates. The ideographic space stays:
// Chinese texts use it as their space and it needs its full-width advance.
bool wanted(char32_t c) {
  if (c < 0xA0) return false;
  if (c >= 0x2000 && c <= 0x200F) return false;
  if (c >= 0x2028 && c <= 0x202F) return false;
  if (c >= 0x205F && c <= 0x206F) return false;
  if (c == 0xFEFF) return false;
  if (c >= 0xFE00 && c <= 0xFE0F) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c <= 0x10FFFF;
}

// Returns -1 when fewer than four characters are left or one is no hex digit, so 0 remains a valid
// result.
int hexValue(const std::string& s, size_t at) {
  if (at + 4 > s.size()) return -1;
  int v = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

void CharsetCollector::decode(const std::string& s, std::set<char32_t>& out) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == '\\' && i + 1 < s.size() && s[i + 1] == 'u') {
      int hi = hexValue(s, i + 2);
      if (hi < 0) {
        // Only the backslash and the u are skipped; what follows is scanned as ordinary text.
        i += 2;
        continue;
      }
      size_t used = 6;
      char32_t cp = static_cast<char32_t>(hi);
      if (hi >= 0xD800 && hi <= 0xDBFF && i + 7 < s.size() && s[i + 6] == '\\' && s[i + 7] == 'u') {
        const int lo = hexValue(s, i + 8);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          // Each half carries ten bits: D83D and DE00 give 10000 + F400 + 200 = 1F600, all in hex.
          cp = 0x10000 + ((static_cast<char32_t>(hi) - 0xD800) << 10) + (static_cast<char32_t>(lo) - 0xDC00);
          used = 12;
        }
      }
      // A surrogate without its partner reaches this line as it is, and wanted() drops it.
      if (wanted(cp)) out.insert(cp);
      i += used;
      continue;
    }
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      ++i;
      continue;
    }
    // The last byte needed is at i + extra. Skipping one byte, here and below, lets the scan pick
    // up again at the next valid start.
    if (i + extra >= s.size()) {
      ++i;
      continue;
    }
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) {
        good = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms are malformed too; they would smuggle ASCII in.
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Bytes C0 AF, for example, decode to 2F, below the two-byte minimum of 80 (all hex).
    if (!good || cp < kMin[extra]) {
      ++i;
      continue;
    }
    if (wanted(cp)) out.insert(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

void CharsetCollector::addText(const std::string& utf8) { decode(utf8, points_); }

void CharsetCollector::addFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.find('\0') != std::string::npos) return;
  ++files_;
  addText(bytes);
}

void CharsetCollector::addTree(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With an error code a missing directory throws nothing; ec is set and the loop does not run.
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  const fs::recursive_directory_iterator end;
  while (!ec && it != end) {
    // A separate error code keeps a failed type query from ending the walk, which stops once ec is
    // set.
    std::error_code typeError;
    if (it->is_regular_file(typeError) && !isBinaryExtension(it->path().extension().string())) {
      addFile(it->path().string());
    }
    it.increment(ec);
  }
}

}  // namespace assetgen
