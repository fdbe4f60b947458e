#include "services/JsonText.h"

#include <rapidjson/error/en.h>

#include <cstdio>

int JsonText::depth(const char* text, size_t size, int limit) {
  int level = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character, whatever it is
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++level > deepest) deepest = level;
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && level > 0) {
      --level;
    }
  }
  return deepest;
}

bool JsonText::parse(const char* text, size_t size, rapidjson::Document& doc, std::string& error) {
  if (depth(text, size, kMaxDepth) > kMaxDepth) {
    doc.SetNull();
    error = "nested deeper than " + std::to_string(kMaxDepth);
    return false;
  }
  // Iterative: the parser's own stack is on the heap whatever the text holds.
  doc.Parse<rapidjson::kParseIterativeFlag>(text, size);
  if (doc.HasParseError()) {
    char where[96];
    std::snprintf(where, sizeof where, "%s at offset %zu", rapidjson::GetParseError_En(doc.GetParseError()),
                  doc.GetErrorOffset());
    error = where;
    return false;
  }
  return true;
}
