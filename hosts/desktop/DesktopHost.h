#pragma once
// Wires the engine's platform services and the game together for one desktop run: asset
// folder, save-data folder and store, seed, language, date, frame size, host services and
// the launch. Owns what must outlive the run and takes it down in order.
#include <cstdint>
#include <memory>
#include <string>

#include "DesktopServices.h"
#include "HostOptions.h"

class FishApplication;

class DesktopHost {
 public:
  static constexpr const char* kStoreFile = "fishgame.db";

  DesktopHost();
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // False with a one-line reason when the data folder cannot be used.
  bool prepare(const HostOptions& options, std::string& error);
  // Runs the game's launch (design resolution, player, first screen); with a room id,
  // then enters that room's fishing screen the way the lobby does.
  void launch(int64_t roomId = -1);
  // One log line: frames run, the screen and the balances.
  void logSummary() const;
  // Drops the scene graph while the engine still stands, then closes the store.
  void shutdown();

  const DesktopServices& services() const { return services_; }

 private:
  void enterRoom(int64_t roomId);

  DesktopServices services_;
  std::unique_ptr<FishApplication> app_;
  bool down_ = false;
};
