// The review stage: one contact sheet of every fish kind, picture, sheet frame, font page and
// sound, each labelled, for judging the assets by eye.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "Generator.h"
#include "SourceFiles.h"
#include "art/ArtCanvas.h"
#include "art/ArtShapes.h"
#include "art/ImageFile.h"
#include "art/TextFace.h"
#include "fonts/JsonParams.h"
#include "sound/SoundScore.h"

namespace art {

namespace {

// Gathers generated pictures from the output tree, builds mock screens from them, renders the
// sounds again as waveforms, and lays everything out on labelled PNG sheets. The two generate
// functions, registered at the end for the review stage, fill Sections with Tiles and hand them to
// writeSheet, which measures the page first and then draws it. Both read what is already under
// ctx.out, so the pictures must have been written before. An input that cannot be read is left out
// or reported, and the sheet is still made; the result of a run reflects the writing of the sheet.
struct Tile {
  std::string label;
  RgbaImage image;
  std::string detail = {};  // the second line; empty: the picture's size
};

// Built with its first three fields in braces, the two flags being set afterwards. If both were
// set, writeSheet would take wide.
struct Section {
  std::string title;
  // Also the width of a cell, from which writeSheet works out how many fit in a row.
  int cell;  // the largest side a picture is shown at
  std::vector<Tile> tiles;
  bool wide = false;   // cells shaped like the screen (1136 x 640) instead of square
  bool strip = false;  // cells five times as wide as high (waveforms)
};

// A cairo surface holding a copy of a straight-alpha picture, freed with the holder.
class PictureSurface {
 public:
  // A picture without pixels still gets a 1 x 1 surface, which stays transparent because the copy
  // loops do not run. Drawing a missing picture therefore leaves no mark.
  explicit PictureSurface(const RgbaImage& img)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, img.width), std::max(1, img.height))) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; data && y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = img.at(x, y);
        const uint32_t a = p[3];
        // ARGB32 holds native-endian words with colour already multiplied by alpha, unlike the
        // straight-alpha source. Adding 127 rounds to the nearest value: colour 200 at alpha 128
        // becomes 25727 / 255 = 100.
        const uint32_t px =
            (a << 24) | ((p[0] * a + 127) / 255 << 16) | ((p[1] * a + 127) / 255 << 8) | ((p[2] * a + 127) / 255);
        std::memcpy(data + static_cast<size_t>(y) * stride + x * 4, &px, 4);
      }
    }
    // Cairo has to be told that the pixels were changed behind its back, just as the flush above
    // had to come before the direct access.
    cairo_surface_mark_dirty(surface_);
  }
  ~PictureSurface() { cairo_surface_destroy(surface_); }
  // The destructor gives up one reference, so a copy would release the same surface twice.
  PictureSurface(const PictureSurface&) = delete;
  PictureSurface& operator=(const PictureSurface&) = delete;
  cairo_surface_t* get() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

// Shifts the picture so that its pixel (x, y) lands on (0, 0) of the result. A zero size becomes
// 1, so writeSheet can divide by the size of a cropped frame.
RgbaImage cropped(const RgbaImage& img, int x, int y, int w, int h) {
  RgbaImage out(std::max(1, w), std::max(1, h));
  out.blit(img, -x, -y);
  return out;
}

// Every frame of a sheet, in the order of its property list.
std::vector<Tile> sheetFrames(const std::string& plist, const std::string& png, bool firstOnly) {
  std::vector<Tile> out;
  pugi::xml_document doc;
  RgbaImage texture;
  // Both files are needed. On failure the list is empty, which the callers treat as nothing to
  // show.
  if (!doc.load_file(plist.c_str()) || !readImage(png, texture)) {
    std::fprintf(stderr, "review: cannot read the sheet %s\n", plist.c_str());
    return out;
  }
  pugi::xml_node dict = doc.child("plist").child("dict");
  pugi::xml_node frameDict;
  // A property list dict is a flat run of siblings, a key followed by its value, so a value is
  // found as the sibling after its key. Without a "frames" key frameDict stays a null node, and
  // the loop below does not run.
  for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
    if (std::string(n.name()) == "key" && std::string(n.text().get()) == "frames") frameDict = n.next_sibling("dict");
  }
  for (pugi::xml_node k = frameDict.child("key"); k; k = k.next_sibling("key")) {
    const pugi::xml_node d = k.next_sibling("dict");
    // A value that is missing from the entry stays 0; a missing width or height then gives a crop
    // one pixel wide or high.
    int v[4] = {0, 0, 0, 0};
    const char* names[4] = {"x", "y", "width", "height"};
    for (pugi::xml_node f = d.child("key"); f; f = f.next_sibling("key")) {
      for (int i = 0; i < 4; ++i) {
        if (std::string(f.text().get()) == names[i]) v[i] = f.next_sibling("integer").text().as_int();
      }
    }
    // The detail is left empty, so writeSheet prints the frame's size as the second line.
    out.push_back({k.text().get(), cropped(texture, v[0], v[1], v[2], v[3])});
    if (firstOnly) break;
  }
  return out;
}

