/*
 * Opens a font file with FreeType and wraps it as a cairo font face, then selects it on a drawing
 * context. The FreeType library and face travel in one holder, which belongs to the constructor
 * until cairo has accepted it as user data on the font face. Failures print a line and leave the
 * object without a face, so callers can ask ok().
 */
#include "art/TextFace.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>

namespace art {

namespace {

struct FreeTypeHold {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes first because it belongs to the library.
  ~FreeTypeHold() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// cairo tells user data apart by the address of the key, so its content does not matter.
const cairo_user_data_key_t kHoldKey = {};

void releaseHold(void* data) { std::unique_ptr<FreeTypeHold> last(static_cast<FreeTypeHold*>(data)); }

}  // namespace

const char* latinFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }
const char* chineseFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

TextFace::TextFace(const std::string& path, int index) {
  auto hold = std::make_unique<FreeTypeHold>();
  if (FT_Init_FreeType(&hold->library) != 0) {
    std::fprintf(stderr, "art: FreeType does not start\n");
    return;
  }
  if (FT_New_Face(hold->library, path.c_str(), index, &hold->face) != 0) {
    // Makes sure the holder's destructor frees the library alone.
    hold->face = nullptr;
    std::fprintf(stderr, "art: cannot open the font %s\n", path.c_str());
    return;
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(hold->face, 0);
  // On failure cairo has not taken the holder, so the unique_ptr still frees it on return.
  if (cairo_font_face_set_user_data(face, &kHoldKey, hold.get(), releaseHold) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    std::fprintf(stderr, "art: cannot use the font %s\n", path.c_str());
    return;
  }
  hold.release();  // cairo owns it now and frees it through releaseHold
  face_ = face;
}

void useFace(cairo_t* cr, const TextFace& face, double size) {
  // Unhinted outlines: the same shapes whatever the machine's font settings.
  const std::unique_ptr<cairo_font_options_t, void (*)(cairo_font_options_t*)> options(cairo_font_options_create(),
                                                                                       cairo_font_options_destroy);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options.get());
  // Without a usable face the context keeps the one it had; size and options are set all the same.
  if (face.ok()) cairo_set_font_face(cr, face.face());
  cairo_set_font_size(cr, size);
}

TextFace::~TextFace() {
  if (face_) cairo_font_face_destroy(face_);
}

}  // namespace art
