#pragma once
// Encodes float PCM to MP3 with LAME: constant bit rate, no ID3 tag, and the encoder's
// info frame first, so decoders that honour it trim the codec's delay and padding and a
// looping track joins without a gap.
#include <string>
#include <vector>

namespace assetgen {

class Mp3Encoder {
 public:
  // interleaved: frames * channels samples in -1..1. False with error on any LAME failure.
  static bool encode(const std::vector<float>& interleaved, int channels, int sampleRate, int kbps,
                     std::vector<unsigned char>& mp3, std::string& error);
};

}  // namespace assetgen
