#pragma once
// A tiny additive/subtractive synthesizer for the game's sound effects and music: band-
// limited oscillators and filtered noise with envelopes, panning and sweeps, mixed into a
// float buffer. A looping buffer wraps every voice and the echo around its end, so the
// last sample runs straight into the first.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace assetgen {

struct Envelope {
  double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.05;  // seconds; sustain is a level
};

struct FilterParams {
  enum class Mode { None, LowPass, HighPass, BandPass } mode = Mode::None;
  double cutoff = 1000.0, cutoffEnd = 1000.0;  // Hz; swept exponentially over `sweep` seconds
  double sweep = 0.0;                          // 0: over the whole voice
  bool followEnvelope = false;                 // cutoff moves with the envelope instead of time
  double q = 0.707;
};

struct ToneParams {
  enum class Wave { Sine, Triangle, Saw, Square } wave = Wave::Sine;
  std::vector<std::pair<double, double>> partials;  // (frequency ratio, level) sines instead of wave
  double freq = 440.0, freqEnd = 0.0;               // freqEnd 0: no pitch sweep
  double sweep = 0.0;                               // seconds of the pitch sweep; 0: the whole voice
  std::vector<double> detuneCents{0.0};             // one oscillator per entry, spread across the stereo field
  double vibratoHz = 0.0, vibratoCents = 0.0, vibratoDelay = 0.0;
  FilterParams filter;
  Envelope env;
  double gain = 1.0, pan = 0.0, panEnd = 0.0;  // pan -1 left .. 1 right
  double spread = 0.0;                         // stereo spread of the detuned oscillators, 0..1
};

struct NoiseParams {
  FilterParams filter;
  Envelope env;
  double gain = 1.0, pan = 0.0, panEnd = 0.0;
  double width = 0.0;  // 0: the same noise on both sides, 1: independent noise per side
  uint32_t seed = 1;
};

class Synth {
 public:
  Synth(int sampleRate, int channels, double seconds, bool loop);

  // A voice starts at `start` seconds; the envelope is held for `gate` seconds, then released.
  // Voices are rendered together, on two threads, by the first echo() or finish().
  void addTone(const ToneParams& tone, double start, double gate);
  void addNoise(const NoiseParams& noise, double start, double gate);
  // A low-passed feedback echo over the whole mix.
  void echo(double delaySeconds, double feedback, double mix, double lowpassHz);
  // Scales so the loudest sample reaches `peak`; then fades the last `fadeSeconds` of a
  // one-shot sound to silence, so it never ends on a step.
  void finish(double peak, double fadeSeconds);

  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }
  size_t frames() const { return frames_; }
  std::vector<float> interleaved() const;  // call after finish()

 private:
  struct Voice {
    bool isTone = true;
    ToneParams tone;
    NoiseParams noise;
    double start = 0.0, gate = 0.0;
  };
  struct Bus {
    std::vector<float> left, right;
  };
  void renderVoices();
  void renderTone(const Voice& v, Bus& bus) const;
  void renderNoise(const Voice& v, Bus& bus) const;
  void mix(Bus& bus, size_t frame, float left, float right) const;

  int rate_;
  int channels_;
  size_t frames_;
  bool loop_;
  std::vector<Voice> voices_;
  Bus out_;
};

}  // namespace assetgen
