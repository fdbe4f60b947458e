/*
 * Draws two panels side by side on an in-memory cairo image, encodes it as PNG into a string and
 * passes that to the output file writer. Each panel first works out its own scale from the data,
 * then maps values to pixels through two small lambdas, px and py. The helpers share the cairo
 * context's state: colour, line width and font stay as the last call left them, so each drawing
 * step sets what it needs first. The font face is chosen once, before the first text is drawn.
 */
#include "BalancePlot.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/OutputFile.h"

namespace {
constexpr int kWidth = 1400;
constexpr int kHeight = 560;
// Returns outside this range are pinned to the panel's edge by returnPanel's py, except per-level
// game marks, which are left out.
constexpr double kLow = 0.84;  // return axis
constexpr double kHigh = 1.04;

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

struct Box {
  double x, y, w, h;
};

const double kRoomColours[][3] = {{0.12, 0.47, 0.71}, {1.0, 0.5, 0.05},  {0.17, 0.63, 0.17},
                                  {0.84, 0.15, 0.16}, {0.58, 0.4, 0.74}, {0.55, 0.34, 0.29}};

// The index wraps at the six colours, so a seventh room gets the first room's colour again. It
// must not be negative.
void colour(cairo_t* c, int index, double alpha = 1.0) {
  const double* rgb = kRoomColours[index % 6];
  cairo_set_source_rgba(c, rgb[0], rgb[1], rgb[2], alpha);
}

// Here y is the baseline, not the top, and the text takes whatever colour is current.
void text(cairo_t* c, double x, double y, const std::string& s, double size = 13.0) {
  cairo_set_font_size(c, size);
  cairo_move_to(c, x, y);
  cairo_show_text(c, s.c_str());
}

void frame(cairo_t* c, const Box& b, const std::string& title) {
  cairo_set_source_rgb(c, 0.2, 0.2, 0.2);
  cairo_set_line_width(c, 1.0);
  cairo_rectangle(c, b.x, b.y, b.w, b.h);
  cairo_stroke(c);
  // Shrink a long title to the panel's width rather than run off the picture.
  double size = 15.0;
  cairo_text_extents_t extents;
  // The size must be set before measuring, as the extents depend on it. A title 900 wide in a 450
  // panel goes from 15 to 7.5.
  cairo_set_font_size(c, size);
  cairo_text_extents(c, title.c_str(), &extents);
  if (extents.x_advance > b.w) size *= b.w / extents.x_advance;
  text(c, b.x, b.y - 12, title, size);
}

void returnPanel(cairo_t* c, const Box& b, const std::vector<BalanceRow>& rows, const std::vector<BalanceRow>& pooled) {
  int maxLevel = 1;
  std::map<int, int> roomIndex;
  for (const BalanceRow& row : rows) {
    maxLevel = std::max(maxLevel, row.level);
    roomIndex.emplace(row.room, 0);
  }
  int next = 0;
  // The map is sorted, so indices follow the room numbers, whatever order the rows came in. The
  // index sets both a room's colour and its place inside a slot.
  for (auto& entry : roomIndex) entry.second = next++;
  const int slots = maxLevel + (pooled.empty() ? 0 : 1);
  const double slot = b.w / slots;
  // Level 0 (pooled) takes the last slot. Rooms sit side by side inside a slot.
  const auto px = [&](int level, int room) {
    const int at = level == 0 ? slots - 1 : level - 1;
    // Rooms share the middle 70 % of a slot. With three rooms and a 60-pixel slot they stand 16,
    // 30 and 44 pixels in.
    return b.x + slot * at + slot * (0.15 + 0.7 * (room + 0.5) / std::max<size_t>(1, roomIndex.size()));
  };
  // Pixel y grows downwards, hence the 1 minus: kHigh lands on the top edge and kLow on the
  // bottom.
  const auto py = [&](double v) { return b.y + b.h * (1.0 - (std::clamp(v, kLow, kHigh) - kLow) / (kHigh - kLow)); };

  cairo_set_source_rgba(c, 0.3, 0.8, 0.3, 0.15);
  // The rectangle starts at 0.98 because that is the band's upper edge on screen. In a box 440
  // high at y 50 it runs from 182 to 358.
  cairo_rectangle(c, b.x, py(0.98), b.w, py(0.90) - py(0.98));
  cairo_fill(c);
  cairo_set_source_rgb(c, 0.4, 0.4, 0.4);
  // Nine labels, 0.025 apart, which is why they need three decimals: 0.840, 0.865 and so on to
  // 1.040.
  for (int i = 0; i <= 8; ++i) {
    const double v = kLow + (kHigh - kLow) * i / 8.0;
    char label[16];
    std::snprintf(label, sizeof label, "%.3f", v);
    text(c, b.x - 44, py(v) + 4, label, 11.0);
  }
  for (int level = 1; level <= maxLevel; ++level) {
    text(c, b.x + slot * (level - 0.5) - 4, b.y + b.h + 16, std::to_string(level), 11.0);
  }
  if (!pooled.empty()) {
    cairo_set_source_rgb(c, 0.6, 0.6, 0.6);
    cairo_move_to(c, b.x + slot * (slots - 1), b.y);
    cairo_line_to(c, b.x + slot * (slots - 1), b.y + b.h);
    cairo_stroke(c);
    cairo_set_source_rgb(c, 0.4, 0.4, 0.4);
    text(c, b.x + slot * (slots - 0.5) - 8, b.y + b.h + 16, "all", 11.0);
  }
  text(c, b.x + b.w / 2 - 40, b.y + b.h + 34, "cannon level", 12.0);

  // Draws the bar, then a filled marker at the value. The stroke clears the path, so the fill
  // covers the marker alone.
  const auto interval = [&](const BalanceRow& row, double x, bool square) {
    cairo_set_line_width(c, 1.2);
    cairo_move_to(c, x, py(row.ciLow));
    cairo_line_to(c, x, py(row.ciHigh));
    cairo_stroke(c);
    if (square) {
      cairo_rectangle(c, x - 3, py(row.value) - 3, 6, 6);
    } else {
      cairo_arc(c, x, py(row.value), 3.0, 0, 6.2832);
    }
    cairo_fill(c);
  };
  for (const BalanceRow& row : rows) {
    const int room = roomIndex[row.room];
    // The marks of one room share this x: the dash is centred on it, the dot sits to its left and
    // the open square to its right, so they stay apart.
    const double x = px(row.level, room);
    colour(c, room);
    if (row.method == "analytic") {
      cairo_set_line_width(c, 2.0);
      cairo_move_to(c, x - 7, py(row.value));
      cairo_line_to(c, x + 7, py(row.value));
      cairo_stroke(c);
    } else if (row.method == "montecarlo") {
      interval(row, x - 3, false);
    } else if (row.value >= kLow && row.value <= kHigh) {
      // Hundreds of shots per level are too few for a useful bar; the pooled slot has it.
      colour(c, room, 0.6);
      cairo_set_line_width(c, 1.0);
      cairo_rectangle(c, x, py(row.value) - 2.5, 5, 5);
      cairo_stroke(c);
    }
  }
  for (const BalanceRow& row : pooled) {
    // A pooled room must also occur in rows: operator[] would add an unknown one with index 0, the
    // first room's colour and place.
    const int room = roomIndex[row.room];
    colour(c, room);
    interval(row, px(0, room) + (row.method == "game" ? 4 : -4), row.method == "game");
  }
  double lx = b.x + 10;
  for (const auto& entry : roomIndex) {
    colour(c, entry.second);
    cairo_rectangle(c, lx, b.y + 9, 10, 10);
    cairo_fill(c);
    cairo_set_source_rgb(c, 0.1, 0.1, 0.1);
    text(c, lx + 14, b.y + 18, "room " + std::to_string(entry.first), 12.0);
    lx += 72;
  }
  cairo_set_source_rgb(c, 0.1, 0.1, 0.1);
  text(c, b.x + 10, b.y + b.h - 10,
       "dash: analytic   dot + bar: Monte-Carlo, 95% interval   open square: game per level   "
       "filled square + bar: game, all levels",
       11.0);
}

void goldPanel(cairo_t* c, const Box& b, const std::vector<GoldCurve>& curves) {
  int64_t low = 0;
  int64_t high = 1;
  size_t seconds = 1;
  bool first = true;
  for (const GoldCurve& curve : curves) {
    for (int64_t g : curve.gold) {
      // The first value replaces the starting 0 and 1. Otherwise the axis would reach down to 0
      // even when the gold stays far above it.
      low = first ? g : std::min(low, g);
      high = first ? g : std::max(high, g);
      first = false;
    }
    seconds = std::max(seconds, curve.gold.size());
  }
  // A flat curve would make py divide by zero. Gold that stays at 1000 gets an axis from 1000 to
  // 1001.
  if (high <= low) high = low + 1;
  // The longest curve fills the width: 3601 values cover 3600 seconds, so minute 10 falls a sixth
  // of the way across. A single value divides by 1 instead of 0.
  const auto px = [&](double s) { return b.x + b.w * s / static_cast<double>(seconds - 1 ? seconds - 1 : 1); };
  const auto py = [&](double g) { return b.y + b.h * (1.0 - (g - low) / static_cast<double>(high - low)); };
  cairo_set_source_rgb(c, 0.4, 0.4, 0.4);
  for (int i = 0; i <= 4; ++i) {
    const double g = low + (high - low) * i / 4.0;
    char label[32];
    std::snprintf(label, sizeof label, "%.0f", g);
    text(c, b.x - 58, py(g) + 4, label, 11.0);
  }
  for (int minute = 0; minute <= 60; minute += 10) {
    const double x = px(minute * 60.0);
    // Stops at the end of the longest curve. The extra pixel keeps a last label that rounding
    // pushes just past the edge.
    if (x > b.x + b.w + 1) break;
    text(c, x - 6, b.y + b.h + 16, std::to_string(minute), 11.0);
  }
  text(c, b.x + b.w / 2 - 30, b.y + b.h + 34, "minutes", 12.0);
  // The zero line is drawn only when gold runs on both sides of it; otherwise it would lie on or
  // outside the frame.
  if (low < 0 && high > 0) {
    cairo_set_source_rgb(c, 0.6, 0.6, 0.6);
    cairo_move_to(c, b.x, py(0));
    cairo_line_to(c, b.x + b.w, py(0));
    cairo_stroke(c);
  }
  double ly = b.y + 18;
  // Later curves cover earlier ones, so a highlighted curve has to come last to stay on top.
  for (const GoldCurve& curve : curves) {
    // The path starts from gold[0], so an empty curve has to be skipped here.
    if (curve.gold.empty()) continue;
    if (curve.highlight) {
      cairo_set_source_rgb(c, 0.84, 0.15, 0.16);
      cairo_set_line_width(c, 2.0);
    } else {
      cairo_set_source_rgba(c, 0.2, 0.3, 0.6, 0.35);
      cairo_set_line_width(c, 1.0);
    }
    cairo_move_to(c, px(0), py(static_cast<double>(curve.gold[0])));
    for (size_t s = 1; s < curve.gold.size(); ++s) cairo_line_to(c, px(static_cast<double>(s)), py(curve.gold[s]));
    cairo_stroke(c);
    if (!curve.label.empty()) {
      // The label takes the curve's own colour, and only labelled curves use up a line.
      text(c, b.x + 10, ly, curve.label, 12.0);
      ly += 16;
    }
  }
}
}  // namespace

