/*
 * Turns script text into a list of checked commands and plays them against a FrameDriver, one
 * after another. load() hands the file's text to parse(), which splits each line into words and
 * lets parseLine() check it; one bad line empties the list, so nothing of a faulty script runs.
 * run() then walks the list, stepping frames and delivering input, and compares a fresh state dump
 * for each expect. The finger state links the calls: parse() starts from what the last run() left
 * held, so a following script must be parsed after the one before it has run.
 */
#include "ScriptRunner.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FrameDriver.h"
#include "StateDump.h"
#include "services/JsonText.h"

namespace {

constexpr const char* kOps[] = {"==", "!=", "<", "<=", ">", ">="};

// Takes the word only if strtod consumes it whole and the value is finite, so "12px", "nan" and
// "1e999" are refused. out is left alone on failure, which lets callers keep their default.
bool toNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* const begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(begin, &end);
  if (end != begin + text.size() || errno == ERANGE || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Digits only, so a sign or a decimal point is refused. The ten-character limit keeps strtoll far
// from overflow; the final bound then turns away values such as 1000000001, though out is already
// written by then.
bool toCount(const std::string& text, long long& out) {
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  out = std::strtoll(text.c_str(), nullptr, 10);
  return out <= 1000000000LL;
}

// Words split at blanks; "a quoted text" is one word (without its quotes) and may hold
// blanks and "#"; an unquoted "#" starts a comment. False for an unclosed quote.
bool wordsOf(const std::string& line, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      words.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      // A "#" ends a word even without a blank before it, so "frames 5#x" gives "frames" and "5".
      // A quote inside an unquoted word is an ordinary character.
      const std::size_t end = line.find_first_of(" \t\r#", i);
      words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? line.size() : end;
    }
  }
  return true;
}

// Needs only == and < from T, so numbers and strings share it; strings compare byte by byte. An op
// not named here falls through to >=, which is right only because parseLine() admits nothing
// outside kOps.
template <class T>
bool ordered(const T& a, const std::string& op, const T& b) {
  if (op == "==") return a == b;
  if (op == "!=") return !(a == b);
  if (op == "<") return a < b;
  if (op == "<=") return !(b < a);
  if (op == ">") return b < a;
  return !(a < b);  // >=
}

std::string compact(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
  value.Accept(out);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Text for the terminal: valid UTF-8 and printable characters as they are, every other byte
// as \xHH, so binary junk in a script cannot drive the terminal.
std::string printable(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
    if (c >= 0x80 && length == 1) length = 0;  // a byte no UTF-8 sequence starts with
    // A missing or wrong continuation byte sets length to 0, which also ends this loop; the lead
    // byte is then escaped alone and scanning resumes at the next byte.
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
    }
    if (length > 1 || (length == 1 && c >= 0x20 && c != 0x7F) || c == '\t') {
      out.append(text, i, std::max<std::size_t>(length, 1));
      i += std::max<std::size_t>(length, 1);
      continue;
    }
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02X", c);
    out += code;
    ++i;
  }
  return out;
}

}  // namespace

bool ScriptRunner::load(const std::string& file, std::string& error) {
  std::error_code ec;
  // On some systems a folder opens like a file and fails only when read, which would let it pass
  // as an empty script.
  if (std::filesystem::is_directory(file, ec)) {
    error = "cannot read the script " + file + ": it is a folder";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + file;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), file, error);
}

bool ScriptRunner::parse(const std::string& text, const std::string& name, std::string& error) {
  name_ = name;
  commands_.clear();
  // An editor's byte-order mark is no part of the first command.
  const bool marked = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::istringstream in(marked ? text.substr(3) : text);
  // Starting from held_ lets a script begin with "move" or "up" when the one before it ended with
  // the finger down.
  bool fingerDown = held_;
  int line = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++line;
    std::vector<std::string> words;
    if (!wordsOf(raw, words)) {
      error = name + " line " + std::to_string(line) + ": a quote is not closed";
      commands_.clear();
      return false;
    }
    if (words.empty()) continue;
    Command command{};
    std::string why;
    if (!parseLine(words, line, fingerDown, command, why)) {
      error = name + " line " + std::to_string(line) + ": " + printable(why);
      commands_.clear();
      return false;
    }
    commands_.push_back(command);
  }
  heldAfter_ = fingerDown;
  return true;
}

