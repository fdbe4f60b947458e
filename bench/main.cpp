// The benchmark runner: the machine first, so every saved output says where it ran.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  // Stays "unknown" when the file cannot be opened or has no model line.
  char model[256] = "unknown";
  if (FILE* const f = std::fopen("/proc/cpuinfo", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      if (std::strncmp(line, "model name", 10) != 0) continue;
      const char* const colon = std::strchr(line, ':');
      if (colon != nullptr) std::snprintf(model, sizeof model, "%s", colon + 2);
      // fgets keeps the newline, so it is cut here; with none, this only rewrites the terminator.
      model[std::strcspn(model, "\n")] = '\0';
      break;
    }
    std::fclose(f);
  }
  std::printf("machine: %u threads, %s\n", std::thread::hardware_concurrency(), model);
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken the flags it knows out of argv, so anything left ends the run
  // before a benchmark starts.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
