#pragma once
// The engine loop: one running scene, the design resolution, frame pacing and the frame
// order (input, timers, actions, contacts, render, frame pool). Hosts own the process and
// call frame(); the game's application object gets the launch and lifecycle callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace reef {

class Renderer;
class Scene;

// Where one frame's work went, in milliseconds. The engine fills it only for a host that
// asked (setFrameTimes), so a frame nobody watches reads no clock.
struct FrameTimes {
  double input = 0.0;  // frame hooks and the queued touches and keys
  double timers = 0.0;
  double actions = 0.0;
  double contacts = 0.0;
  double draw = 0.0;     // the scene walked into the renderer
  double present = 0.0;  // the renderer finishing the frame (rasterising, presenting)
};

struct ContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The application delegate. Constructing one makes it the process's application.
class AppBase {
 public:
  AppBase();
  virtual ~AppBase();
  virtual void initContextAttributes(ContextAttributes& /*attributes*/) {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
  static AppBase* instance();
};

class Engine {
 public:
  static Engine& get();

  // --- view ---
  bool hasView() const { return hasView_; }
  void createView(const std::string& title);  // the host sets the frame size first
  const std::string& viewTitle() const { return title_; }
  void setFrameSize(const Size& pixels);
  Size getFrameSize() const { return frameSize_; }
  // Fixed-height policy: the design height stays; the visible width follows the frame.
  void setDesignResolution(const Size& design);
  Size getDesignResolution() const { return design_; }
  Size getVisibleSize() const { return visible_; }
  Size getWinSize() const { return visible_; }
  // The frame period the hosts pace and step by; a period that is not in (0, 1] s is refused.
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return interval_; }
  ContextAttributes& contextAttributes() { return attributes_; }

  // --- scenes ---
  void runWithScene(Scene* scene);
  // Takes effect at the start of the next frame, without a transition.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const;
  // Ends the engine: hosts stop their loop when isEnded() turns true.
  void end();
  bool isEnded() const { return ended_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }

  // --- the loop ---
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }
  // Whether frame() renders (hosts turn it off for fast headless runs).
  void setRendering(bool on) { rendering_ = on; }
  bool isRendering() const { return rendering_; }
  void frame(float dt);
  uint64_t getFrameCount() const { return frames_; }
  // Each frame() from now on writes its phases into `out` (nullptr: none, no clock read).
  void setFrameTimes(FrameTimes* out) { times_ = out; }
  double getTotalTime() const { return totalTime_; }
  // Called at the start of each frame, before input (the analytics tick and the like).
  void addFrameHook(const std::string& key, std::function<void(float)> hook);
  void removeFrameHook(const std::string& key);

  // Forgets the running scene and every scheduled thing (between tests).
  void reset();

 private:
  Engine() = default;
  void swapScene();
  void updateVisibleSize();
  void tearDown();

  bool hasView_ = false;
  std::string title_;
  Size frameSize_{1136, 640};
  Size design_{1136, 640};
  Size visible_{1136, 640};
  double interval_ = 1.0 / 60.0;
  ContextAttributes attributes_;
  Handle<Scene> running_;
  Handle<Scene> next_;
  bool ended_ = false;
  bool animating_ = true;
  Renderer* renderer_ = nullptr;
  FrameTimes* times_ = nullptr;
  bool rendering_ = true;
  uint64_t frames_ = 0;
  double totalTime_ = 0.0;
  struct Hook {
    std::string key;
    std::function<void(float)> fn;
  };
  std::vector<Hook> hooks_;
};

}  // namespace reef