bool BalancePlot::write(const std::string& file, const std::vector<BalanceRow>& rows,
                        const std::vector<BalanceRow>& pooled, const std::vector<GoldCurve>& curves,
                        const std::string& curveTitle, std::string& error) {
  const std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  // Declared after the surface, so the context is released first.
  const std::unique_ptr<cairo_t, ContextFree> context(cairo_create(surface.get()));
  cairo_t* const c = context.get();
  // A surface that could not be created leaves its context in an error state, so this one check
  // covers both.
  if (cairo_status(c) != CAIRO_STATUS_SUCCESS) {
    error = "cannot draw the chart: " + std::string(cairo_status_to_string(cairo_status(c)));
    return false;
  }
  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_paint(c);
  cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // The margins hold the text drawn outside the frames: value labels up to 58 pixels to the left,
  // the axis title 34 below and the panel title 12 above.
  const Box left{60, 50, 780, 440};
  const Box right{920, 50, 450, 440};
  frame(c, left, "Return to the player (gold paid / gold spent) per room and cannon level");
  returnPanel(c, left, rows, pooled);
  frame(c, right, curveTitle);
  goldPanel(c, right, curves);
  cairo_surface_flush(surface.get());
  // Made in memory and written by OutputFile, whose every write is checked (cairo's own file
  // writer does not look at the close, so a full disk left a cut picture).
  std::string png;
  const cairo_status_t encoded = cairo_surface_write_to_png_stream(
      surface.get(),
      [](void* closure, const unsigned char* data, unsigned int length) {
        // Cairo hands over the PNG in pieces, in order, so each one is appended.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  if (encoded != CAIRO_STATUS_SUCCESS) {
    error = "cannot encode the chart: " + std::string(cairo_status_to_string(encoded));
    return false;
  }
  return reef::OutputFile::write(file, png, error);
}
