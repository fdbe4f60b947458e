/*
 * Gives each test a temporary asset folder and global state that starts and ends empty. Set-up
 * makes the folder, points the file lookup at it, empties the three caches and installs a log
 * sink; tear-down undoes this. Tests write pictures and text under the root, load them by relative
 * name through the engine, then look at the warnings the sink collected. The recording renderer
 * stands apart from the fixture and keeps the draw calls of the latest frame for inspection.
 */
#pragma once
// Shared by the rendering tests: a throw-away asset folder with small pictures and text
// files written on the spot, caches emptied around each test, captured log lines, and a
// renderer that keeps what it was given.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/render/FontCache.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace reeftest {

// Keeps every draw call; vertices in world design points.
class RecordingRenderer : public reef::Renderer {
 public:
  struct Call {
    const reef::Texture* texture;
    std::vector<reef::Vertex> vertices;
    reef::BlendMode mode;
  };
  bool drawsPixels() const override { return false; }
  void beginFrame(const reef::Rgba&) override { calls.clear(); }
  void drawTriangles(const reef::Texture* texture, const reef::Vertex* v, int count, reef::BlendMode mode) override {
    // The vertices are copied, so a caller may reuse its buffer; the texture is kept as a bare
    // pointer and must outlive any look at it.
    calls.push_back(Call{texture, std::vector<reef::Vertex>(v, v + count), mode});
  }
  void pushClip(const reef::Rect&) override {}
  void popClip() override {}
  void endFrame() override {}
  std::vector<Call> calls;
};

class AssetFolder : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/reef-render-XXXXXX";
    const char* const made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    root = made;
    reef::Files::get().setAssetRoot(root);
    reef::Files::get().setSearchPaths({});
    clearCaches();
    // The sink captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    reef::setLogSink([this](reef::LogLevel level, const std::string& tag, const std::string& line) {
      if (level >= reef::LogLevel::Warn) warnings.push_back(tag + ": " + line);
    });
  }
  void TearDown() override {
    reef::setLogSink({});
    clearCaches();
    reef::FramePool::drain();
    reef::Files::get().setAssetRoot("");
    // The error_code overload reports a failed delete here instead of throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  static void clearCaches() {
    reef::FrameCache::get().clear();
    reef::TextureCache::get().clear();
    reef::FontCache::get().clear();
  }

  std::string path(const std::string& name) const { return root + "/" + name; }

  void writeText(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // colourAt(x, y) gives RGBA as 0xRRGGBBAA, y from the top.
  void writePng(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& colourAt) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    SDL_Surface* const s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
      // Rows are stepped by pitch, since SDL may pad a row beyond w * 4 bytes.
      auto* const row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w; ++x) {
        const uint32_t c = colourAt(x, y);
        row[x * 4 + 0] = uint8_t(c >> 24);
        row[x * 4 + 1] = uint8_t(c >> 16);
        row[x * 4 + 2] = uint8_t(c >> 8);
        row[x * 4 + 3] = uint8_t(c);
      }
    }
    // The result is kept so that the surface is freed before ASSERT_EQ can return early.
    const int saved = IMG_SavePNG(s, path(name).c_str());
    SDL_FreeSurface(s);
    ASSERT_EQ(saved, 0) << IMG_GetError();
  }
  void writeSolidPng(const std::string& name, int w, int h, uint32_t rgba) const {
    writePng(name, w, h, [rgba](int, int) { return rgba; });
  }

  int warningsMentioning(const std::string& word) const {
    int n = 0;
    // Counts log lines, not occurrences: a line with the word twice adds one. The tag in front is
    // searched too.
    for (const std::string& w : warnings) n += w.find(word) != std::string::npos ? 1 : 0;
    return n;
  }

  std::string root;
  std::vector<std::string> warnings;
};

}  // namespace reeftest
