/*
 * Runs a whole PCM buffer through one LAME encoder and collects the MP3 in memory. Settings are
 * fixed first, then the samples go in block by block, the encoder is flushed, and the info frame
 * is copied over the start of the stream. That order matters, because the info frame describes the
 * finished stream.
 */
#include "sound/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>

namespace assetgen {

namespace {
struct LameDeleter {
  void operator()(lame_global_flags* g) const { lame_close(g); }
};
}  // namespace

bool Mp3Encoder::encode(const std::vector<float>& pcm, int channels, int sampleRate, int kbps,
                        std::vector<unsigned char>& mp3, std::string& error) {
  mp3.clear();
  if ((channels != 1 && channels != 2) || pcm.size() % channels != 0) {
    error = "MP3 input must be mono or stereo whole frames";
    return false;
  }
  std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
  if (!lame) {
    error = "LAME cannot start";
    return false;
  }
  lame_global_flags* g = lame.get();
  lame_set_in_samplerate(g, sampleRate);
  lame_set_out_samplerate(g, sampleRate);
  lame_set_num_channels(g, channels);
  lame_set_mode(g, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(g, vbr_off);
  lame_set_brate(g, kbps);
  lame_set_quality(g, 3);
  lame_set_bWriteVbrTag(g, 1);
  // Without an automatic ID3 tag the stream begins with the frame reserved by the line above,
  // which is where the info frame is copied at the end.
  lame_set_write_id3tag_automatic(g, 0);
  if (lame_init_params(g) < 0) {
    error = "LAME refuses the settings";
    return false;
  }

  const size_t frames = pcm.size() / channels;
  constexpr size_t kBlock = 8192;
  std::vector<float> left(kBlock), right(kBlock);
  // LAME's worst case is 1.25 bytes per sample plus 7200, here 10240 + 7200 = 17440 bytes.
  std::vector<unsigned char> buffer(kBlock * 5 / 4 + 7200);
  for (size_t at = 0; at < frames; at += kBlock) {
    const size_t n = std::min(kBlock, frames - at);
    for (size_t i = 0; i < n; ++i) {
      left[i] = pcm[(at + i) * channels];
      // For mono, channels - 1 is 0 and right repeats left; for stereo it picks the second sample
      // of the frame.
      right[i] = pcm[(at + i) * channels + (channels - 1)];
    }
    const int bytes = lame_encode_buffer_ieee_float(g, left.data(), right.data(), static_cast<int>(n), buffer.data(),
                                                    static_cast<int>(buffer.size()));
    if (bytes < 0) {
      error = "LAME encoding failed (" + std::to_string(bytes) + ")";
      return false;
    }
    mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + bytes);
  }
  // Brings out the samples LAME still holds back; without it the end of the sound would be lost.
  const int tail = lame_encode_flush(g, buffer.data(), static_cast<int>(buffer.size()));
  if (tail < 0) {
    error = "LAME flush failed";
    return false;
  }
  mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + tail);

  // The first frame was left empty for the info frame; only now are its counts known.
  unsigned char tag[4096];
  const size_t tagBytes = lame_get_lametag_frame(g, tag, sizeof tag);
  if (tagBytes == 0 || tagBytes > sizeof tag || tagBytes > mp3.size()) {
    error = "LAME gave no info frame";
    return false;
  }
  std::copy(tag, tag + tagBytes, mp3.begin());
  return true;
}

}  // namespace assetgen
