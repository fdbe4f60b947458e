/*
 * Turns a queue of tone and noise voices into a normalised stereo or mono sample buffer. Voices
 * are merely stored when added; echo() and finish() first render whatever is queued into out_,
 * with two threads filling a bus apiece. Within a voice a sample goes from the oscillator or noise
 * through the filter, then the envelope and gain, then the pan, and mix() adds it at its frame.
 * Call order matters: a voice added after echo() stays dry, and interleaved() gives unscaled
 * samples unless finish() ran first.
 */
#include "sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace assetgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Level u seconds into the voice while the gate is held: a straight rise to 1, then a cubic fall
// to the sustain level. With sustain 0.5, halfway through the decay fall is 0.125 and the level
// 0.5625. An attack of 0 skips the first branch, so nothing is divided by zero.
double heldLevel(const Envelope& e, double u) {
  if (u < e.attack) return u / e.attack;
  const double x = (u - e.attack) / std::max(e.decay, 1e-6);
  if (x >= 1.0) return e.sustain;
  const double fall = (1.0 - x) * (1.0 - x) * (1.0 - x);
  return e.sustain + (1.0 - e.sustain) * fall;
}

// Envelope level at t seconds after the voice started, with the gate held for `gate`.
double envelopeAt(const Envelope& e, double t, double gate, double levelAtGate) {
  if (t < gate) return heldLevel(e, t);
  // The release falls as a square from the level reached when the gate closed, so a note let go in
  // mid-attack does not jump. Halfway through, a quarter of that level is left.
  const double x = (t - gate) / std::max(e.release, 1e-6);
  if (x >= 1.0) return 0.0;
  return levelAtGate * (1.0 - x) * (1.0 - x);
}

