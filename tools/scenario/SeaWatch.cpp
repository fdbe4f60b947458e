/*
 * Compares the scene's fish with a record kept per fish id, so that one-time events (first seen,
 * first visible, death begun) are noticed in the frame they happen. The same pass over the
 * children feeds a small state machine that times how long the sea waits for ordinary fish after a
 * wave's formation. All times are counts of observe() calls turned into seconds, so it has to run
 * exactly once per frame. report() only reads the totals.
 */
#include "SeaWatch.h"

#include <algorithm>
#include <cmath>

#include "data/AnimationFrameModel.h"
#include "engine/scene/Engine.h"
#include "fish/FishLogic.h"
#include "fish/FishWidget.h"
#include "game/GameScene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int64_t kDeathSlack = 2;  // the frame the death starts in and the removal's frame

// Whether any part of the fish can show: its sprite's circle (any rotation) against the window.
bool inView(const FishWidget& fish, const reef::Size& win) {
  // dx and dy are the distances from the fish's centre to the window's edge, 0 while it is within
  // that axis. A 60 x 80 picture has a reach of 50: centred at x = -40 it counts as in view, at x
  // = -50 it does not.
  const reef::Vec2 at = fish.getPosition();
  const reef::Size size = fish.getSprite() ? fish.getSprite()->getContentSize() : reef::Size();
  const double reach = std::hypot(size.width, size.height) / 2.0;
  const double dx = at.x < 0 ? -at.x : std::max(0.0, static_cast<double>(at.x) - win.width);
  const double dy = at.y < 0 ? -at.y : std::max(0.0, static_cast<double>(at.y) - win.height);
  return dx * dx + dy * dy < reach * reach;
}

// A swim duration of 1.5 s gives 1 s of death, so 60 frames plus the slack: 62.
int64_t deathFramesOf(int reslId) {
  const AnimateFrameStruct entry = (*AnimationFrameModel::getInstance())[reslId];
  // Twice through the swim frames at three times their speed.
  const double seconds = entry.frameCount > 0 ? 2.0 * entry.duration / 3.0 : 0.0;
  return static_cast<int64_t>(std::ceil(seconds / kStep)) + kDeathSlack;
}

}  // namespace

