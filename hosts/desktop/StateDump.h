#pragma once
// The JSON state dump that scripts, tests and bug reports read: one object whose sections
// come from a table in StateDump.cpp (add a row for a new section; keys, once there, stay).
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

class DesktopServices;

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// What the sections may read besides the engine and the game's singletons.
struct DumpContext {
  const DesktopServices* services = nullptr;
};

class StateDump {
 public:
  explicit StateDump(const DumpContext& context) : context_(context) {}

  std::string toJson() const;
  // "-" is standard output. Files are replaced whole, never left half written.
  bool write(const std::string& file, std::string& error) const;

  // For section writers: non-finite numbers become null, broken UTF-8 becomes U+FFFD.
  static void number(JsonWriter& out, double value);
  static void text(JsonWriter& out, const std::string& value);

 private:
  DumpContext context_;
};
