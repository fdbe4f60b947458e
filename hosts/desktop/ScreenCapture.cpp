/*
 * Renders the running scene once more, over opaque black, and hands the finished frame to the PNG
 * writer. The offscreen entry builds a renderer that lives only for the call and then goes through
 * the same drawing code, so both kinds of run share one path.
 */
#include "ScreenCapture.h"

#include <cmath>
#include <memory>

#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

bool ScreenCapture::save(reef::SdlRenderer& renderer, const std::string& file, std::string& error) {
  reef::Scene* const scene = reef::Engine::get().getRunningScene();
  if (scene == nullptr) {
    error = "no screen is running yet; nothing to take a screenshot of";
    return false;
  }
  // A window presents what it draws, so keep a copy of this frame before it goes.
  renderer.captureNextFrame();
  renderer.beginFrame(reef::Rgba{0, 0, 0, 255});
  scene->visit(renderer, reef::Transform{}, 1.0f);
  renderer.endFrame();
  if (!reef::Screenshot::savePng(renderer, file)) {
    error = "cannot write the screenshot " + file;
    return false;
  }
  return true;
}

bool ScreenCapture::saveOffscreen(const std::string& file, std::string& error) {
  const reef::Engine& engine = reef::Engine::get();
  const reef::Size frame = engine.getFrameSize();
  // Rounded to whole pixels, so a width of 1279.6 gives 1280, while the design height goes along
  // unrounded.
  const int w = static_cast<int>(std::lround(frame.width));
  const int h = static_cast<int>(std::lround(frame.height));
  const std::unique_ptr<reef::SdlRenderer> renderer =
      reef::SdlRenderer::createOffscreen(w, h, engine.getDesignResolution().height);
  if (!renderer) {
    error = "cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " surface for the screenshot";
    return false;
  }
  return save(*renderer, file, error);
}
