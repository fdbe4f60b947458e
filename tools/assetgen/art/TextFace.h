#pragma once
// A font file opened through FreeType for cairo text. cairo may keep the face in its caches
// after we let go, so the FreeType library and face are released by cairo's own destroy hook
// when its last reference goes, never while cairo can still draw with them.
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace art {

class TextFace {
 public:
  explicit TextFace(const std::string& path, int index = 0);
  ~TextFace();
  TextFace(const TextFace&) = delete;
  TextFace& operator=(const TextFace&) = delete;

  bool ok() const { return face_ != nullptr; }
  cairo_font_face_t* face() const { return face_; }

 private:
  cairo_font_face_t* face_ = nullptr;
};

// Selects the face at size (in user units) with machine-independent outline settings.
void useFace(cairo_t* cr, const TextFace& face, double size);

// The fonts of the pictures' texts.
const char* latinFontPath();
const char* chineseFontPath();

}  // namespace art