// Full paths of the regular files whose name ends in ext, case included. A missing directory gives
// an empty list, not an error.
std::vector<std::string> filesUnder(const std::string& dir, const std::string& ext, bool recursive) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  auto take = [&](const std::filesystem::directory_entry& e) {
    const std::string p = e.path().string();
    if (e.is_regular_file() && p.size() > ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0) {
      out.push_back(p);
    }
  };
  if (recursive) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) take(e);
  } else {
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) take(e);
  }
  // Directory order is unspecified. Sorting makes the sheet repeatable, and generateScreens relies
  // on it to find the shots of one group next to each other.
  std::sort(out.begin(), out.end());
  return out;
}

// A backdrop that lets transparent areas of a picture show. The clip is needed twice: cairo_paint
// would otherwise cover the whole canvas, and the last squares may run over the right and bottom
// edges.
void drawChecker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.1, 0.3, 0.48);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.13, 0.34, 0.53);
  for (double yy = y; yy < y + h; yy += 16) {
    // Odd rows start one square further right. At yy = y + 16 the row number is 1, so the squares
    // begin at x + 16 and repeat at steps of 32.
    for (double xx = x + (static_cast<int>((yy - y) / 16) % 2) * 16; xx < x + w; xx += 32)
      cairo_rectangle(cr, xx, yy, 16, 16);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

// Draws pic stretched to w x h the way the game's nine-slices do: every row and column but
// the centre ones kept, the centre pixel row and column stretched.
void drawNineSlice(cairo_t* cr, const RgbaImage& img, double x, double y, double w, double h) {
  const PictureSurface pic(img);
  // The integer division is wanted: it picks a whole pixel column and row to stretch. A picture
  // 100 wide drawn at 300 has cx = 50, source cuts at 0, 50, 51 and 100 and target cuts at 0, 50,
  // 251 and 300, so one column is stretched to 201.
  const double cx = img.width / 2, cy = img.height / 2;
  const double xs[4] = {0, cx, cx + 1, static_cast<double>(img.width)};
  const double ys[4] = {0, cy, cy + 1, static_cast<double>(img.height)};
  const double xd[4] = {x, x + cx, x + w - (img.width - cx - 1), x + w};
  const double yd[4] = {y, y + cy, y + h - (img.height - cy - 1), y + h};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const double sw = xs[i + 1] - xs[i], sh = ys[j + 1] - ys[j];
      const double dw = xd[i + 1] - xd[i], dh = yd[j + 1] - yd[j];
      // Skips slices with no area, as when the target leaves no room for the centre, and so avoids
      // a division by zero or a mirrored scale. A missing picture ends up here too.
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      cairo_save(cr);
      cairo_rectangle(cr, xd[i], yd[j], dw, dh);
      cairo_clip(cr);
      cairo_translate(cr, xd[i], yd[j]);
      cairo_scale(cr, dw / sw, dh / sh);
      // The offset is in source pixels because the scale is already in force; it brings the
      // slice's own corner to the origin, and the clip hides the rest of the picture.
      cairo_set_source_surface(cr, pic.get(), -xs[i], -ys[j]);
      // The filter belongs to the pattern, so it must be set after the source. Nearest keeps
      // neighbouring pixels from bleeding into the stretched centre.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
}

// The point (ax, ay), as fractions of the picture, lands on (x, y). With y growing downwards 0.5,
// 1 means the middle of the bottom edge, and 1, 0 the top right corner.
void drawAt(cairo_t* cr, const RgbaImage& img, double x, double y, double ax, double ay, double scale = 1) {
  const PictureSurface pic(img);
  cairo_save(cr);
  cairo_translate(cr, x - img.width * ax * scale, y - img.height * ay * scale);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, pic.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A failed read is reported but does not stop the sheet. Callers that compute a layout from a
// picture's size often test its width first.
RgbaImage picture(const std::string& out, const std::string& rel) {
  RgbaImage img;
  if (!readImage(out + "/" + rel, img)) std::fprintf(stderr, "review: %s is missing\n", rel.c_str());
  return img;
}

// Pieces put together as the screens do: cannons at three levels, a dialog, the panels.
Tile assembled(const std::string& out) {
  ArtCanvas canvas(1136, 640);
  cairo_t* cr = canvas.cr();
  const RgbaImage sea = picture(out, "images/ditu002.jpg");
  drawAt(cr, sea, 568, 320, 0.5, 0.5);
  // Screen y grows downwards here; the game's origin is bottom left, so anchors flip in y.
  const RgbaImage base = picture(out, "images/cannon/cannon_dizuo_01.png");
  const RgbaImage plate = picture(out, "images/cannon/cannon_level_bg.png");
  const RgbaImage sub = picture(out, "images/cannon/cannon_sub_normal_01.png");
  const RgbaImage plus = picture(out, "images/cannon/cannon_plus_normal_01.png");
  const int levels[3] = {1, 5, 10};
  for (int i = 0; i < 3; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "images/cannon/connon_%02d_01.png", levels[i]);
    const RgbaImage barrel = picture(out, name);
    // The cannons stand 300 apart at x 200, 500 and 800, with their bases on the bottom edge.
    const double bx = 200 + i * 300.0, by = 640;
    drawAt(cr, base, bx, by, 0.5, 1);
    const double left = bx - base.width / 2.0;
    // The barrel goes over the base with its foot 45 above the bottom edge; the buttons and then
    // the level plate are painted later so that they cover it.
    drawAt(cr, barrel, left + base.width / 2.0, by - 45, 0.5, 1);
    drawAt(cr, sub, left + 5, by, 0.5, 1);
    drawAt(cr, plus, left + base.width - 5, by, 0.5, 1);
    drawAt(cr, plate, left + base.width / 2.0, by, 0.5, 1);
  }
  // The dialog as the message box builds it.
  const RgbaImage dialog = picture(out, "images/common/dialog_bg.png");
  const RgbaImage inner = picture(out, "images/common/bg_03.png");
  const RgbaImage button = picture(out, "images/common/btn_often_gre_normal.png");
  const RgbaImage close = picture(out, "images/common/close_btn_normal.png");
  if (dialog.width > 0 && inner.width > 0) {
    // The 600-wide dialog is centred: (1136 - 600) / 2 = 268. The inner panel is inset by 40 on
    // both sides, hence 520, and the dialog's lower edge at 40 + 400 = 440 is what the buttons are
    // measured from.
    drawNineSlice(cr, dialog, 268, 40, 600, 400);
    drawNineSlice(cr, inner, 268 + 40, 40 + 80, 520, 200);
    drawAt(cr, button, 568 - 80, 440 - 82.5, 0.5, 0.5);
    drawAt(cr, button, 568 + 80, 440 - 82.5, 0.5, 0.5);
    drawAt(cr, close, 868, 40, 1, 0);
  }
  const RgbaImage info = picture(out, "images/common/game_player_info_bg.png");
  // Passing the picture's own height leaves the rows unstretched; only the width changes.
  if (info.width > 0) drawNineSlice(cr, info, 20, 640 - info.height - 90, 300, info.height);
  const RgbaImage card = picture(out, "images/common/bg_13.png");
  if (card.width > 0) drawNineSlice(cr, card, 900, 40, 170, 145);
  return {"assembled: cannons 1, 5, 10; dialog 600x400; panels stretched", canvas.toImage()};
}

// First frame of a fish kind.
RgbaImage fishFrame(const std::string& out, int kind) {
  const std::string base = out + "/animation/fish_" + std::to_string(kind);
  // Asking for the first frame alone saves cropping the rest of the swim cycle.
  std::vector<Tile> t = sheetFrames(base + ".plist", base + ".png", true);
  return t.empty() ? RgbaImage() : std::move(t.front().image);
}

// The lobby as it is laid out: room cards with fish 1017 onwards, the bars and their icons.
// Game coordinates have y up; here y grows down, so y values are mirrored by hand.
Tile lobby(const std::string& out) {
  const double W = 1136, H = 640;
  ArtCanvas canvas(static_cast<int>(W), static_cast<int>(H));
  cairo_t* cr = canvas.cr();
  drawAt(cr, picture(out, "images/ditu001.jpg"), W / 2, H / 2, 0.5, 0.5);
  const RgbaImage cardBack = picture(out, "images/common/bg_08.png");
  const RgbaImage frame = picture(out, "images/common/bg_13.png");
  const RgbaImage glow = picture(out, "images/common/bg_12_guang.png");
  for (int i = 0; i < 4 && cardBack.width > 0 && frame.width > 0; ++i) {
    // Four columns of 240 make a row of 960, centred on the screen: the card centres fall at x
    // 208, 448, 688 and 928.
    const double cx = (W - 960) / 2 + 120 + 240 * i, cy = H / 2;
    const double left = cx - cardBack.width / 2.0, top = cy - cardBack.height / 2.0;
    drawAt(cr, cardBack, cx, cy, 0.5, 0.5);
    // Half of 170 is 85, so the frame is centred on the card across, 20 below its top. The same
    // halves, 85 and 72.5, give the frame's centre for the glow and the fish.
    const double fx = left + cardBack.width / 2.0 - 85, fy = top + 20;
    drawNineSlice(cr, frame, fx, fy, 170, 145);
    drawAt(cr, glow, fx + 85, fy + 72.5, 0.5, 0.5);
    const RgbaImage fish = fishFrame(out, 1017 + i);
    if (fish.width == 0) continue;
    // The fish is shown after a quarter turn, so its height has to fit the frame's width and its
    // width the frame's height, with 0.8 leaving a rim. A frame of 100 x 200 gives min(136 / 200,
    // 116 / 100) = 0.68.
    const double scale = std::min(170 * 0.8 / fish.height, 145 * 0.8 / fish.width);
    const PictureSurface pic(fish);
    cairo_save(cr);
    cairo_translate(cr, fx + 85, fy + 72.5);
    cairo_rotate(cr, kTau / 4);  // the engine turns clockwise, as cairo does on a y-down canvas
    cairo_scale(cr, scale, scale);
    // Offsets by half the size so that the turn and the scale work about the fish's centre. A
    // nose-up frame ends up pointing right.
    cairo_set_source_surface(cr, pic.get(), -fish.width / 2.0, -fish.height / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  const RgbaImage bottom = picture(out, "images/common/bottombg.png");
  if (bottom.width > 0) {
    const double bx = (W - 907) / 2, by = H - 89;
    drawNineSlice(cr, bottom, bx, by, 907, 89);
    const RgbaImage avatar = picture(out, "images/common/default_m0.png");
    // The centre is worked out so that the left edge sits 20 inside the bar and the lower edge on
    // the screen's bottom. The wrap shares that centre, so it lies evenly over the avatar.
    drawAt(cr, avatar, bx + avatar.width / 2.0 + 20, H - avatar.height / 2.0, 0.5, 0.5);
    drawAt(cr, picture(out, "images/common/icon_wrap.png"), bx + avatar.width / 2.0 + 20, H - avatar.height / 2.0, 0.5,
           0.5);
    drawAt(cr, picture(out, "images/common/diamond.png"), bx + avatar.width + 30, H - 45, 0, 1, 0.4);
    drawAt(cr, picture(out, "images/common/ico_common_sycee.png"), bx + avatar.width + 30, H - 10, 0, 1, 0.5);
    const char* buttons[3] = {"images/icon/ico_store_normal.png", "images/icon/ico_activity_normal.png",
                              "images/icon/ico_hall_rank.png"};
    const RgbaImage store = picture(out, buttons[0]);
    const double t = store.width;
    // The store icon's width spaces all three buttons, and the last gets another 40 when drawn.
    // With t = 80 the centres are at 827, 707 and 587 within the bar, 120 apart.
    const double xs[3] = {907 - t, 907 - 2 * t - 40, 907 - 3 * t - 40};
    for (int i = 0; i < 3; ++i)
      drawAt(cr, picture(out, buttons[i]), bx + xs[i] - (i == 2 ? 40 : 0), by + 44.5, 0.5, 0.5);
  }
  const RgbaImage more = picture(out, "images/icon/more.png");
  drawAt(cr, more, 30, 10, 0, 0);
  drawAt(cr, picture(out, "images/icon/exchange2.png"), more.width + 60, 10, 0, 0, 0.85);
  drawAt(cr, picture(out, "images/icon/audio_on.png"), W - 30, 10, 1, 0);
  drawAt(cr, picture(out, "images/icon/help.png"), W - more.width - 60, 10, 1, 0);
  return {"lobby: room cards with fish 1017-1020, bars and icons", canvas.toImage()};
}

// Reads and crops the whole sheet on each call, then picks the frame by its exact name. An unknown
// name gives an empty picture, which drawTurned skips.
RgbaImage sheetFrame(const std::string& out, const std::string& sheet, const std::string& frame) {
  const std::string base = out + "/animation/" + sheet;
  for (Tile& t : sheetFrames(base + ".plist", base + ".png", false)) {
    if (t.label == frame) return std::move(t.image);
  }
  return RgbaImage();
}

// Centres the picture on (x, y) and turns it clockwise by degrees about that centre. The order
// matters: translate, rotate and scale come before the half-size offset.
void drawTurned(cairo_t* cr, const RgbaImage& img, double x, double y, double degrees, double scale = 1) {
  if (img.width == 0) return;
  const PictureSurface pic(img);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, degrees * kTau / 360);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, pic.get(), -img.width / 2.0, -img.height / 2.0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A moment of play: fish of many kinds over the water, a shot, a net, coins and the controls.
Tile fishing(const std::string& out) {
  const double W = 1136, H = 640;
  ArtCanvas canvas(static_cast<int>(W), static_cast<int>(H));
  cairo_t* cr = canvas.cr();
  drawAt(cr, picture(out, "images/ditu002.jpg"), W / 2, H / 2, 0.5, 0.5);
  // Later entries are painted over earlier ones. The turn is in degrees from the picture as drawn,
  // so for a nose-up fish 90 is to the right and 270 to the left.
  const struct {
    int kind;
    double x, y, turn;
  } fish[] = {{1000, 150, 420, 80},  {1001, 190, 450, 75},  {1002, 240, 300, 100},  {1004, 420, 150, 250},
              {1006, 520, 470, 60},  {1008, 700, 180, 290}, {1011, 880, 420, 120},  {1014, 330, 520, 95},
              {1015, 640, 330, 275}, {1018, 950, 200, 240}, {1021, 1040, 470, 300}, {1022, 90, 200, 20},
              {1003, 780, 520, 200}, {1009, 470, 260, 70}};
  for (const auto& f : fish) drawTurned(cr, fishFrame(out, f.kind), f.x, f.y, f.turn);
  // Lies at the same point as fish 1015 and is drawn after it, so the net covers a fish.
  drawTurned(cr, sheetFrame(out, "bullet_net", "net_elementary_01.png"), 640, 330, 0);
  drawTurned(cr, sheetFrame(out, "bullet_net", "bullet_04.png"), 600, 480, -20);
  for (int i = 0; i < 5; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "gold_coin_%02d.png", i + 1);
    // The coins stand 34 apart and alternate between y 260 and 280, showing frames 01 to 05 of the
    // spin side by side.
    drawTurned(cr, sheetFrame(out, "efc_gold_silver", name), 700 + i * 34, 260 + (i % 2) * 20, 0);
  }
  const RgbaImage base = picture(out, "images/cannon/cannon_dizuo_01.png");
  const double left = W / 2 - base.width / 2.0;
  drawAt(cr, base, W / 2, H, 0.5, 1);
  const RgbaImage barrel = picture(out, "images/cannon/connon_04_01.png");
  // drawTurned turns about the centre, but the barrel must pivot on its foot at (W / 2, H - 45),
  // so the centre is moved half a height along the barrel. For a height of 200 that is about 34
  // left and 94 up. The 0.35 radians here and the -20 degrees are the same angle and must change
  // together.
  drawTurned(cr, barrel, W / 2 + std::sin(-0.35) * barrel.height / 2, H - 45 - std::cos(0.35) * barrel.height / 2, -20);
  drawAt(cr, picture(out, "images/cannon/cannon_sub_normal_01.png"), left + 5, H, 0.5, 1);
  drawAt(cr, picture(out, "images/cannon/cannon_plus_normal_01.png"), left + base.width - 5, H, 0.5, 1);
  drawAt(cr, picture(out, "images/cannon/cannon_level_bg.png"), W / 2, H, 0.5, 1);
  const RgbaImage info = picture(out, "images/common/game_player_info_bg.png");
  if (info.width > 0) {
    // The panel widget stands at x 190 and centres its 300-wide backdrop on itself.
    const double bx = 190 - 150;
    drawNineSlice(cr, info, bx, H - info.height, 300, info.height);
    const RgbaImage avatar = picture(out, "images/common/default_m0.png");
    // The scale brings the avatar to a width of 50, whatever the size of its file.
    drawAt(cr, avatar, bx + avatar.width / 2.0 + 18, H - info.height / 2.0 + 5, 0.5, 0.5, 50.0 / avatar.width);
    drawAt(cr, picture(out, "images/common/diamond.png"), bx + avatar.width + 30, H - 35, 0, 1, 0.3);
    drawAt(cr, picture(out, "images/common/ico_common_sycee.png"), bx + avatar.width + 30, H - 5, 0, 1, 0.4);
  }
  drawAt(cr, picture(out, "images/icon/bomb.png"), W - 150, H - 230, 0, 1);
  drawAt(cr, picture(out, "images/icon/btn_call.png"), W - 150, H - 120, 0, 1);
  drawAt(cr, picture(out, "images/icon/btn_dingping.png"), W - 150, H - 10, 0, 1);
  drawAt(cr, picture(out, "images/icon/ico_store_normal.png"), 20, 80, 0, 0.5);
  drawAt(cr, picture(out, "images/icon/ico_activity_normal.png"), 20, 160, 0, 0.5);
  drawAt(cr, picture(out, "images/icon/ico_hall_rank.png"), 20, 240, 0, 0.5);
  // The top row runs from right to left, anchored by the top right corner: 64 for an icon and 40
  // for the gap put the right edges at W - 40, W - 144, W - 248 and W - 352.
  drawAt(cr, picture(out, "images/icon/home.png"), W - 40, 10, 1, 0);
  drawAt(cr, picture(out, "images/icon/audio_on.png"), W - 64 - 80, 10, 1, 0);
  drawAt(cr, picture(out, "images/icon/help.png"), W - 2 * 64 - 120, 10, 1, 0);
  drawAt(cr, picture(out, "images/icon/ad.png"), W - 3 * 64 - 160, 10, 1, 0);
  return {"fishing: fish, net, coins, cannon level 4, panel and controls", canvas.toImage()};
}

// Full scale 1.0 is 0 dB and 0.5 about -6 dB. Silence has no logarithm, so it is shown as -120.
double decibels(double level) { return level > 0 ? 20 * std::log10(level) : -120; }

// Every sound as its waveform (both channels mixed), its length and its levels: rendered
// again from its parameter file, so that the sheet needs no MP3 decoder.
std::vector<Tile> soundTiles(const assetgen::Context& ctx) {
  std::vector<Tile> out;
  for (const std::filesystem::path& file : assetgen::parameterFiles(std::filesystem::path(ctx.sources) / "sound")) {
    rapidjson::Document doc;
    std::string error;
    assetgen::RenderedSound sound;
    // The second call runs only if the file loaded, so error holds the message of the step that
    // failed. A bad sound is reported and skipped, and the others still get their tiles.
    if (!assetgen::loadJsonFile(file.string(), doc, error) ||
        !assetgen::SoundScore::render(assetgen::JsonParams(doc), file.stem().string(), sound, error)) {
      std::fprintf(stderr, "review: %s\n", error.c_str());
      continue;
    }
    const size_t channels = static_cast<size_t>(std::max(1, sound.channels));
    const size_t frames = sound.samples.size() / channels;
    // A sound without frames would have no average to divide by.
    if (frames == 0) continue;
    double peak = 0, power = 0;
    // The levels are taken over the samples of all channels before mixing, while the waveform
    // shows the channels' average. With 0.5 on the left and -0.5 on the right the peak reads -6.0
    // dBFS although the curve is flat.
    for (const float v : sound.samples) {
      peak = std::max(peak, static_cast<double>(std::fabs(v)));
      power += static_cast<double>(v) * v;
    }
    const double rms = std::sqrt(power / static_cast<double>(sound.samples.size()));
    const int w = 600, h = 120;
    ArtCanvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.03, 0.07, 0.13);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0.35, 0.55, 0.8, 0.35);
    // The band reaches the RMS level on both sides of the middle line: an RMS of 0.25 fills y 45
    // to 75 of the 120.
    cairo_rectangle(cr, 0, h / 2.0 - rms * h / 2, w, rms * h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.55, 0.85, 1);
    cairo_set_line_width(cr, 1);
    for (int x = 0; x < w; ++x) {
      // Shares the frames out among 600 columns, multiplying before dividing to keep the
      // remainder. 48000 frames give 80 per column; with 300 frames some shares would be empty, so
      // to is at least from + 1 and neighbouring columns repeat a frame.
      const size_t from = frames * x / w, to = std::max(from + 1, frames * (x + 1) / w);
      // Starting from 0 ties every column to the middle line, even where the wave stays on one
      // side of it.
      double low = 0, high = 0;
      for (size_t f = from; f < to && f < frames; ++f) {
        double mixed = 0;
        for (size_t c = 0; c < channels; ++c) mixed += sound.samples[f * channels + c];
        mixed /= static_cast<double>(channels);
        low = std::min(low, mixed);
        high = std::max(high, mixed);
      }
      // The half pixel puts a line of width 1 exactly on one pixel column. The extra 0.5 at the
      // lower end keeps a short mark where the sound is silent.
      cairo_move_to(cr, x + 0.5, h / 2.0 - high * h / 2);
      cairo_line_to(cr, x + 0.5, h / 2.0 - low * h / 2 + 0.5);
    }
    cairo_stroke(cr);
    char detail[128];
    std::snprintf(detail, sizeof detail, "%.2f s, peak %.1f dBFS, RMS %.1f dBFS (before encoding)", sound.seconds,
                  decibels(peak), decibels(rms));
    out.push_back({sound.file, canvas.toImage(), detail});
  }
  return out;
}

