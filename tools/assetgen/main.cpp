// assetgen --sources DIR --out DIR [--only NAME]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Generator.h"

namespace assetgen {

// The list is built on first use because Registration objects in other source files add to it
// before main(), in no fixed order between files; a plain global might not exist yet.
std::vector<Entry>& registry() {
  static std::vector<Entry> entries;
  return entries;
}

Registration::Registration(Stage stage, const char* name, GenerateFn fn) {
  registry().push_back({stage, name, std::move(fn)});
}

}  // namespace assetgen

int main(int argc, char** argv) {
  assetgen::Context ctx;
  std::string only;
  // Each option takes the next argument as its value. An option left without one falls through to
  // the usage message, as an unknown word does, and exits with 2.
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--sources") && hasValue) {
      ctx.sources = argv[++i];
    } else if (!std::strcmp(argv[i], "--out") && hasValue) {
      ctx.out = argv[++i];
    } else if (!std::strcmp(argv[i], "--only") && hasValue) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: assetgen --sources DIR --out DIR [--only NAME]\n");
      return 2;
    }
  }
  if (ctx.sources.empty() || ctx.out.empty()) {
    std::fprintf(stderr, "assetgen: --sources and --out are required\n");
    return 2;
  }
  std::filesystem::create_directories(ctx.out);

  // A copy is sorted, so the registry itself keeps its order.
  auto entries = assetgen::registry();
  // Static registration order differs between link orders; the stage and name make it fixed.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.stage != b.stage ? a.stage < b.stage : a.name < b.name; });
  int failures = 0;
  // A failed stage does not stop the ones after it; it only makes the exit code 1.
  for (const auto& e : entries) {
    if (!only.empty() && e.name != only) continue;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = e.fn(ctx);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %-12s %s (%.2f s)\n", e.name.c_str(), ok ? "ok" : "FAILED", secs);
    if (!ok) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
