#pragma once
// Every asset family registers one generator; main runs them in registration order of
// their stage, so that later stages (fonts) can read what earlier ones wrote (text tables).
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Context {
  std::string sources;  // the authored sources: <repo>/assets
  std::string out;      // the generated tree the game's search paths expect
};

// Paths follow the art: their margins come from the fish sheets' sizes.
enum class Stage { Data = 0, Art = 1, Paths = 2, Fonts = 3, Particles = 4, Sound = 5, Review = 6 };

using GenerateFn = std::function<bool(const Context&)>;

struct Registration {
  Registration(Stage stage, const char* name, GenerateFn fn);
};

struct Entry {
  Stage stage;
  std::string name;
  GenerateFn fn;
};

std::vector<Entry>& registry();

}  // namespace assetgen
