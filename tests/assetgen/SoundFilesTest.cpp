// The generated sounds: real MP3 streams (frame sync first, no ID3 tag) that SDL_mixer
// decodes to the length each use needs, loud but unclipped; effects fade out to silence,
// and the music joins its own start with no click and no gap. Broken sound parameters make
// the generator fail with a reason instead of writing something.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string kAudio = std::string(FISH_ASSETS_DIR) + "/audio/";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SoundCase {
  const char* file;
  double minSeconds, maxSeconds;
  bool loops;
};

// Readable test names in the runner's listing.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.file; }

const SoundCase kSounds[] = {
    {"shoot.mp3", 0.1, 0.4, false},    // every shot, 0.4 s apart: over before the next
    {"shoot_2.mp3", 0.1, 0.4, false},  // the shots played in turn with it
    {"shoot_3.mp3", 0.1, 0.4, false},
    {"click.mp3", 0.03, 0.2, false},  // every button press: a tick, never in the way
    {"level_up.mp3", 0.1, 0.4, false},
    {"level_down.mp3", 0.1, 0.4, false},
    {"freeze_on.mp3", 0.5, 1.2, false},
    {"freeze_off.mp3", 0.4, 1.0, false},
    {"call.mp3", 0.6, 1.3, false},
    {"bigwin.mp3", 1.2, 2.5, false},     // under the big-win banner's second of counting
    {"gift.mp3", 0.3, 1.0, false},       // a coin jingle per catch
    {"bomb.mp3", 1.0, 2.5, false},       // a deep blast
    {"WaveEnter.mp3", 1.8, 3.5, false},  // a wave rushing in
    {"backgournd_music.mp3", 30.0, 60.0, true},
};

// Decoded 16-bit stereo at 44.1 kHz, as the game's mixer plays it.
struct Pcm {
  std::vector<int16_t> samples;  // interleaved L, R
  size_t frames() const { return samples.size() / 2; }
  double seconds() const { return frames() / 44100.0; }
};

class SoundFilesTest : public ::testing::TestWithParam<SoundCase> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No format changes allowed: the mixer then holds every chunk as exactly this.
    opened_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
  }
  static void TearDownTestSuite() {
    if (opened_) Mix_CloseAudio();
    SDL_Quit();
  }
  static ::testing::AssertionResult decode(const std::string& path, Pcm& pcm) {
    if (!opened_) return ::testing::AssertionFailure() << "no audio device: " << Mix_GetError();
    struct ChunkDeleter {
      void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    };
    const std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) return ::testing::AssertionFailure() << path << " does not decode: " << Mix_GetError();
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    pcm.samples.assign(s, s + chunk->alen / 2);
    return ::testing::AssertionSuccess();
  }
  static bool opened_;
};
bool SoundFilesTest::opened_ = false;

double rms(const Pcm& pcm, size_t fromFrame, size_t frames) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t i = fromFrame; i < fromFrame + frames && i < pcm.frames(); ++i, n += 2) {
    sum += double(pcm.samples[2 * i]) * pcm.samples[2 * i] + double(pcm.samples[2 * i + 1]) * pcm.samples[2 * i + 1];
  }
  return n ? std::sqrt(sum / n) : 0.0;
}

TEST_P(SoundFilesTest, IsAPlainMp3Stream) {
  const std::string bytes = readFile(kAudio + GetParam().file);
  ASSERT_GE(bytes.size(), 512u) << GetParam().file << " is missing or tiny";
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Frame sync, MPEG-1 Layer III, 44.1 kHz.
  EXPECT_EQ(b(0), 0xFF);
  EXPECT_EQ(b(1) & 0xE0, 0xE0);
  EXPECT_EQ((b(1) >> 3) & 3, 3) << "not MPEG-1";
  EXPECT_EQ((b(1) >> 1) & 3, 1) << "not Layer III";
  EXPECT_EQ((b(2) >> 2) & 3, 0) << "not 44.1 kHz";
  EXPECT_NE(bytes.compare(0, 3, "ID3"), 0);
  EXPECT_NE(bytes.compare(bytes.size() - 128, 3, "TAG"), 0) << "an ID3v1 tag at the end";
  if (GetParam().loops) {
    EXPECT_LT(bytes.size(), 1024u * 1024u) << "music over 1 MB";
  }
}

