#pragma once
// Watches the fishing screen frame by frame for the faults a player sees in the sea: a fish
// that shows up with any part inside the visible area, the node of a caught fish that stays
// after its death animation, and an empty sea after a formation has gone. observe() runs
// after every frame; report() prints the figures and says whether every check held.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class SeaWatch {
 public:
  void observe();
  // The figures, one per line; true when no check failed.
  bool report(std::FILE* out) const;

 private:
  struct Fish {
    bool shown = false;
    bool formation = false;
    bool ordinaryAfterWave = false;  // came after the latest wave began, outside it
    int64_t dyingFrom = -1;          // frame of its death's start
    int64_t deathFrames = 0;         // how long its death animation lasts
    int reslId = 0;
    bool present = true;
  };

  std::map<int64_t, Fish> fish_;
  int64_t frame_ = 0;
  int64_t frozenFrames_ = 0;  // frames the spawner stood frozen (nothing arrives then)
  bool waveActive_ = false;

  // The wave being watched: unfrozen frames since its formation was last in view, and
  // whether an ordinary fish that came after its start is in view since.
  bool watchingWave_ = false;
  int64_t waveStarted_ = -1;
  int64_t waveEnded_ = -1;
  int64_t formationLastInView_ = -1;
  int64_t unfrozenSinceLeave_ = 0;
  bool formationGone_ = false;
  bool ordinaryBack_ = false;

  // Figures.
  int64_t fishSeen_ = 0;
  int64_t shownInView_ = 0;
  int64_t deaths_ = 0;
  int64_t frozenDeaths_ = 0;
  int64_t deathOverruns_ = 0;
  int64_t longestDeathLeft_ = 0;  // frames a dead fish stayed, minus its animation (max)
  int waves_ = 0;
  int wavesMeasured_ = 0;
  double longestGap_ = 0.0;  // unfrozen seconds from a formation's leave to ordinary fish
  int gapsOver5_ = 0;
  std::vector<std::string> waveLines_;
};
