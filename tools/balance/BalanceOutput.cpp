/*
 * Turns finished balance rows into text and hands it back as strings, doing no output of its own.
 * The table and CSV forms send each row through one shared printf-style formatter, so their
 * formats must take the same arguments in the same order. JSON goes through a streaming writer in
 * a single pass instead. Rows come out in the order they were given.
 */
#include "BalanceOutput.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

namespace {
// The level goes in as text so pooled rows can read "all".
std::string line(const char* fmt, const BalanceRow& row) {
  // A format must take an int, two strings, three doubles and a long long, in that order.
  const std::string level = row.level == 0 ? "all" : std::to_string(row.level);
  char text[256];
  std::snprintf(text, sizeof text, fmt, row.room, level.c_str(), row.method.c_str(), row.value, row.ciLow, row.ciHigh,
                static_cast<long long>(row.shots));
  return text;
}
}  // namespace

std::string BalanceOutput::table(const std::vector<BalanceRow>& rows, const std::vector<BalanceRow>& pooled,
                                 const BalanceThroughput& speed) {
  const auto add = [](std::string& out, const BalanceRow& row, const char* fmt) {
    // An interval that still touches the band gets no flag: [0.85, 0.92] passes, [0.85, 0.89] is
    // marked.
    out += line(fmt, row);
    // Flag only what the interval itself puts outside the band: short game runs are wide.
    out += (row.ciHigh < 0.90 || row.ciLow > 0.98) ? "  outside 0.90-0.98\n" : "\n";
  };
  std::string out = "room level method      return  95% interval        shots\n";
  for (const BalanceRow& row : rows) add(out, row, "%4d %5s %-10s %7.4f  [%7.4f, %7.4f] %10lld");
  if (!pooled.empty()) {
    out += "\nall levels together (price and payout both scale with the level, so it cancels):\n";
    for (const BalanceRow& row : pooled) add(out, row, "%4d %5s %-10s %7.4f  [%7.4f, %7.4f] %10lld");
  }
  char text[200];
  // Dividing by 60 turns game seconds into game minutes: 3600 per wall minute prints as 60.0.
  std::snprintf(text, sizeof text,
                "Monte-Carlo: %.2f million shots per second; game: %.1f minutes of play per minute\n",
                speed.monteCarloShotsPerSecond / 1e6, speed.gameSecondsPerMinute / 60.0);
  return out + text;
}

std::string BalanceOutput::csv(const std::vector<BalanceRow>& rows) {
  std::string out = "room,level,method,return,ciLow,ciHigh,shots\n";
  // Fields are not quoted, so a method name must not contain a comma.
  for (const BalanceRow& row : rows) out += line("%d,%s,%s,%.6f,%.6f,%.6f,%lld\n", row);
  return out;
}

namespace {
// Writes one whole array as the value of the key the caller has just written.
void writeRows(rapidjson::Writer<rapidjson::StringBuffer>& w, const std::vector<BalanceRow>& rows) {
  w.StartArray();
  for (const BalanceRow& row : rows) {
    w.StartObject();
    w.Key("room");
    w.Int(row.room);
    w.Key("level");
    // Pooled rows keep the number 0 here, where the table prints "all".
    w.Int(row.level);
    w.Key("method");
    w.String(row.method.c_str());
    w.Key("return");
    w.Double(row.value);
    w.Key("ciLow");
    w.Double(row.ciLow);
    w.Key("ciHigh");
    w.Double(row.ciHigh);
    w.Key("shots");
    w.Int64(row.shots);
    w.EndObject();
  }
  w.EndArray();
}
}  // namespace

std::string BalanceOutput::json(const std::vector<BalanceRow>& rows, const std::vector<BalanceRow>& pooled,
                                const BalanceThroughput& speed) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.StartObject();
  w.Key("rows");
  writeRows(w, rows);
  w.Key("pooled");
  writeRows(w, pooled);
  w.Key("throughput");
  w.StartObject();
  w.Key("montecarloShotsPerSecond");
  w.Double(speed.monteCarloShotsPerSecond);
  w.Key("gameSecondsPerMinute");
  w.Double(speed.gameSecondsPerMinute);
  w.EndObject();
  w.EndObject();
  return std::string(buffer.GetString()) + "\n";
}
