#include <gtest/gtest.h>

#include <string>

#include "engine/core/Base64.h"

namespace {

struct Vector {
  const char* plain;
  const char* encoded;
};

// The standard vectors cover every padding length.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64Test, StandardVectorsBothWays) {
  for (const Vector& v : kVectors) {
    EXPECT_EQ(reef::base64Encode(v.plain), v.encoded) << v.plain;
    std::string out;
    EXPECT_TRUE(reef::base64Decode(v.encoded, out)) << v.encoded;
    EXPECT_EQ(out, v.plain) << v.encoded;
  }
}

TEST(Base64Test, EveryByteValueSurvivesARoundTrip) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  const std::string encoded = reef::base64Encode(all);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
  std::string out;
  ASSERT_TRUE(reef::base64Decode(encoded, out));
  EXPECT_EQ(out, all);
}

TEST(Base64Test, LenientDecoding) {
  struct Case {
    const char* text;
    bool ok;
    const char* bytes;
  };
  const Case cases[] = {
      {"Zm9v\nYmFy", true, "foobar"},  // line breaks are skipped
      {" Zm 9v\t", true, "foo"},       // so are spaces and tabs
      {"Zm8=Zm9v", true, "fo"},        // the first '=' ends decoding
      {"Zm8", true, "fo"},             // unpadded final group of 3 gives 2 bytes
      {"Zg", true, "f"},               // unpadded final group of 2 gives 1 byte
      {"Zm9vY", false, "foo"},         // a lone final character is an error
      {"Z", false, ""},
      {"!!!", true, ""},  // nothing from the alphabet at all
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(reef::base64Decode(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

}  // namespace
