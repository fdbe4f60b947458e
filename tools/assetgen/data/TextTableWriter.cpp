/*
 * Checks all the language files before it writes any. writeAll() reads each one and lets parse()
 * split it into lines and fill a key map, then compares the maps with one another, and only then
 * writes. The maps serve the checks alone: what goes out is the text as it was read, blank lines
 * and line ends included. The vectors names, contents and tables run in parallel, one entry per
 * language.
 */
#include "data/TextTableWriter.h"

#include <vector>

#include "data/DataFiles.h"

namespace assetgen {
namespace data {
namespace {

const char* const kLanguages[] = {"en_US", "zh_CN"};

// "key" = "value"; with a non-empty key and no quote inside either.
bool parseLine(const std::string& line, std::string& key, std::string& value) {
  if (line.size() < 2 || line[0] != '"') return false;
  const size_t keyEnd = line.find('"', 1);
  if (keyEnd == std::string::npos || keyEnd == 1) return false;
  const std::string separator = "\" = \"";
  // Traced for "a" = "b"; keyEnd is 2, the five-character separator puts valueStart at 7, and
  // valueEnd is 8, with only the closing quote and semicolon left. The spacing must match exactly.
  if (line.compare(keyEnd, separator.size(), separator) != 0) return false;
  const size_t valueStart = keyEnd + separator.size();
  const size_t valueEnd = line.find('"', valueStart);
  // Comparing to the end of the line refuses anything after the semicolon, even a space. The value
  // may be empty.
  if (valueEnd == std::string::npos || line.compare(valueEnd, std::string::npos, "\";") != 0) return false;
  key = line.substr(1, keyEnd - 1);
  value = line.substr(valueStart, valueEnd - valueStart);
  return true;
}

}  // namespace

TextTableWriter::TextTableWriter(std::string sources, std::string out)
    : sources_(std::move(sources)), out_(std::move(out)) {}

bool TextTableWriter::parse(const std::string& text, std::map<std::string, std::string>& records, std::string& error) {
  size_t start = 0;
  int lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string key;
    std::string value;
    if (!parseLine(line, key, value)) {
      error = "line " + std::to_string(lineNumber) + " is not one record \"key\" = \"value\";";
      return false;
    }
    // emplace() leaves an existing key alone and returns false. Records already in the caller's
    // map count as duplicates too.
    if (!records.emplace(key, value).second) {
      error = "line " + std::to_string(lineNumber) + ": \"" + key + "\" appears twice";
      return false;
    }
  }
  return true;
}

bool TextTableWriter::writeAll(std::string& errors) const {
  bool ok = true;
  std::vector<std::string> names;
  std::vector<std::string> contents;
  std::vector<std::map<std::string, std::string>> tables;
  for (const char* language : kLanguages) {
    names.push_back(std::string("text.property.") + language);
    const std::string source = sources_ + "/text/" + names.back();
    std::string error;
    contents.emplace_back();
    tables.emplace_back();
    if (!DataFiles::read(source, contents.back(), error)) {
      errors += error + "\n";
      ok = false;
    } else if (!parse(contents.back(), tables.back(), error)) {
      errors += source + ": " + error + "\n";
      ok = false;
    }
  }
  // A table that failed to parse is incomplete, so comparing keys now would add false reports.
  if (!ok) return false;
  // A key that only one language has shows its raw name to the other language's players.
  for (size_t a = 0; a < tables.size(); ++a) {
    for (const auto& record : tables[a]) {
      for (size_t b = 0; b < tables.size(); ++b) {
        if (tables[b].count(record.first) == 0) {
          errors += names[b] + " lacks the key \"" + record.first + "\" that " + names[a] + " has\n";
          ok = false;
        }
      }
    }
  }
  if (!ok) return false;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string error;
    if (!DataFiles::write(out_ + "/configs/" + names[i], contents[i], error)) {
      errors += error + "\n";
      ok = false;
    }
  }
  return ok;
}

}  // namespace data
}  // namespace assetgen