// Checks one line and fills only the fields its verb uses; words must not be empty. fingerDown is
// the finger's state as the script would have it at this line, and "down" and "up" change it for
// the lines that follow, so an impossible sequence is caught before anything runs.
bool ScriptRunner::parseLine(const std::vector<std::string>& words, int line, bool& fingerDown, Command& out,
                             std::string& error) const {
  const std::string& verb = words[0];
  const std::size_t args = words.size() - 1;
  out.line = line;
  const auto wants = [&](std::size_t n, const char* form) {
    if (args == n) return true;
    error = std::string("\"") + verb + "\" takes " + form;
    return false;
  };
  // Reads words[1] and words[2] unchecked, so wants(2, ...) has to pass first; the || at the call
  // keeps that order.
  const auto point = [&]() {
    double x = 0, y = 0;
    if (!toNumber(words[1], x) || !toNumber(words[2], y)) {
      error = "\"" + words[1] + " " + words[2] + "\" is not a point X Y";
      return false;
    }
    out.point = reef::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
  };

  if (verb == "frames") {
    out.op = Op::Frames;
    if (!wants(1, "a number of frames")) return false;
    if (!toCount(words[1], out.count)) {
      error = "\"" + words[1] + "\" is not a number of frames";
      return false;
    }
    return true;
  }
  if (verb == "wait") {
    out.op = Op::Wait;
    if (!wants(1, "a number of seconds")) return false;
    if (!toNumber(words[1], out.seconds) || out.seconds < 0 || out.seconds > 1e7) {
      error = "\"" + words[1] + "\" is not a number of seconds";
      return false;
    }
    return true;
  }
  if (verb == "down" || verb == "move" || verb == "tap") {
    out.op = verb == "down" ? Op::Down : verb == "move" ? Op::Move : Op::Tap;
    if (!wants(2, "a point X Y") || !point()) return false;
    if (out.op == Op::Move && !fingerDown) {
      error = "move without a finger down";
      return false;
    }
    // A tap presses and lifts by itself, so it needs the finger up just as "down" does, and it
    // leaves fingerDown as it was.
    if (out.op != Op::Move && fingerDown) {
      error = verb + " while a finger is already down";
      return false;
    }
    if (out.op == Op::Down) fingerDown = true;
    return true;
  }
  if (verb == "up") {
    out.op = Op::Up;
    if (!wants(0, "nothing")) return false;
    if (!fingerDown) {
      error = "up without a finger down";
      return false;
    }
    fingerDown = false;
    return true;
  }
  if (verb == "back") {
    out.op = Op::Back;
    return wants(0, "nothing");
  }
  if (verb == "close") {
    out.op = Op::Close;
    return wants(0, "nothing");
  }
  if (verb == "screenshot") {
    out.op = Op::Screenshot;
    if (!wants(1, "a PNG file")) return false;
    out.path = words[1];
    return true;
  }
  if (verb == "dump") {
    out.op = Op::Dump;
    if (!wants(1, "a file, or - for standard output")) return false;
    out.path = words[1];
    return true;
  }
  if (verb == "expect") {
    out.op = Op::Expect;
    if (!wants(3, "PATH OP VALUE")) return false;
    out.path = words[1];
    out.compare = words[2];
    out.value = words[3];
    for (const char* op : kOps) {
      if (out.compare == op) return true;
    }
    error = "\"" + out.compare + "\" is not one of == != < <= > >=";
    return false;
  }
  error = "unknown command \"" + verb + "\"";
  return false;
}