void SeaWatch::observe() {
  ++frame_;
  GameScene* const scene = GameScene::current();
  if (!scene) return;
  const reef::Size win = reef::Engine::get().getWinSize();
  const bool frozen = scene->getFishLogic().isFrozen();
  if (frozen) ++frozenFrames_;

  // waveActive_ still holds the previous frame's flag here, so both edges must be tested before it
  // is updated.
  const bool waveStarts = FishLogic::waveActive && !waveActive_;
  if (!FishLogic::waveActive && waveActive_) waveEnded_ = frame_;
  waveActive_ = FishLogic::waveActive;
  // A wave that starts while the last one is still being watched replaces it: the earlier one
  // stays in waves_ but is never measured.
  if (waveStarts) {
    ++waves_;
    waveStarted_ = frame_;
    waveEnded_ = -1;
    watchingWave_ = true;
    unfrozenSinceLeave_ = 0;
    formationGone_ = false;
    ordinaryBack_ = false;
    // Fish that came after an earlier wave must not pass for the ones that return after this one.
    for (auto& entry : fish_) entry.second.ordinaryAfterWave = false;
  }

  // Cleared for every record, set again for the fish found below; whatever stays false has left
  // the scene and is erased after the loop.
  for (auto& entry : fish_) entry.second.present = false;
  bool formationLeft = false;  // a formation fish is still in the scene
  bool formationInView = false;
  bool ordinaryInView = false;
  for (reef::Node* child : scene->getChildren()) {
    const FishWidget* const fish = dynamic_cast<const FishWidget*>(child);
    if (!fish) continue;
    const auto known = fish_.find(fish->fishIdValue());
    // Inserting into a std::map leaves its iterators valid, so known still equals end() for a new
    // fish and the next test works.
    Fish& f = known != fish_.end() ? known->second : fish_[fish->fishIdValue()];
    if (known == fish_.end()) {
      ++fishSeen_;
      f.reslId = fish->getFishModel().reslId;
      f.deathFrames = deathFramesOf(f.reslId);
      // The wave's formation is made in the run that starts it; later fish are ordinary.
      f.formation = waveStarts;
      f.ordinaryAfterWave = !waveStarts && watchingWave_;
    }
    f.present = true;
    const bool visible = fish->isVisible();
    // Only the first visible frame is judged; a fish that swims into view later is what should
    // happen.
    if (visible && !f.shown) {
      f.shown = true;
      if (inView(*fish, win)) {
        ++shownInView_;
        std::fprintf(stderr, "frame %lld: fish %lld (picture %d) first shown at (%.0f, %.0f), partly in view\n",
                     static_cast<long long>(frame_), static_cast<long long>(fish->fishIdValue()), f.reslId,
                     fish->getPosition().x, fish->getPosition().y);
      }
    }
    if (fish->isDying() && f.dyingFrom < 0) {
      f.dyingFrom = frame_;
      ++deaths_;
      if (frozen) ++frozenDeaths_;
    }
    const bool living = !fish->isDying() && visible;
    const bool seen = living && inView(*fish, win);
    // Dying or hidden formation fish count here too, so the wave's result waits until the last of
    // them has left the scene.
    if (f.formation) formationLeft = true;
    if (f.formation && seen) formationInView = true;
    if (f.ordinaryAfterWave && seen) ordinaryInView = true;
    if (f.dyingFrom >= 0) {
      // With a death begun in frame 100 and 62 frames allowed, over is 0 in frame 162 and 1 in
      // frame 163.
      const int64_t over = frame_ - f.dyingFrom - f.deathFrames;
      if (over > 0) {
        longestDeathLeft_ = std::max(longestDeathLeft_, over);
        // over grows by one each frame, so this counts and logs a fish once while the longest
        // overrun keeps rising.
        if (over == 1) {
          ++deathOverruns_;
          std::fprintf(stderr, "frame %lld: dead fish %lld (picture %d) still on screen after its death\n",
                       static_cast<long long>(frame_), static_cast<long long>(fish->fishIdValue()), f.reslId);
        }
      }
    }
  }
  for (auto it = fish_.begin(); it != fish_.end();) {
    it = it->second.present ? std::next(it) : fish_.erase(it);
  }

  if (!watchingWave_) return;
  // The wait is counted from the last frame a formation fish was in view, in frames the
  // spawner was not frozen, until an ordinary fish that came after the wave's start is in view.
  if (formationInView) {
    unfrozenSinceLeave_ = 0;
    formationLastInView_ = frame_;
    // Overwritten in each of these frames, so an ordinary fish counts only if it is in view in the
    // formation's last visible frame; the wait is then 0.
    ordinaryBack_ = ordinaryInView;
  } else if (!ordinaryBack_) {
    if (ordinaryInView) {
      ordinaryBack_ = true;
    } else if (!frozen) {
      ++unfrozenSinceLeave_;
    }
  }
  if (!formationLeft) formationGone_ = true;
  // Both are needed: ordinary fish may be back while formation fish still remain out of view, and
  // one of those could yet return and restart the count.
  if (formationGone_ && ordinaryBack_) {
    const double gap = unfrozenSinceLeave_ * kStep;
    longestGap_ = std::max(longestGap_, gap);
    if (gap > 5.0) ++gapsOver5_;
    char line[200];
    std::snprintf(line, sizeof line,
                  "wave %d: began at %.1f s, ended at %.1f s; its formation last in view at %.1f s; ordinary fish "
                  "in view %.2f unfrozen s later%s",
                  waves_, waveStarted_ * kStep, waveEnded_ * kStep, formationLastInView_ * kStep, gap,
                  gap > 5.0 ? "  << over 5 s" : "");
    waveLines_.push_back(line);
    ++wavesMeasured_;
    watchingWave_ = false;
  }
}

// Frozen frames, frozen deaths and waves not measured appear in the figures but do not affect the
// result.
bool SeaWatch::report(std::FILE* out) const {
  std::fprintf(out, "frames %lld (%.1f min), %lld of them frozen\n", static_cast<long long>(frame_),
               frame_ * kStep / 60.0, static_cast<long long>(frozenFrames_));
  std::fprintf(out, "fish seen %lld; first shown partly in view: %lld\n", static_cast<long long>(fishSeen_),
               static_cast<long long>(shownInView_));
  std::fprintf(
      out, "deaths %lld (%lld during a freeze); left after their death animation: %lld (longest %lld frames over)\n",
      static_cast<long long>(deaths_), static_cast<long long>(frozenDeaths_), static_cast<long long>(deathOverruns_),
      static_cast<long long>(longestDeathLeft_));
  std::fprintf(out,
               "waves %d, measured %d; longest wait for ordinary fish after a formation left: %.2f s; over 5 s: %d\n",
               waves_, wavesMeasured_, longestGap_, gapsOver5_);
  for (const std::string& line : waveLines_) std::fprintf(out, "  %s\n", line.c_str());
  return shownInView_ == 0 && deathOverruns_ == 0 && gapsOver5_ == 0;
}