// Rows of cells per section, a label under every cell, on one PNG.
bool writeSheet(const std::vector<Section>& sections, const std::string& path) {
  // Layout: rows of cells per section, a label under every cell.
  const int width = 2000, margin = 24, labelH = 34, titleH = 44;
  // The canvas needs its full height before anything is drawn, so this pass adds up the rows. Its
  // formulas must match those of the drawing pass below, or the last sections would be cut off or
  // leave a gap.
  int height = margin;
  for (const Section& s : sections) {
    // Cells of 200 give 1976 / 224 = 8 per row. The floor of 1 covers a cell wider than the page
    // and keeps the divisions below valid.
    const int perRow = std::max(1, (width - margin) / (s.cell + margin));
    // Rounds up: 25 tiles at 8 per row need 4 rows. A section without tiles takes no rows, only
    // its title.
    const int rows = (static_cast<int>(s.tiles.size()) + perRow - 1) / perRow;
    // A cell of 1136 becomes 640 high if wide, and one of 600 becomes 120 high if a strip, which
    // is the size soundTiles draws at.
    const int cellH = s.wide ? s.cell * 640 / 1136 : s.strip ? s.cell / 5 : s.cell;
    height += titleH + rows * (cellH + labelH + margin);
  }
  ArtCanvas canvas(width, height);
  if (!canvas.ok()) return false;
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgb(cr, 0.05, 0.1, 0.18);
  cairo_paint(cr);
  const TextFace face(latinFontPath());
  int y = margin;
  for (const Section& s : sections) {
    useFace(cr, face, 26);
    cairo_set_source_rgb(cr, 1, 0.85, 0.4);
    cairo_move_to(cr, margin, y + 30);
    cairo_show_text(cr, s.title.c_str());
    y += titleH;
    const int perRow = std::max(1, (width - margin) / (s.cell + margin));
    const int cellH = s.wide ? s.cell * 640 / 1136 : s.strip ? s.cell / 5 : s.cell;
    for (size_t i = 0; i < s.tiles.size(); ++i) {
      const Tile& t = s.tiles[i];
      const int cx = margin + static_cast<int>(i % perRow) * (s.cell + margin);
      const int cy = y + static_cast<int>(i / perRow) * (cellH + labelH + margin);
      drawChecker(cr, cx, cy, s.cell, cellH);
      // The limit of 1 means pictures are shrunk but not enlarged. A picture of 600 x 300 in a
      // cell of 150 gets min(0.25, 0.5) = 0.25, and the room left over is split evenly around it.
      const double scale = std::min(
          1.0, std::min(static_cast<double>(s.cell) / t.image.width, static_cast<double>(cellH) / t.image.height));
      const PictureSurface pic(t.image);
      cairo_save(cr);
      cairo_translate(cr, cx + (s.cell - t.image.width * scale) / 2, cy + (cellH - t.image.height * scale) / 2);
      cairo_scale(cr, scale, scale);
      cairo_set_source_surface(cr, pic.get(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      // Name on one line, size on the next, both clipped to the cell.
      cairo_save(cr);
      // Text may run into the gap beside the cell, but stops 4 pixels before the next one.
      cairo_rectangle(cr, cx, cy + cellH, s.cell + margin - 4, labelH);
      cairo_clip(cr);
      useFace(cr, face, 12);
      cairo_set_source_rgb(cr, 0.9, 0.95, 1);
      cairo_move_to(cr, cx, cy + cellH + 14);
      cairo_show_text(cr, t.label.c_str());
      cairo_set_source_rgb(cr, 0.6, 0.75, 0.9);
      const std::string size =
          t.detail.empty() ? std::to_string(t.image.width) + " x " + std::to_string(t.image.height) : t.detail;
      cairo_move_to(cr, cx, cy + cellH + 28);
      cairo_show_text(cr, size.c_str());
      cairo_restore(cr);
    }
    const int rows = (static_cast<int>(s.tiles.size()) + perRow - 1) / perRow;
    // Moves down by the same amount that the measuring pass counted for this section.
    y += rows * (cellH + labelH + margin);
  }
  return writePng(path, canvas.toImage());
}

// Sections appear on the sheet in the order they are pushed here. Problems with single pictures do
// not change the result, which comes from writeSheet alone.
bool generateReview(const assetgen::Context& ctx) {
  std::vector<Section> sections;
  Section fish{"Fish kinds (first swim frame)", 200, {}};
  for (int k = 1000; k <= 1024; ++k) {
    const std::string name = ctx.out + "/animation/fish_" + std::to_string(k);
    for (Tile& t : sheetFrames(name + ".plist", name + ".png", true)) {
      // Replaces the name of the first frame by the kind number, which is what the fish is looked
      // up by.
      t.label = std::to_string(k);
      fish.tiles.push_back(std::move(t));
    }
  }
  sections.push_back(std::move(fish));
  Section pictures{"Pictures", 150, {}};
  Section scenes{"Scenes", 360, {}};
  const std::string images = ctx.out + "/images/";
  // The outer loop runs over the extensions, so PNG files come before JPEG files in both sections.
  for (const std::string& ext : {std::string(".png"), std::string(".jpg")}) {
    for (const std::string& path : filesUnder(images, ext, true)) {
      RgbaImage img;
      if (!readImage(path, img)) continue;
      // img is moved into the tile first, so the width test that follows has to ask the tile.
      // Pictures over 400 wide go to the larger cells of the scenes.
      Tile t{std::filesystem::path(path).filename().string(), std::move(img)};
      (t.image.width > 400 ? scenes : pictures).tiles.push_back(std::move(t));
    }
  }
  sections.push_back(std::move(pictures));
  sections.push_back(std::move(scenes));
  Section frames{"Sheet frames", 110, {}};
  for (const char* sheet : {"connon", "bullet_net", "efc_gold_silver"}) {
    const std::string base = ctx.out + "/animation/" + sheet;
    for (Tile& t : sheetFrames(base + ".plist", base + ".png", false)) frames.tiles.push_back(std::move(t));
  }
  sections.push_back(std::move(frames));
  // The cell is as wide as the mock screens, so they are shown at full size, one per row.
  Section mock{"Assembled as the screens do", 1136, {}};
  mock.wide = true;
  mock.tiles.push_back(fishing(ctx.out));
  mock.tiles.push_back(lobby(ctx.out));
  mock.tiles.push_back(assembled(ctx.out));
  sections.push_back(std::move(mock));
  Section fonts{"Font pages", 512, {}};
  for (const std::string& path : filesUnder(ctx.out + "/fonts", ".png", false)) {
    RgbaImage img;
    if (readImage(path, img)) fonts.tiles.push_back({std::filesystem::path(path).filename().string(), std::move(img)});
  }
  // Fonts and sounds are left out together with their title when there is nothing to show.
  if (!fonts.tiles.empty()) sections.push_back(std::move(fonts));
  Section sounds{"Sounds (waveform; the band is the RMS level)", 600, soundTiles(ctx)};
  sounds.strip = true;
  if (!sounds.tiles.empty()) sections.push_back(std::move(sounds));

  return writeSheet(sections, ctx.out + "/review/contact_sheet.png");
}

// The screens' review sheet: the screenshots scripts/review-screens.sh took, one section per
// language and window size. Without them there is nothing to do.
bool generateScreens(const assetgen::Context& ctx) {
  const std::vector<std::string> shots = filesUnder(ctx.out + "/review/screens", ".png", false);
  // No screenshots counts as success, so the review stage can run before any have been taken.
  if (shots.empty()) return true;
  std::vector<Section> sections;
  for (const std::string& path : shots) {
    // "en-1136x640-02-lobby.png": language, window size, then the shot.
    const std::string name = std::filesystem::path(path).stem().string();
    // Without a first dash, first + 1 wraps to 0 and the second search finds nothing either; names
    // with fewer than two dashes are skipped.
    const std::size_t first = name.find('-'), second = name.find('-', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    // For the name above this gives "English, 1136x640", and the rest, "02-lobby", becomes the
    // label. Prefixes other than "zh" count as English.
    const std::string title =
        (name.substr(0, first) == "zh" ? "Chinese, " : "English, ") + name.substr(first + 1, second - first - 1);
    // A new section starts when the title changes. This works because the paths are sorted, which
    // keeps shots with the same prefix together.
    if (sections.empty() || sections.back().title != title) {
      sections.push_back(Section{title, 440, {}});
      sections.back().wide = true;
    }
    RgbaImage img;
    if (readImage(path, img)) sections.back().tiles.push_back({name.substr(second + 1), std::move(img)});
  }
  return writeSheet(sections, ctx.out + "/review/screens_sheet.png");
}

// These objects are built at program start and hand over the function pointers. Both functions are
// local to the file, so this is the only way to reach them from elsewhere.
const assetgen::Registration reg(assetgen::Stage::Review, "review", generateReview);
const assetgen::Registration screensReg(assetgen::Stage::Review, "screens", generateScreens);

}  // namespace

}  // namespace art
