/*
 * Builds the routine table once, on first use, by letting every family add its entries, then hands
 * out that same map.
 */
#include "art/Painters.h"

namespace art {

const std::map<std::string, Painter>& painters() {
  static const std::map<std::string, Painter> map = [] {
    std::map<std::string, Painter> m;
    registerUiPainters(m);
    registerIconPainters(m);
    registerCannonPainters(m);
    registerTreasurePainters(m);
    registerScenePainters(m);
    registerTitlePainters(m);
    registerEffectPainters(m);
    return m;
  }();
  return map;
}

}  // namespace art
