#pragma once
// The game as the benchmarks run it: a scratch save folder, the generated assets, a fixed
// seed and date, the real launch, and the fishing screen of the biggest room driven into a
// storm (a formation wave plus ordinary fish up to a count, bullets kept in flight, the
// nets and coins their catches make). Headless unless a renderer is given.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Types.h"

class FishApplication;
class GameScene;

namespace reef {
class Node;
}

struct StormSize {
  int fish = 300;
  int bullets = 200;
};

// What is on the screen after a frame.
struct StormCensus {
  int fish = 0;
  int bullets = 0;
  int nets = 0;
  int coins = 0;
  int nodes = 0;  // everything under the scene
};

class BenchWorld {
 public:
  static constexpr uint32_t kSeed = 20240611;

  BenchWorld();
  ~BenchWorld();
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  // The launch up to the start screen's first (rendered or not) frame.
  void launch();
  // Enters the room with the most kinds; the wave is called and a finger goes down.
  GameScene* enterFishing();
  // One frame of the storm: the counts are topped up first (outside any timing), then the
  // engine frame runs. Returns the seconds the engine frame took.
  double stormFrame(const StormSize& size);
  // Tops up fish and bullets to `size` without running a frame.
  void topUp(const StormSize& size);
  // Runs plain frames; the finger moves along a fixed route so the aim sweeps the water.
  void playFrames(int frames);
  StormCensus census() const;

  GameScene* scene() const { return scene_; }
  const std::string& folder() const { return folder_; }

  // The asset tree the build generated.
  static std::string assetRoot();
  // Resident and peak resident set of this process, in bytes (0 if unreadable).
  static std::size_t residentBytes();
  static std::size_t peakResidentBytes();
  static std::size_t countNodes(const reef::Node* node);

 private:
  void moveFinger();

  std::string folder_;
  std::unique_ptr<FishApplication> app_;
  GameScene* scene_ = nullptr;
  uint64_t frame_ = 0;
};
