#pragma once
// The body plans of the fish sheets. Each paints one swim frame of one kind, nose up, centred
// on the origin of cr, from the kind's parameters; t is the phase of the loop in [0, 1).
#include <cairo.h>

#include "art/ParamSet.h"

namespace art {

// plan "fish": a bony fish, shark, whale, eel or dragon, built on the bending spine.
void paintFish(cairo_t* cr, const ParamSet& p, double length, double t);
// plan "ray": a flat ray with flapping wings and a whip tail.
void paintRay(cairo_t* cr, const ParamSet& p, double length, double t);
// plan "turtle": shell, head and four rowing flippers.
void paintTurtle(cairo_t* cr, const ParamSet& p, double length, double t);
// plan "squid": mantle with fins ahead, arms trailing behind.
void paintSquid(cairo_t* cr, const ParamSet& p, double length, double t);
// plan "jelly": a pulsing bell with trailing tentacles.
void paintJelly(cairo_t* cr, const ParamSet& p, double length, double t);

// Dispatches on the kind's "plan"; false for an unknown plan.
bool paintKind(cairo_t* cr, const ParamSet& p, double length, double t);

}  // namespace art
