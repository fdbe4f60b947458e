#pragma once
// Frame counts and cycle durations of the fish pictures 1000-1020. The counts come from the
// sprite sheets "animation/fish_<n>.plist"; the durations are fixed per picture.
#include <map>

#include "data/AnimateFrameStruct.h"

class AnimationFrameModel {
 public:
  static constexpr int kFirstPicture = 1000;
  static constexpr int kPictureCount = 21;

  static AnimationFrameModel* getInstance();
  const std::map<int, AnimateFrameStruct>& getConfigData() const;
  // A copy of the entry; an unknown number gets a zero entry added.
  AnimateFrameStruct operator[](int pictureNumber);

  // The fixed cycle length of a picture number; 0 outside 1000-1020.
  static float cycleDuration(int pictureNumber);

  // Tests: reads the sheets again through the current file setup.
  static void reloadForTest();

 private:
  AnimationFrameModel() = default;
  void init();
  std::map<int, AnimateFrameStruct> config;
};