// Plays the parsed commands in order. A failed screenshot, dump or expect is reported and counted
// and the script goes on; only step() returning false ends it early, and that adds nothing to the
// count.
int ScriptRunner::run(FrameDriver& driver, const StateDump& dump) {
  // Kept in a member, so an "up" in a later script lifts the finger where this one left it.
  reef::Vec2& finger = finger_;
  held_ = heldAfter_;
  int failures = 0;
  const auto report = [&](const Command& c, const std::string& what) {
    std::fprintf(stderr, "fishgame: %s line %d: %s\n", name_.c_str(), c.line, what.c_str());
    ++failures;
  };

  for (const Command& c : commands_) {
    bool alive = true;
    switch (c.op) {
      case Op::Frames:
        for (long long i = 0; i < c.count && alive; ++i) alive = driver.step();
        break;
      case Op::Wait: {
        // Whole frames covering the time; a hair of slack so 0.5 s is 30 frames, not 31.
        const long long frames = static_cast<long long>(std::ceil(c.seconds / driver.stepSeconds() - 1e-6));
        for (long long i = 0; i < frames && alive; ++i) alive = driver.step();
        break;
      }
      case Op::Down:
        finger = c.point;
        driver.fingerDown(finger);
        alive = driver.step();
        break;
      case Op::Move:
        finger = c.point;
        driver.fingerMove(finger);
        alive = driver.step();
        break;
      case Op::Up:
        driver.fingerUp(finger);
        alive = driver.step();
        break;
      case Op::Tap:
        driver.fingerDown(c.point);
        alive = driver.step();
        if (alive) {
          driver.fingerUp(c.point);
          alive = driver.step();
        }
        break;
      case Op::Back:
        driver.backKey();
        alive = driver.step();
        break;
      case Op::Close:
        driver.closeRequest();
        alive = driver.step();
        break;
      case Op::Screenshot: {
        std::string error;
        if (!driver.screenshot(c.path, error)) report(c, error);
        break;
      }
      case Op::Dump: {
        std::string error;
        if (!dump.write(c.path, error)) report(c, error);
        break;
      }
      case Op::Expect: {
        std::string saw;
        if (!expect(c, dump.toJson(), saw)) {
          report(c, "expect " + c.path + " " + c.compare + " " + c.value + " failed: saw " + saw);
        }
        break;
      }
    }
    if (!alive) {
      std::fprintf(stderr, "fishgame: %s line %d: the game ended; the rest of the script is skipped\n", name_.c_str(),
                   c.line);
      break;
    }
  }
  return failures;
}

// Finds the value at the dotted path and compares it by kind: as numbers when both sides read as
// numbers, else strings as text, and true, false and null by their words. saw gets the value
// found, or the reason there is none.
bool ScriptRunner::expect(const Command& command, const std::string& json, std::string& saw) const {
  rapidjson::Document doc;
  std::string error;
  if (!JsonText::parse(json, doc, error)) {
    saw = "a dump that does not parse";
    return false;
  }

  // Walk the dotted path; "length" of an array is its size.
  const rapidjson::Value* at = &doc;
  rapidjson::Value length;
  // "dialogs.0.title" takes the member dialogs, its item 0, then that item's title. An empty path
  // has no segments and leaves at on the whole document.
  std::istringstream segments(command.path);
  for (std::string segment; std::getline(segments, segment, '.');) {
    if (at->IsObject()) {
      const auto member = at->FindMember(segment.c_str());
      at = member == at->MemberEnd() ? nullptr : &member->value;
    } else if (at->IsArray() && segment == "length") {
      length.SetUint(at->Size());
      at = &length;
    } else if (at->IsArray()) {
      long long index = 0;
      // toCount() refuses anything but digits, so a negative index or a word finds nothing, as
      // does an index past the end.
      at = toCount(segment, index) && index < at->Size() ? &(*at)[static_cast<rapidjson::SizeType>(index)] : nullptr;
    } else {
      at = nullptr;
    }
    if (at == nullptr) {
      saw = "nothing at " + command.path;
      return false;
    }
  }
  saw = compact(*at);

  const std::string& op = command.compare;
  const bool equality = op == "==" || op == "!=";
  double wanted = 0;
  const bool wantedNumber = toNumber(command.value, wanted);
  double have = 0;
  const bool haveNumber =
      at->IsNumber() ? (have = at->GetDouble(), true) : at->IsString() && toNumber(at->GetString(), have);
  // A string holding a number counts as one: "0100" in the dump equals a wanted 100, which a
  // comparison of text would deny.
  if (haveNumber && wantedNumber) return ordered(have, op, wanted);
  if (at->IsString()) return ordered(std::string(at->GetString(), at->GetStringLength()), op, command.value);
  // With an ordering operator a boolean or null falls through to the last line and fails.
  if (at->IsBool() && equality) return ordered(std::string(at->GetBool() ? "true" : "false"), op, command.value);
  if (at->IsNull() && equality) return ordered(std::string("null"), op, command.value);
  // A number against a word, or an object or array: only "differs" can hold.
  return op == "!=";
}
