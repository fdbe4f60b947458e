#pragma once
// The drawing routine of every picture family, looked up by the "draw" name of a table entry.
// Each paints into a w x h canvas (origin top left); t is the phase of an animated entry.
#include <cairo.h>

#include <map>
#include <string>

#include "art/ParamSet.h"

namespace art {

using Painter = void (*)(cairo_t* cr, const ParamSet& p, double w, double h, double t);

const std::map<std::string, Painter>& painters();

// Families, each in its own source file.
void registerUiPainters(std::map<std::string, Painter>& map);
void registerIconPainters(std::map<std::string, Painter>& map);
void registerCannonPainters(std::map<std::string, Painter>& map);
void registerTreasurePainters(std::map<std::string, Painter>& map);
void registerScenePainters(std::map<std::string, Painter>& map);
void registerTitlePainters(std::map<std::string, Painter>& map);
void registerEffectPainters(std::map<std::string, Painter>& map);

}  // namespace art
