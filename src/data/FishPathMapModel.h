#pragma once
// The swim paths: ordinary paths from "configs/fishpath.txt" (one drawn per new fish) and
// the formations under "configs/square/" (named sets of paths for the formation wave).
// Read and measured once, on first use.
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/FishPathModel.h"

class FishPathMapModel {
 public:
  static constexpr const char* kPathFile = "configs/fishpath.txt";

  static FishPathMapModel* getInstance();

  // A random ordinary path, or a straight fallback (0,0)->(1000,1000) when none loaded.
  FishPathModel getNextFishPathModel() const;
  // The paths of a random formation; empty when none loaded.
  std::vector<FishPathModel> getNextFishPathModelList() const;

  const std::map<int, FishPathModel>& fish_path_model_map() const;
  const std::map<std::string, std::vector<FishPathModel>>& fish_collect_path_model_map() const;

  // The whole file through reef's file access (search paths apply), parsed with the
  // default options; a missing file gives status_file_not_found.
  static pugi::xml_parse_result loadXmlByFileName(pugi::xml_document& document, const std::string& name);

  // The formation files in the order they are read.
  static const std::vector<std::string>& formationFileNames();

  // Tests: reads everything again through the current file setup.
  static void reloadForTest();

 private:
  FishPathMapModel() = default;
  void init();
  void loadFishPathMap();
  void loadFishCollectPathMap();

  std::map<int, FishPathModel> fish_path_model_map_;
  std::map<std::string, std::vector<FishPathModel>> fish_collect_path_model_map_;
};
