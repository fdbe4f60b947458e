// The ".property" text tables and the number lists read out of them.
#include "FuzzSupport.h"
#include "services/TextUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::quietLogs(), true);
  (void)ready;
  const std::string text = fuzz::asText(data, size);
  const std::unique_ptr<TextUtils::StringMap> table = TextUtils::readStringMapFromString(text);
  // Any text, even empty, must give a table, perhaps one without entries; null counts as a
  // failure.
  if (!table) std::abort();
  for (const auto& entry : *table) {
    // The count passed below must stay equal to this array's length.
    int range[4] = {0, 0, 0, 0};
    TextUtils::getPlistRang(entry.second, ",", range, 4);
    (void)TextUtils::split(entry.second, "|");
    // Trimming works in place and map keys are const, hence the copy.
    std::string trimmed = entry.first;
    TextUtils::trim(trimmed);
  }
  return 0;
}
