#pragma once
// One fish kind's swim cycle as the sheet animation/fish_NNNN (.png and .plist).
#include <string>
#include <vector>

#include "art/ParamSet.h"
#include "art/RgbaImage.h"

namespace art {

constexpr int kMinFishFrames = 8;
constexpr int kMaxFishFrames = 16;

// Renders every frame of the kind at one shared size, centred on the fish's axis.
// False with a line on stderr for a bad kind (number, length, plan, frame count).
bool renderFishFrames(const ParamSet& kind, std::vector<RgbaImage>& frames);

bool writeFishSheet(const ParamSet& kind, const std::string& animationDir);

}  // namespace art
