// The automation script: the whole text is checked before anything runs, so parsing is
// where hostile text meets the host.
#include "FuzzSupport.h"
#include "ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::quietLogs(), true);
  (void)ready;
  ScriptRunner runner;
  std::string error;
  if (!runner.parse(fuzz::asText(data, size), "fuzz.txt", error)) {
    if (error.empty() || !runner.empty()) std::abort();  // refused scripts say why and keep nothing
  }
  return 0;
}
