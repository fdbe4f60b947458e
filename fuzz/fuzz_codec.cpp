// The scrambled-text codecs and base64 over arbitrary bytes: decoding never fails badly,
// and what we encode always decodes back to itself.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/core/Base64.h"
#include "services/StringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::quietLogs(), true);
  (void)ready;
  const std::string bytes = fuzz::asText(data, size);

  std::string decoded;
  reef::base64Decode(bytes, decoded);
  std::string back;
  if (!reef::base64Decode(reef::base64Encode(bytes), back) || back != bytes) std::abort();

  (void)StringUtil::xorDecodeString(bytes);
  // Stored values are text: up to the first zero byte they must survive the round trip.
  const std::string text = bytes.substr(0, bytes.find('\0'));
  if (StringUtil::xorDecodeString(StringUtil::xorEncodeString(text)) != text) std::abort();

  // The position codec passes C strings: a byte that scrambles to zero ends the text there.
  const std::string scrambled = StringUtil::encodeString(text.c_str());
  if (StringUtil::decodeString(scrambled.c_str()) != text.substr(0, scrambled.find('\0'))) std::abort();

  (void)utf8toWStr(bytes);
  (void)StringUtil::DecodeURL(bytes);
  (void)StringUtil::getColor3BWithString(bytes);
  (void)StringUtil::compareVersion(bytes, text);
  return 0;
}
