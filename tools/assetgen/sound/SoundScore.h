#pragma once
// Turns one sound parameter file (assets/sound/<name>.json) into samples: its voices,
// sequences and arpeggios are played on a Synth, then the echo and the final level are
// applied. Music gives "tempo", "beatsPerBar" and "bars" instead of "seconds", and its
// notes are placed in beats.
#include <string>
#include <vector>

#include "fonts/JsonParams.h"

namespace assetgen {

struct RenderedSound {
  std::string file;  // output path below the asset tree, e.g. "audio/shoot.mp3"
  int sampleRate = 44100;
  int channels = 1;
  int kbps = 128;
  double seconds = 0.0;
  std::vector<float> samples;  // interleaved
};

class SoundScore {
 public:
  // False with error naming the voice and key that is wrong.
  static bool render(const JsonParams& score, const std::string& name, RenderedSound& out, std::string& error);

  // "C4" is MIDI 60, sharps "#", flats "b"; -1 for anything else.
  static int midiNote(const std::string& name);
};

}  // namespace assetgen
