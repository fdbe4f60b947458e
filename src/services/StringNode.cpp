#include "services/StringNode.h"

namespace {

size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xF8 && lead <= 0xFB) return 5;
  if (lead >= 0xFC && lead <= 0xFD) return 6;
  return 1;
}

// Byte offset of the character after the one starting at i; a sequence cut by the end of
// the text ends there.
size_t nextCharacter(const std::string& text, size_t i) {
  const size_t next = i + sequenceLength(static_cast<unsigned char>(text[i]));
  return next < text.size() ? next : text.size();
}

}  // namespace

int StringNode::getCharLength(const std::string& text) {
  int width = 0;
  for (size_t i = 0; i < text.size(); i = nextCharacter(text, i)) {
    width += sequenceLength(static_cast<unsigned char>(text[i])) == 1 ? 1 : 2;
  }
  return width;
}

bool StringNode::StringLimitInChars(const std::string& text, int limit) {
  int count = 0;
  for (size_t i = 0; i < text.size(); i = nextCharacter(text, i)) {
    if (++count > limit) return false;
  }
  return count <= limit;
}

std::string StringNode::StringSub(const std::string& text, int count) {
  size_t end = 0;
  for (int taken = 0; taken < count && end < text.size(); ++taken) end = nextCharacter(text, end);
  return text.substr(0, end);
}
