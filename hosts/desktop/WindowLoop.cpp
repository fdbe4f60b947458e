#include "WindowLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "ScreenCapture.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"

namespace {
constexpr const char* kTag = "window";
constexpr int kFinger = 0;

reef::Key keyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return reef::Key::Back;
    case SDLK_RETURN:
      return reef::Key::Enter;
    case SDLK_SPACE:
      return reef::Key::Space;
    default:
      return reef::Key::Unknown;
  }
}
}  // namespace

reef::Vec2 WindowLoop::toDesign(const reef::Vec2& p, const reef::Size& window, float designHeight) {
  const float scale = window.height > 0.0f ? designHeight / window.height : 1.0f;
  return reef::Vec2(p.x * scale, designHeight - p.y * scale);
}

reef::Vec2 WindowLoop::toWindow(const reef::Vec2& p, const reef::Size& window, float designHeight) {
  const float scale = designHeight > 0.0f ? window.height / designHeight : 1.0f;
  return reef::Vec2(p.x * scale, (designHeight - p.y) * scale);
}

std::unique_ptr<WindowLoop> WindowLoop::open(const std::string& title) {
  reef::Engine& engine = reef::Engine::get();
  const reef::Size frame = engine.getFrameSize();
  std::unique_ptr<reef::SdlRenderer> renderer =
      reef::SdlRenderer::createWindow(title, static_cast<int>(std::lround(frame.width)),
                                      static_cast<int>(std::lround(frame.height)), engine.getDesignResolution().height);
  if (!renderer) return nullptr;
  SDL_SetWindowResizable(renderer->window(), SDL_TRUE);
  return std::make_unique<WindowLoop>(std::move(renderer));
}

WindowLoop::WindowLoop(std::unique_ptr<reef::SdlRenderer> renderer)
    : renderer_(std::move(renderer)), designHeight_(reef::Engine::get().getDesignResolution().height) {
  reef::Engine& engine = reef::Engine::get();
  engine.setRenderer(renderer_.get());
  engine.setRendering(true);
  followWindowSize();
  lastTick_ = SDL_GetPerformanceCounter();
}

WindowLoop::~WindowLoop() {
  reef::Engine& engine = reef::Engine::get();
  if (engine.getRenderer() == renderer_.get()) engine.setRenderer(nullptr);
}

reef::Size WindowLoop::windowSize() const {
  int w = 1;
  int h = 1;
  SDL_GetWindowSize(renderer_->window(), &w, &h);
  return reef::Size(static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h)));
}

void WindowLoop::followWindowSize() {
  renderer_->followOutputSize();
  // The design resolution picked at launch stays; only the frame (and so the visible width) moves.
  reef::Engine::get().setFrameSize(
      reef::Size(static_cast<float>(renderer_->pixelWidth()), static_cast<float>(renderer_->pixelHeight())));
}

void WindowLoop::toggleFullScreen() {
  SDL_Window* const window = renderer_->window();
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) SDL_GetWindowSize(window, &windowedWidth_, &windowedHeight_);
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    reef::logWarn(kTag, "cannot toggle full screen: %s", SDL_GetError());
  }
  // Some window systems restore the window without telling SDL its size: say it ourselves.
  if (full && windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(window, windowedWidth_, windowedHeight_);
  followWindowSize();
}

void WindowLoop::pumpEvents() {
  reef::Input& input = reef::Input::get();
  const reef::Size size = windowSize();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        FrameDriver::closeRequest();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) followWindowSize();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) FrameDriver::closeRequest();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || mouseHeld_) break;
        mouseHeld_ = true;
        input.queueTouchBegan(kFinger, toDesign(reef::Vec2(e.button.x, e.button.y), size, designHeight_));
        break;
      case SDL_MOUSEMOTION:
        if (!mouseHeld_) break;
        input.queueTouchMoved(kFinger, toDesign(reef::Vec2(e.motion.x, e.motion.y), size, designHeight_));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
        mouseHeld_ = false;
        input.queueTouchEnded(kFinger, toDesign(reef::Vec2(e.button.x, e.button.y), size, designHeight_));
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) {
          if (e.key.repeat == 0) toggleFullScreen();
        } else if (keyOf(e.key.keysym.sym) != reef::Key::Unknown) {
          input.queueKeyPressed(keyOf(e.key.keysym.sym));
        }
        break;
      case SDL_KEYUP:
        if (keyOf(e.key.keysym.sym) != reef::Key::Unknown) input.queueKeyReleased(keyOf(e.key.keysym.sym));
        break;
      default:
        break;
    }
  }
}

bool WindowLoop::step() {
  reef::Engine& engine = reef::Engine::get();
  if (engine.isEnded()) return false;
  pumpEvents();
  if (engine.isEnded()) return false;

  // Sleep off what is left of this frame's sixtieth, then step by the time really gone.
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastTick_) / frequency;
  if (spent < kFrameSeconds) SDL_Delay(static_cast<uint32_t>((kFrameSeconds - spent) * 1000.0));
  const uint64_t now = SDL_GetPerformanceCounter();
  const double dt = std::min(kLongestStep, static_cast<double>(now - lastTick_) / frequency);
  lastTick_ = now;

  if (engine.isAnimating()) {
    engine.frame(static_cast<float>(dt));
  } else {
    // In the background the window still shows its last picture.
    SDL_Delay(static_cast<uint32_t>(kFrameSeconds * 1000.0));
  }
  return !engine.isEnded();
}

void WindowLoop::run(int64_t frames) {
  for (int64_t i = 0; frames < 0 || i < frames; ++i) {
    if (!step()) return;
  }
}

void WindowLoop::pushMouse(uint32_t type, const reef::Vec2& designPoint, bool held) {
  const reef::Vec2 p = toWindow(designPoint, windowSize(), designHeight_);
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(renderer_->window());
    e.motion.x = static_cast<int>(std::lround(p.x));
    e.motion.y = static_cast<int>(std::lround(p.y));
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
  } else {
    e.button.windowID = SDL_GetWindowID(renderer_->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = held ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(std::lround(p.x));
    e.button.y = static_cast<int>(std::lround(p.y));
  }
  if (SDL_PushEvent(&e) < 0) reef::logWarn(kTag, "cannot queue a mouse event: %s", SDL_GetError());
}

void WindowLoop::pushKey(int sdlKey) {
  for (const uint32_t type : {static_cast<uint32_t>(SDL_KEYDOWN), static_cast<uint32_t>(SDL_KEYUP)}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(renderer_->window());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    if (SDL_PushEvent(&e) < 0) reef::logWarn(kTag, "cannot queue a key event: %s", SDL_GetError());
  }
}

void WindowLoop::fingerDown(const reef::Vec2& p) { pushMouse(SDL_MOUSEBUTTONDOWN, p, true); }
void WindowLoop::fingerMove(const reef::Vec2& p) { pushMouse(SDL_MOUSEMOTION, p, true); }
void WindowLoop::fingerUp(const reef::Vec2& p) { pushMouse(SDL_MOUSEBUTTONUP, p, false); }
void WindowLoop::backKey() { pushKey(SDLK_ESCAPE); }

void WindowLoop::closeRequest() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  if (SDL_PushEvent(&e) < 0) FrameDriver::closeRequest();
}

bool WindowLoop::screenshot(const std::string& file, std::string& error) {
  return ScreenCapture::save(*renderer_, file, error);
}
