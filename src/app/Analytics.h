#pragma once
// Our own stand-in for the analytics kit of the mobile build: it logs the session's
// milestones and runs a per-frame tick as an engine frame hook. No data leaves the process.
#include <cstdint>
#include <string>

class Analytics {
 public:
  static Analytics& getInstance();

  // Installs the per-frame tick (engine frame hook "analytics"); again replaces it.
  void scheduleTick();
  void start(const std::string& appKey, const std::string& channel);
  void enterBackground();
  void enterForeground();
  void end();
  // The mobile kit takes the Java VM at library load; the stand-in only keeps it.
  void setJavaVM(void* vm) { javaVM_ = vm; }
  void* javaVM() const { return javaVM_; }

  bool isStarted() const { return started; }
  bool isInBackground() const { return background_; }
  uint64_t ticks() const { return ticks_; }

 private:
  Analytics() = default;

  bool started = false;
  bool background_ = false;
  uint64_t ticks_ = 0;
  void* javaVM_ = nullptr;
};
