#pragma once
// Every JSON read of the game goes through here: stored values, tables and dumps. Nesting
// is bounded before the parser sees the text, so a hostile file of a million '[' is bad
// input like any other (the caller logs it and keeps its default), never a stack overflow.
#include <rapidjson/document.h>

#include <cstddef>
#include <string>

class JsonText {
 public:
  // Far deeper than any table or stored value of the game.
  static constexpr int kMaxDepth = 64;

  // False on a parse error or nesting past kMaxDepth; `error` says which and where.
  static bool parse(const char* text, size_t size, rapidjson::Document& doc, std::string& error);
  static bool parse(const std::string& text, rapidjson::Document& doc, std::string& error) {
    return parse(text.data(), text.size(), doc, error);
  }

  // The deepest nesting of arrays and objects, counted outside strings; stops counting
  // (and returns more than limit) once past limit.
  static int depth(const char* text, size_t size, int limit);
};
