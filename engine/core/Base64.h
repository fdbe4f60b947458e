#pragma once
// Standard-alphabet base64 with '=' padding, as the scrambled tables and stored values use.
#include <string>

namespace reef {

// No line breaks in the output.
std::string base64Encode(const std::string& bytes);

// Lenient on purpose: bytes outside the alphabet (line breaks, spaces) are skipped and
// decoding ends at the first '='. A final group of 2 or 3 characters gives 1 or 2 bytes;
// a final group of a single character cannot carry a byte and is an error (false, out
// holds the bytes decoded before it).
bool base64Decode(const std::string& text, std::string& out);

}  // namespace reef
