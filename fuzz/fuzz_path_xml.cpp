// The swim path file, a formation file and the id-to-text XML, all from the same bytes,
// read the way the game reads them: through the files under the asset root.
#include <cmath>

#include "FuzzSupport.h"
#include "data/FishPathMapModel.h"
#include "data/XmlJsonConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::quietLogs();
    fuzz::scratchRoot();
    return true;
  }();
  (void)ready;
  fuzz::writeScratch(FishPathMapModel::kPathFile, data, size);
  // The first formation only: the rest are missing, which ends the formation list early.
  fuzz::writeScratch("configs/square/" + FishPathMapModel::formationFileNames().front(), data, size);
  fuzz::writeScratch("configs/square/triangle2.xml", data, size);
  FishPathMapModel::reloadForTest();
  FishPathMapModel* const paths = FishPathMapModel::getInstance();
  const FishPathModel path = paths->getNextFishPathModel();
  for (const auto& point : path.points) {
    if (!(point.second.progress >= 0.0 && point.second.progress <= 1.0) && path.length > 0.0 &&
        std::isfinite(path.length))
      std::abort();
  }
  (void)paths->getNextFishPathModelList();

  fuzz::writeScratch("texts.xml", data, size);
  XmlJsonConfig texts;
  texts.init("texts.xml");
  (void)texts.getText(1);
  return 0;
}