TEST_P(SoundFilesTest, DecodesToItsLengthLoudButUnclipped) {
  Pcm pcm;
  ASSERT_TRUE(decode(kAudio + GetParam().file, pcm));
  EXPECT_GE(pcm.seconds(), GetParam().minSeconds);
  EXPECT_LE(pcm.seconds(), GetParam().maxSeconds);
  int peak = 0;
  size_t clipped = 0;
  for (const int16_t s : pcm.samples) {
    peak = std::max(peak, std::abs(int(s)));
    clipped += std::abs(int(s)) >= 32767;
  }
  EXPECT_GT(peak, 32768 / 4) << "too quiet";
  EXPECT_LT(clipped, pcm.samples.size() / 10000 + 1) << "clipped";
  if (GetParam().loops) return;
  // An effect fades out: ending on a step would click.
  const size_t tail = 441;  // 10 ms
  EXPECT_LT(rms(pcm, pcm.frames() - tail, tail), 100.0) << "does not end in silence";
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFilesTest, ::testing::ValuesIn(kSounds),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

class MusicLoopTest : public SoundFilesTest {};

// Played in a loop, the last sample runs into the first: the step there must look like any
// other step of the music, and neither end may fall silent (a gap of codec padding would).
TEST_F(MusicLoopTest, JoinsItsStartWithoutAClickOrAGap) {
  Pcm pcm;
  ASSERT_TRUE(decode(kAudio + "backgournd_music.mp3", pcm));
  ASSERT_GT(pcm.frames(), 44100u);
  const size_t n = pcm.frames();
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c == 0 ? "left" : "right");
    std::vector<int> steps;
    steps.reserve(n);
    for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(pcm.samples[2 * i + c] - pcm.samples[2 * (i - 1) + c]));
    const auto rank = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), rank, steps.end());
    const int typicalLargeStep = *rank;
    const int seam = std::abs(pcm.samples[c] - pcm.samples[2 * (n - 1) + c]);
    EXPECT_LE(seam, typicalLargeStep) << "the loop clicks";
  }
  const double overall = rms(pcm, 0, n);
  const size_t edge = 441;  // 10 ms
  EXPECT_GT(rms(pcm, 0, edge), overall * 0.2) << "silence at the start: the loop has a gap";
  EXPECT_GT(rms(pcm, n - edge, edge), overall * 0.2) << "silence at the end: the loop has a gap";
  // The level carries across the seam.
  const size_t span = 4410;  // 100 ms
  const double head = rms(pcm, 0, span), tail = rms(pcm, n - span, span);
  EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0);
}

// Per process: CTest runs each case in its own process, several at once.
std::string stageDir() { return ::testing::TempDir() + "/sound-stage-" + std::to_string(::getpid()); }

// Runs the generator's sound stage on a scratch source tree.
int runSoundStage(const std::string& json, std::string& log) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(stageDir());
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "src" / "sound", ec);
  std::ofstream(root / "src" / "sound" / "probe.json") << json;
  const fs::path logPath = root / "log.txt";
  const std::string cmd = std::string("'") + FISH_BINARY_DIR + "/tools/assetgen/assetgen' --sources '" +
                          (root / "src").string() + "' --out '" + (root / "out").string() + "' --only sound > '" +
                          logPath.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  log = readFile(logPath.string());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundStage, RefusesBrokenParametersWithAReason) {
  const std::string voice =
      R"({"type": "tone", "freq": 440, "gate": 0.1, "env": {"attack": 0.01, "decay": 0.05, "release": 0.05}})";
  const struct {
    const char* json;
    const char* reason;  // in the log; empty: must succeed
  } kCases[] = {
      {R"({"seconds": 0.3, "voices": [VOICE]})", ""},
      {R"({"seconds": 0.3, "voices": [VOICE)", "JSON error"},
      {R"({"seconds": 0.3, "voices": []})", "no voices"},
      {R"({"seconds": 0.3, "voices": [{"type": "tone", "wave": "organ", "freq": 440}]})", "wave \"organ\""},
      {R"({"seconds": 0.3, "voices": [{"type": "hum"}]})", "unknown type"},
      {R"({"seconds": 0.3, "channels": 5, "voices": [VOICE]})", "channels"},
      {R"({"seconds": -2, "voices": [VOICE]})", "length"},
      {R"({"seconds": 0.3, "file": "../escape.mp3", "voices": [VOICE]})", "inside the asset tree"},
      {R"({"tempo": 90, "bars": 1, "voices": [{"type": "sequence", "notes": [[0, 1, "H4"]]}]})", "a note must be"},
      {R"({"seconds": 0.3, "voices": [{"type": "sequence", "notes": [[0, 1, "C4"]]}]})", "tempo"},
  };
  for (const auto& c : kCases) {
    std::string json = c.json;
    const size_t at = json.find("VOICE");
    if (at != std::string::npos) json.replace(at, 5, voice);
    SCOPED_TRACE(json);
    std::string log;
    const int code = runSoundStage(json, log);
    if (*c.reason == '\0') {
      EXPECT_EQ(code, 0) << log;
      const std::string mp3 = readFile(stageDir() + "/out/audio/probe.mp3");
      EXPECT_FALSE(mp3.empty()) << log;
    } else {
      EXPECT_EQ(code, 1) << log;
      EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
  }
}

// The synth renders voices on two threads and a loop wraps its tails: neither may make two
// runs differ.
TEST(SoundStage, WritesTheSameBytesEveryRun) {
  const std::string json = R"({"channels": 2, "tempo": 120, "bars": 1, "loop": true,
    "echo": {"delay": 0.25, "feedback": 0.4, "mix": 0.3},
    "voices": [
      {"type": "sequence", "instrument": {"wave": "saw", "detune": [-7, 0, 7], "spread": 0.5,
        "filter": {"mode": "lowpass", "cutoff": 900}, "env": {"attack": 0.2, "release": 0.8}},
       "notes": [[0, 2, ["C3", "G3", "E4"]], [2, 2, ["F3", "A3", "C4"]]]},
      {"type": "arpeggio", "step": 0.25, "order": "updown", "instrument": {"wave": "triangle"},
       "chords": [[0, 4, ["C4", "E4", "G4"]]]},
      {"type": "noise", "width": 1, "gate": 1.5, "filter": {"mode": "bandpass", "cutoff": 300, "cutoffEnd": 3000}}
    ]})";
  std::string log;
  ASSERT_EQ(runSoundStage(json, log), 0) << log;
  const std::string first = readFile(stageDir() + "/out/audio/probe.mp3");
  ASSERT_EQ(runSoundStage(json, log), 0) << log;
  const std::string second = readFile(stageDir() + "/out/audio/probe.mp3");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second);
}

}  // namespace
