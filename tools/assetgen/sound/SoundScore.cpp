/*
 * Turns a score into calls on a single Synth, checking the values as it reads them. Output
 * settings and length are settled first, because the Synth is built from them; each voice then
 * becomes one or more tones or noises placed in seconds. Echo and finishing follow once all voices
 * are in, and only then are the samples taken. The readers fill parameter structs and report
 * through a shared context that puts the current place in the score in front of the message.
 */
#include "sound/SoundScore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sound/Synth.h"

namespace assetgen {

namespace {

// Used both to build the Synth and to label the result; if the two differed, the encoded sound
// would play at the wrong speed and pitch.
constexpr int kSampleRate = 44100;

// Holds a reference to the caller's error string, so it must not outlive it. fail() returns false
// in every case, which lets a reader report and leave in one statement.
struct Ctx {
  std::string& error;
  std::string where;
  bool fail(const std::string& what) {
    error = where + ": " + what;
    return false;
  }
};

bool readEnvelope(const JsonParams& p, Envelope& e, Ctx& c) {
  e.attack = p.number("attack", 0.005);
  e.decay = p.number("decay", 0.1);
  e.sustain = p.number("sustain", 1.0);
  e.release = p.number("release", 0.05);
  // At 44100 Hz the shortest attack is about 22 samples and the shortest release about 44. Times
  // above 30 s are refused here as well.
  if (e.attack < 0.0005 || e.decay < 0 || e.release < 0.001 || e.sustain < 0 || e.sustain > 1 || e.attack > 30 ||
      e.decay > 30 || e.release > 30)
    return c.fail("envelope needs attack >= 0.0005 s, release >= 0.001 s, sustain 0..1");
  return true;
}

bool readFilter(const JsonParams& p, FilterParams& f, Ctx& c) {
  const std::string mode = p.text("mode", "none");
  if (mode == "none")
    f.mode = FilterParams::Mode::None;
  else if (mode == "lowpass")
    f.mode = FilterParams::Mode::LowPass;
  else if (mode == "highpass")
    f.mode = FilterParams::Mode::HighPass;
  else if (mode == "bandpass")
    f.mode = FilterParams::Mode::BandPass;
  else
    return c.fail("filter mode \"" + mode + "\" (none, lowpass, highpass, bandpass)");
  f.cutoff = p.number("cutoff", 1000.0);
  // The end defaults to the start, so the cutoff stays put unless the score gives a different end.
  f.cutoffEnd = p.number("cutoffEnd", f.cutoff);
  f.sweep = p.number("sweep", 0.0);
  f.followEnvelope = p.boolean("followEnvelope", false);
  f.q = p.number("q", 0.707);
  if (f.cutoff < 10 || f.cutoff > 20000 || f.cutoffEnd < 10 || f.cutoffEnd > 20000 || f.q < 0.1 || f.q > 20)
    return c.fail("filter cutoff must be 10..20000 Hz and q 0.1..20");
  return true;
}

bool readTone(const JsonParams& p, ToneParams& t, bool needsFreq, Ctx& c) {
  const std::string wave = p.text("wave", "sine");
  if (wave == "sine")
    t.wave = ToneParams::Wave::Sine;
  else if (wave == "triangle")
    t.wave = ToneParams::Wave::Triangle;
  else if (wave == "saw")
    t.wave = ToneParams::Wave::Saw;
  else if (wave == "square")
    t.wave = ToneParams::Wave::Square;
  else
    return c.fail("wave \"" + wave + "\" (sine, triangle, saw, square)");
  t.partials.clear();
  const std::vector<double> partials = p.numbers("partials");
  if (partials.size() % 2 != 0) return c.fail("partials are ratio, level pairs");
  // The flat list is read in twos: [1, 1, 2, 0.5] becomes ratio 1 at level 1 and ratio 2 at level
  // 0.5.
  for (size_t i = 0; i + 1 < partials.size(); i += 2) {
    if (partials[i] <= 0 || partials[i] > 32) return c.fail("a partial ratio must be 0..32");
    t.partials.emplace_back(partials[i], partials[i + 1]);
  }
  // Where a frequency is required, a missing one becomes 0 and fails the range check below.
  // Sequences and arpeggios use 440 only to pass that check, since each note sets its own
  // frequency.
  t.freq = p.number("freq", needsFreq ? 0.0 : 440.0);
  t.freqEnd = p.number("freqEnd", 0.0);
  t.sweep = p.number("sweep", 0.0);
  // A freqEnd of 0 is let through because it is the default when the key is absent.
  if (t.freq < 16 || t.freq > 20000 || (t.freqEnd != 0 && (t.freqEnd < 16 || t.freqEnd > 20000)))
    return c.fail("freq and freqEnd must be 16..20000 Hz");
  t.detuneCents = p.numbers("detune");
  // One entry of 0 cents stands in for an empty list, so the Synth gets between 1 and 8 detune
  // values.
  if (t.detuneCents.empty()) t.detuneCents.push_back(0.0);
  if (t.detuneCents.size() > 8) return c.fail("at most 8 detuned oscillators");
  t.spread = std::clamp(p.number("spread", 0.0), 0.0, 1.0);
  const JsonParams vib = p.object("vibrato");
  t.vibratoHz = vib.number("hz", 0.0);
  t.vibratoCents = vib.number("cents", 0.0);
  t.vibratoDelay = vib.number("delay", 0.0);
  t.gain = p.number("gain", 1.0);
  t.pan = p.number("pan", 0.0);
  t.panEnd = p.number("panEnd", t.pan);
  if (t.gain < 0 || t.gain > 4) return c.fail("gain must be 0..4");
  // Evaluation stops at the first failure, so the envelope reader cannot overwrite the filter's
  // message.
  return readFilter(p.object("filter"), t.filter, c) && readEnvelope(p.object("env"), t.env, c);
}

bool readNoise(const JsonParams& p, NoiseParams& n, Ctx& c) {
  n.gain = p.number("gain", 1.0);
  n.pan = p.number("pan", 0.0);
  n.panEnd = p.number("panEnd", n.pan);
  n.width = p.number("width", 0.0);
  n.seed = static_cast<uint32_t>(p.integer("seed", 1));
  if (n.gain < 0 || n.gain > 4) return c.fail("gain must be 0..4");
  return readFilter(p.object("filter"), n.filter, c) && readEnvelope(p.object("env"), n.env, c);
}

// Equal temperament around MIDI 69 at 440 Hz: note 60 gives 440 * 2^(-9/12), about 261.6 Hz.
double noteFreq(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A note entry's pitches: one name or a list of names.
bool notePitches(const rapidjson::Value& v, std::vector<int>& out, Ctx& c) {
  out.clear();
  const auto one = [&](const rapidjson::Value& n) {
    const int m = n.IsString() ? SoundScore::midiNote(n.GetString()) : -1;
    if (m < 0) return c.fail("a note must be a name like \"C4\", \"F#3\" or \"Bb2\"");
    out.push_back(m);
    return true;
  };
  if (v.IsArray()) {
    for (const auto& n : v.GetArray())
      if (!one(n)) return false;
    // An empty array is reported and returns false, so later code can rely on at least one pitch
    // in an event.
    return !out.empty() || c.fail("an empty chord");
  }
  return one(v);
}

// [beat, beats, note-or-chord, velocity?]
struct NoteEvent {
  // Position and length are in beats, not seconds; velocity multiplies the instrument's gain, so 1
  // leaves it as written.
  double beat = 0, beats = 0, velocity = 1;
  std::vector<int> pitches;
};

bool readEvents(const rapidjson::Value* list, std::vector<NoteEvent>& events, Ctx& c) {
  events.clear();
  if (!list || !list->IsArray()) return c.fail("needs a list of [beat, beats, note, velocity?]");
  for (const auto& e : list->GetArray()) {
    // The type and size tests must come before the indexing, because rapidjson does not allow an
    // index past the end of an array.
    if (!e.IsArray() || e.Size() < 3 || e.Size() > 4 || !e[0].IsNumber() || !e[1].IsNumber() ||
        (e.Size() == 4 && !e[3].IsNumber()))
      return c.fail("each entry is [beat, beats, note, velocity?]");
    NoteEvent ev;
    ev.beat = e[0].GetDouble();
    ev.beats = e[1].GetDouble();
    ev.velocity = e.Size() == 4 ? e[3].GetDouble() : 1.0;
    if (ev.beat < 0 || ev.beats <= 0 || ev.velocity < 0 || ev.velocity > 2)
      return c.fail("a note needs beat >= 0, beats > 0, velocity 0..2");
    if (!notePitches(e[2], ev.pitches, c)) return false;
    events.push_back(ev);
  }
  return true;
}

}  // namespace

int SoundScore::midiNote(const std::string& name) {
  // Semitones above C, indexed by letter from A. A and B are 9 and 11 because octave numbers
  // change at C.
  static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
  int semis = kSteps[name[0] - 'A'];
  size_t at = 1;
  if (name[at] == '#')
    ++semis, ++at;
  else if (name[at] == 'b')
    --semis, ++at;
  if (at >= name.size()) return -1;
  const bool negative = name[at] == '-';
  if (negative) ++at;
  // Exactly one digit must remain, so "C", "C#" and "C10" are all refused.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return -1;
  const int octave = (name[at] - '0') * (negative ? -1 : 1);
  // "Bb2" gives 11 - 1 = 10 semitones and (2 + 1) * 12 + 10 = 46. "C-1" is 0 and "G9" is 127, the
  // two ends of the accepted range; "G#9" is refused.
  const int midi = (octave + 1) * 12 + semis;
  return midi >= 0 && midi <= 127 ? midi : -1;
}

bool SoundScore::render(const JsonParams& score, const std::string& name, RenderedSound& out, std::string& error) {
  Ctx c{error, name};
  out = RenderedSound();
  out.file = score.text("file", "audio/" + name + ".mp3");
  out.channels = score.integer("channels", 1);
  out.kbps = score.integer("kbps", 128);
  if (out.channels != 1 && out.channels != 2) return c.fail("channels must be 1 or 2");
  if (out.kbps < 64 || out.kbps > 320) return c.fail("kbps must be 64..320");
  if (out.file.find("..") != std::string::npos || out.file.empty() || out.file[0] == '/')
    return c.fail("\"file\" must be a path inside the asset tree");

  const double tempo = score.number("tempo", 0.0);
  // Zero marks a score without a tempo; the voice loop tests for it before placing anything in
  // beats.
  const double beatSeconds = tempo > 0 ? 60.0 / tempo : 0.0;
  const bool loop = score.boolean("loop", false);
  if (tempo > 0) {
    const int beatsPerBar = score.integer("beatsPerBar", 4);
    const int bars = score.integer("bars", 0);
    if (tempo < 30 || tempo > 240 || beatsPerBar < 1 || bars < 1)
      return c.fail("music needs tempo 30..240 and bars >= 1");
    // Eight bars of 4 beats at tempo 120 last 8 * 4 * 0.5 = 16 seconds.
    out.seconds = bars * beatsPerBar * beatSeconds;
  } else {
    out.seconds = score.number("seconds", 0.0);
  }
  if (out.seconds <= 0.01 || out.seconds > 120) return c.fail("length must be 0.01..120 seconds");
  const double totalBeats = beatSeconds > 0 ? out.seconds / beatSeconds : 0.0;

  Synth synth(kSampleRate, out.channels, out.seconds, loop);
  const std::vector<JsonParams> voices = score.objects("voices");
  if (voices.empty()) return c.fail("no voices");
  for (size_t v = 0; v < voices.size(); ++v) {
    const JsonParams& p = voices[v];
    const std::string type = p.text("type", "");
    // Updated for each voice so that messages from the readers name the voice they concern.
    c.where = name + " voice " + std::to_string(v) + " (" + type + ")";
    if (type == "tone") {
      ToneParams tone;
      if (!readTone(p, tone, true, c)) return false;
      synth.addTone(tone, p.number("at", 0.0), p.number("gate", 0.1));
    } else if (type == "noise") {
      NoiseParams noise;
      if (!readNoise(p, noise, c)) return false;
      synth.addNoise(noise, p.number("at", 0.0), p.number("gate", 0.1));
    } else if (type == "sequence" || type == "arpeggio") {
      if (beatSeconds <= 0) return c.fail("sequences need the score's \"tempo\"");
      ToneParams tone;
      if (!readTone(p.object("instrument"), tone, false, c)) return false;
      std::vector<NoteEvent> events;
      if (!readEvents(p.member(type == "sequence" ? "notes" : "chords"), events, c)) return false;
      // By default the pattern repeats after the whole score, so it plays once.
      const double repeat = p.number("repeatBeats", totalBeats);
      if (repeat <= 0) return c.fail("repeatBeats must be > 0");
      // For an arpeggio both values are in beats, unlike the gate of a tone or noise voice, which
      // is in seconds. By default each note lasts until the next begins.
      const double step = p.number("step", 0.5), gateBeats = p.number("gate", step);
      const std::string order = p.text("order", "up");
      // A step of 0 or less would keep the arpeggio loop below from ever ending. Sequences do not
      // use these keys, so they are not checked for them.
      if (type == "arpeggio" && (step <= 0 || gateBeats <= 0 || (order != "up" && order != "updown")))
        return c.fail("an arpeggio needs step > 0, gate > 0 and order up or updown");
      // Kept apart because tone.gain is overwritten for each note; multiplying in place would let
      // velocities pile up.
      const double gain = tone.gain;
      // In 32 beats a repeat of 8 starts at 0, 8, 16 and 24. The small margin prevents an extra
      // pass when rounding leaves the offset just short of the end.
      for (double offset = 0.0; offset < totalBeats - 1e-9; offset += repeat) {
        for (const NoteEvent& ev : events) {
          if (type == "sequence") {
            for (const int m : ev.pitches) {
              tone.freq = noteFreq(m);
              tone.gain = gain * ev.velocity;
              synth.addTone(tone, (offset + ev.beat) * beatSeconds, ev.beats * beatSeconds);
            }
            continue;
          }
          // The chord's notes in turn, one every `step` beats, for as long as the chord lasts.
          std::vector<int> cycle = ev.pitches;
          // Sorting makes the pattern rise whatever order the chord was written in.
          std::sort(cycle.begin(), cycle.end());
          // Adds the inner notes in falling order without repeating either end: C E G B becomes C
          // E G B G E. Chords of one or two notes stay as they are.
          if (order == "updown")
            for (size_t k = cycle.size() - 1; k-- > 1;) cycle.push_back(cycle[k]);
          size_t k = 0;
          // A chord of 2 beats with step 0.5 gives 4 notes, and k wraps round the cycle if it is
          // shorter. Each chord starts again from its lowest note.
          for (double b = 0.0; b < ev.beats - 1e-9; b += step, ++k) {
            tone.freq = noteFreq(cycle[k % cycle.size()]);
            tone.gain = gain * ev.velocity;
            synth.addTone(tone, (offset + ev.beat + b) * beatSeconds, gateBeats * beatSeconds);
          }
        }
      }
    } else {
      return c.fail("unknown type (tone, noise, sequence, arpeggio)");
    }
  }
  // The remaining errors concern the whole score, so the voice is dropped from the prefix.
  c.where = name;
  const JsonParams echo = score.object("echo");
  if (echo.has("delay")) {
    const double delay = echo.number("delay", 0.3);
    if (delay <= 0.001 || delay > 4) return c.fail("echo delay must be 0.001..4 s");
    synth.echo(delay, echo.number("feedback", 0.3), echo.number("mix", 0.3), echo.number("lowpass", 3000.0));
  }
  const double peak = score.number("peak", 0.9);
  if (peak <= 0 || peak > 1) return c.fail("peak must be 0..1");
  synth.finish(peak, score.number("fade", 0.01));
  out.sampleRate = kSampleRate;
  out.samples = synth.interleaved();
  return true;
}

}  // namespace assetgen