// PolyBLEP correction: removes most of the aliasing of the naive saw and square.
double polyBlep(double phase, double inc) {
  if (phase < inc) {
    const double t = phase / inc;
    // Just after the wrap this runs from -1 to 0; just before it the other branch runs from 0 to
    // 1. Subtracted from a saw at phase 0, it turns the naive -1 into 0, the middle of the jump.
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - inc) {
    const double t = (phase - 1.0) / inc;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// A geometric sweep, so equal times cover equal musical intervals: from 200 to 800 the midpoint is
// 400, not 500. Past span the value rests at to; a to of 0 or less means no sweep.
double sweepValue(double from, double to, double t, double span) {
  if (to <= 0.0 || to == from) return from;
  const double x = std::clamp(t / std::max(span, 1e-6), 0.0, 1.0);
  return from * std::pow(to / from, x);
}

// Zero-delay state-variable filter; stays stable while its cutoff sweeps.
class Svf {
 public:
  Svf(FilterParams::Mode mode, double q, int rate) : mode_(mode), k_(1.0 / std::max(q, 0.1)), rate_(rate) {}
  double process(double x, double cutoff) {
    if (mode_ == FilterParams::Mode::None) return x;
    if (cutoff != lastCutoff_) {  // most voices hold their cutoff: skip the tan()
      lastCutoff_ = cutoff;
      // The tangent runs off to infinity at half the sample rate, so the cutoff stops at 0.45 of
      // the rate, 21600 Hz at 48000.
      g_ = std::tan(M_PI * std::clamp(cutoff, 10.0, rate_ * 0.45) / rate_);
      a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }
    const double g = g_, a1 = a1_;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + g * a1 * v3;
    const double v2 = ic2_ + g * v1;
    // ic1_ and ic2_ carry the filter's memory to the next sample, so one instance serves one
    // channel of one oscillator or noise voice and must see its samples in order.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode_) {
      case FilterParams::Mode::LowPass:
        return v2;
      case FilterParams::Mode::HighPass:
        return x - k_ * v1 - v2;
      case FilterParams::Mode::BandPass:
        return v1;
      default:
        return x;
    }
  }

 private:
  FilterParams::Mode mode_;
  double k_;
  int rate_;
  double lastCutoff_ = -1.0, g_ = 0.0, a1_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

double cutoffAt(const FilterParams& f, double t, double length, double env) {
  // Envelope 0 gives cutoff and envelope 1 gives cutoffEnd, geometric in between: 500 to 2000 at
  // level 0.5 gives 1000. The ratio needs a nonzero cutoff.
  if (f.followEnvelope) return f.cutoff * std::pow(f.cutoffEnd / f.cutoff, std::clamp(env, 0.0, 1.0));
  return sweepValue(f.cutoff, f.cutoffEnd, t, f.sweep > 0.0 ? f.sweep : length);
}

// Equal-power pan, recomputed only when the position moves.
class Panner {
 public:
  void gains(double pan, float& l, float& r) {
    if (pan != last_) {
      last_ = pan;
      // Maps -1..1 onto a quarter turn, so the squares of the two gains add up to 1; at the centre
      // both are about 0.707.
      const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * M_PI / 4.0;
      l_ = static_cast<float>(std::cos(a));
      r_ = static_cast<float>(std::sin(a));
    }
    l = l_;
    r = r_;
  }

 private:
  double last_ = 2.0;
  float l_ = 0.0f, r_ = 0.0f;
};

class Noise {
 public:
  // A state of 0 would stay 0 through the shifts and xors for good, so a zero seed is swapped for
  // a fixed nonzero one.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

}  // namespace

// There is at least one frame, which keeps the modulo in mix() valid. Both sides are kept even for
// mono, because voices are panned in stereo and finish() folds them.
Synth::Synth(int sampleRate, int channels, double seconds, bool loop)
    : rate_(sampleRate),
      channels_(channels == 2 ? 2 : 1),
      frames_(static_cast<size_t>(std::max(1.0, std::round(seconds * sampleRate)))),
      loop_(loop) {
  out_.left.assign(frames_, 0.0f);
  out_.right.assign(frames_, 0.0f);
}

// A one-shot drops what runs past its end; a loop folds it back, so with 1000 frames a tail sample
// at 1200 lands on 200.
void Synth::mix(Bus& bus, size_t frame, float left, float right) const {
  if (frame >= frames_) {
    if (!loop_) return;
    frame %= frames_;
  }
  bus.left[frame] += left;
  bus.right[frame] += right;
}

void Synth::addTone(const ToneParams& tone, double start, double gate) {
  Voice v;
  v.tone = tone;
  v.start = start;
  v.gate = gate;
  voices_.push_back(std::move(v));
}

void Synth::addNoise(const NoiseParams& noise, double start, double gate) {
  Voice v;
  v.isTone = false;
  v.noise = noise;
  v.start = start;
  v.gate = gate;
  voices_.push_back(std::move(v));
}

void Synth::renderVoices() {
  if (voices_.empty()) return;
  // Voice i always goes to bus i % 2 and the buses are summed in one order, so the result
  // does not depend on how the threads were scheduled.
  Bus second;
  second.left.assign(frames_, 0.0f);
  second.right.assign(frames_, 0.0f);
  // The two workers read voices_ and write to different buses, so they need no lock.
  const auto work = [this](size_t parity, Bus& bus) {
    for (size_t i = parity; i < voices_.size(); i += 2) {
      if (voices_[i].isTone)
        renderTone(voices_[i], bus);
      else
        renderNoise(voices_[i], bus);
    }
  };
  std::thread helper(work, 1, std::ref(second));
  work(0, out_);
  helper.join();
  for (size_t i = 0; i < frames_; ++i) {
    out_.left[i] += second.left[i];
    out_.right[i] += second.right[i];
  }
  // Emptied so that a later echo() or finish() does not add the same voices again.
  voices_.clear();
}

void Synth::renderTone(const Voice& voice, Bus& bus) const {
  const ToneParams& tone = voice.tone;
  const double gate = voice.gate;
  const double length = gate + tone.env.release;
  const size_t count = static_cast<size_t>(length * rate_);
  const size_t first = static_cast<size_t>(std::max(0.0, voice.start) * rate_);
  // If the gate closes during the attack, the release must start from the level reached so far: an
  // attack of 0.1 s cut at 0.05 s leaves 0.5.
  const double levelAtGate = heldLevel(tone.env, gate);
  const size_t oscillators = std::max<size_t>(1, tone.detuneCents.size());
  const bool sweeps = tone.freqEnd > 0.0 && tone.freqEnd != tone.freq;
  for (size_t o = 0; o < oscillators; ++o) {
    const double detune = tone.detuneCents.empty() ? 0.0 : tone.detuneCents[o];
    const double ratio = std::pow(2.0, detune / 1200.0);
    // Spread detuned copies across the field; a lone oscillator sits at the voice's pan.
    const double offset = oscillators > 1 ? tone.spread * (2.0 * o / (oscillators - 1) - 1.0) : 0.0;
    // Detuned copies add up in power rather than amplitude, so four copies play at half the gain
    // each.
    const double level = tone.gain / std::sqrt(static_cast<double>(oscillators));
    Svf filter(tone.filter.mode, tone.filter.q, rate_);
    Panner panner;
    // Each copy starts at its own phase so the unison does not flange in at the onset.
    double phase = o * 0.318309886;
    phase -= std::floor(phase);
    std::vector<double> partialPhase(tone.partials.size(), 0.0);
    const double steadyInc = tone.freq * ratio / rate_;
    for (size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / rate_;
      const double env = envelopeAt(tone.env, t, gate, levelAtGate);
      double inc = steadyInc;
      if (sweeps) inc = sweepValue(tone.freq, tone.freqEnd, t, tone.sweep > 0.0 ? tone.sweep : length) * ratio / rate_;
      if (tone.vibratoCents > 0.0 && t > tone.vibratoDelay) {
        // Vibrato swells in over 0.3 s after its delay: with 20 cents, depth is 10 at 0.15 s.
        // Dividing by 1200 turns cents into octaves.
        const double depth = std::min(1.0, (t - tone.vibratoDelay) / 0.3) * tone.vibratoCents;
        inc *= std::pow(2.0, depth * std::sin(kTwoPi * tone.vibratoHz * t) / 1200.0);
      }
      double s = 0.0;
      if (!tone.partials.empty()) {
        for (size_t p = 0; p < tone.partials.size(); ++p) {
          const double pinc = inc * tone.partials[p].first;
          // A partial at or above half the sample rate would alias, so it is muted, while its
          // phase runs on for when the pitch falls. At 48000 Hz, ratio 3 of 10000 Hz gives 0.625
          // and is silent.
          if (pinc < 0.5) s += tone.partials[p].second * std::sin(kTwoPi * partialPhase[p]);
          partialPhase[p] += pinc;
          if (partialPhase[p] >= 1.0) partialPhase[p] -= std::floor(partialPhase[p]);
        }
      } else {
        switch (tone.wave) {
          case ToneParams::Wave::Sine:
            s = std::sin(kTwoPi * phase);
            break;
          case ToneParams::Wave::Triangle:
            s = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
          case ToneParams::Wave::Saw:
            s = 2.0 * phase - 1.0 - polyBlep(phase, inc);
            break;
          case ToneParams::Wave::Square: {
            // The square also jumps at phase 0.5; shifted moves that falling edge to 0 so
            // polyBlep() can round it, with the opposite sign.
            const double shifted = phase < 0.5 ? phase + 0.5 : phase - 0.5;
            s = (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, inc) - polyBlep(shifted, inc);
            break;
          }
        }
      }
      phase += inc;
      if (phase >= 1.0) phase -= std::floor(phase);
      // Filtering comes before the envelope, so the filter's ringing fades out with the voice.
      if (tone.filter.mode != FilterParams::Mode::None) s = filter.process(s, cutoffAt(tone.filter, t, length, env));
      const double v = s * env * level;
      float gl, gr;
      panner.gains(tone.pan + (tone.panEnd - tone.pan) * (t / length) + offset, gl, gr);
      mix(bus, first + i, static_cast<float>(v * gl), static_cast<float>(v * gr));
    }
  }
}

void Synth::renderNoise(const Voice& voice, Bus& bus) const {
  const NoiseParams& noise = voice.noise;
  const double gate = voice.gate;
  const double length = gate + noise.env.release;
  const size_t count = static_cast<size_t>(length * rate_);
  const size_t first = static_cast<size_t>(std::max(0.0, voice.start) * rate_);
  const double levelAtGate = heldLevel(noise.env, gate);
  Noise common(noise.seed), side(noise.seed * 2654435761u + 17u);
  Svf fl(noise.filter.mode, noise.filter.q, rate_), fr(noise.filter.mode, noise.filter.q, rate_);
  const double width = std::clamp(noise.width, 0.0, 1.0);
  Panner panner;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate_;
    const double env = envelopeAt(noise.env, t, gate, levelAtGate);
    const double cutoff = cutoffAt(noise.filter, t, length, env);
    const double a = common.next(), b = side.next();
    const double l = fl.process(a, cutoff);
    // The left side is the common noise alone and the right blends towards the second generator.
    // At width 0 both filters get the same input; they stay separate because each holds its own
    // memory.
    const double r = fr.process(a * (1.0 - width) + b * width, cutoff);
    float gl, gr;
    panner.gains(noise.pan + (noise.panEnd - noise.pan) * (t / length), gl, gr);
    const double level = env * noise.gain;
    mix(bus, first + i, static_cast<float>(l * level * gl), static_cast<float>(r * level * gr));
  }
}

void Synth::echo(double delaySeconds, double feedback, double wet, double lowpassHz) {
  renderVoices();
  // At least one sample, since the delay line may not be empty and its index is taken modulo this
  // length.
  const size_t delay = static_cast<size_t>(std::max(1.0, delaySeconds * rate_));
  // Below 1 so that repeats die away instead of building up.
  const double fb = std::clamp(feedback, 0.0, 0.95);
  const double damp = 1.0 - std::exp(-kTwoPi * lowpassHz / rate_);
  std::vector<float>* sides[2] = {&out_.left, &out_.right};
  for (int c = 0; c < 2; ++c) {
    std::vector<float>& buf = *sides[c];
    const std::vector<float> dry = buf;
    std::vector<double> line(delay, 0.0);
    size_t at = 0;
    double lp = 0.0;
    // A loop runs the echo round twice and keeps the second pass, so the echoes of the end
    // are already sounding at the start.
    const int passes = loop_ ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (size_t i = 0; i < frames_; ++i) {
        // The slot is read before it is overwritten, so it still holds what was stored delay
        // samples ago. The low-pass sits inside the feedback path, which makes each repeat duller
        // than the one before.
        const double delayed = line[at];
        lp += damp * (delayed - lp);
        line[at] = dry[i] + lp * fb;
        at = (at + 1) % delay;
        if (pass == passes - 1) buf[i] = static_cast<float>(dry[i] + wet * lp);
      }
    }
  }
}

