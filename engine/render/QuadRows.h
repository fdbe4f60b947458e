#pragma once
// The painter's inner loops. On x86-64 they are built a second time with AVX2, which paints
// a bomb's frame about a fifth faster; a processor without it runs the first build.
#include "engine/render/QuadRaster.h"

namespace reef {

// Paints a job's rows, which go to the two threads in bands of eight: `parity` 0 or 1
// paints every other band, -1 all of them.
void paintQuadRows(const QuadRaster::Job& job, int parity);
#if REEF_HAVE_AVX2_ROWS
void paintQuadRowsAvx2(const QuadRaster::Job& job, int parity);
#endif

}  // namespace reef
