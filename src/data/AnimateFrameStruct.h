#pragma once
// How one fish picture number animates: its frame count and one full cycle's length.

struct AnimateFrameStruct {
  int frameCount = 0;
  float duration = 0.0f;  // seconds for one pass through all frames
};