void Synth::finish(double peak, double fadeSeconds) {
  renderVoices();
  std::vector<float>& left = out_.left;
  std::vector<float>& right = out_.right;
  float loudest = 0.0f;
  for (size_t i = 0; i < frames_; ++i) loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
  if (channels_ == 1) {
    // Mono keeps the sum, at the same loudness as one side of an equal-power pan.
    loudest = 0.0f;
    for (size_t i = 0; i < frames_; ++i) {
      left[i] = (left[i] + right[i]) * 0.70710678f;
      loudest = std::max(loudest, std::fabs(left[i]));
    }
  }
  // A silent buffer gets scale 0 rather than a division by zero.
  const float scale = loudest > 0.0f ? static_cast<float>(peak) / loudest : 0.0f;
  const size_t fade = loop_ ? 0 : std::min(frames_, static_cast<size_t>(fadeSeconds * rate_));
  for (size_t i = 0; i < frames_; ++i) {
    float g = scale;
    // With 1000 frames and a fade of 100, frame 900 is scaled by 0.99 and frame 999 by 0. Loops
    // have no fade, as it would leave a gap at the seam.
    if (i + fade >= frames_ && fade > 0) g *= static_cast<float>(frames_ - 1 - i) / fade;
    left[i] *= g;
    right[i] *= g;
  }
}

std::vector<float> Synth::interleaved() const {
  std::vector<float> out;
  out.reserve(frames_ * channels_);
  for (size_t i = 0; i < frames_; ++i) {
    out.push_back(out_.left[i]);
    if (channels_ == 2) out.push_back(out_.right[i]);
  }
  return out;
}

}  // namespace assetgen
