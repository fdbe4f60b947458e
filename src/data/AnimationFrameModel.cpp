/*
 * Builds the table of frame counts and cycle lengths on the first getInstance() call, reading one
 * sprite sheet per picture number. Later calls return the same object without touching the files.
 */
#include "data/AnimationFrameModel.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/platform/Files.h"

AnimationFrameModel* AnimationFrameModel::getInstance() {
  static AnimationFrameModel* instance = [] {
    static AnimationFrameModel model;
    model.init();
    return &model;
  }();
  return instance;
}

float AnimationFrameModel::cycleDuration(int p) {
  struct Span {
    int first, last;
    float duration;
  };
  // Both ends of a span are included, so 1010 still gets 1.33 and 1011 gets 1.3.
  static const Span kSpans[] = {
      {1000, 1010, 1.33f}, {1011, 1011, 1.3f},  {1012, 1012, 1.9f},  {1013, 1013, 1.0f},
      {1014, 1014, 1.33f}, {1015, 1015, 0.73f}, {1016, 1016, 0.76f}, {1017, 1017, 1.7f},
      {1018, 1018, 1.03f}, {1019, 1019, 1.83f}, {1020, 1020, 2.0f},
  };
  for (const Span& span : kSpans) {
    if (p >= span.first && p <= span.last) return span.duration;
  }
  return 0.0f;
}

void AnimationFrameModel::init() {
  for (int i = 0; i < kPictureCount; ++i) {
    const int p = kFirstPicture + i;
    char name[64];
    std::snprintf(name, sizeof name, "animation/fish_%4d.plist", p);
    reef::ValueDict sheet;
    // Stays 0 when the sheet cannot be read or has no "frames" dictionary. The picture still gets
    // its entry and duration, so code that divides by the count must check it.
    int frames = 0;
    if (reef::Files::get().readDictionary(name, sheet)) {
      const auto it = sheet.find("frames");
      if (it != sheet.end() && it->second.type() == reef::Value::Type::Dict) {
        frames = static_cast<int>(it->second.asDict().size());
      }
    }
    if (frames == 0) reef::logWarn("animation", "%s: no frames", name);
    config[p] = AnimateFrameStruct{frames, cycleDuration(p)};
  }
}

const std::map<int, AnimateFrameStruct>& AnimationFrameModel::getConfigData() const { return config; }

AnimateFrameStruct AnimationFrameModel::operator[](int pictureNumber) { return config[pictureNumber]; }

void AnimationFrameModel::reloadForTest() {
  AnimationFrameModel* model = getInstance();
  // Also drops the zero entries that operator[] added for unknown numbers.
  model->config.clear();
  model->init();
}
