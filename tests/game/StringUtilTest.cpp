/*
 * Checks the StringUtil helpers and the UTF-8 to wide-string conversions against fixed expected
 * values. Several tests walk a table of cases and print the input on a mismatch, so a new edge
 * case is often one more row. The codec tests take the mask byte and key from the build settings
 * instead of spelling out encoded bytes. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/core/Base64.h"
#include "services/StringUtil.h"

namespace {

// XOR with one byte undoes itself, so this helper builds both masked input for the decoder and the
// expected output of the encoder.
std::string masked(std::string text) {
  for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) ^ settings::kMaskByte);
  return text;
}

// Encoding applies base64 first and the mask second: "abc" becomes "YWJj", then its masked form.
// The JSON sample takes bytes above 0x7F through the round trip.
TEST(StringUtilCodecTest, ScrambleIsMaskedBase64) {
  EXPECT_EQ(StringUtil::xorEncodeString(""), "");
  EXPECT_EQ(StringUtil::xorDecodeString(""), "");
  EXPECT_EQ(StringUtil::xorEncodeString("abc"), masked("YWJj"));
  EXPECT_EQ(StringUtil::xorDecodeString(masked("YWJj")), "abc");
  const std::string json = R"([{"id":1,"name":"鱼"}])";
  EXPECT_EQ(StringUtil::xorDecodeString(StringUtil::xorEncodeString(json)), json);
}

TEST(StringUtilCodecTest, DecodingToleratesLineBreaksAndCutsAtZero) {
  EXPECT_EQ(StringUtil::xorDecodeString(masked("Zm9v\nYmFy")), "foobar");
  EXPECT_EQ(StringUtil::xorDecodeString(masked("Zm9v\r\nYmFy\n")), "foobar");
  // The explicit length 5 keeps the zero and "cd" in the string; without it the constructor would
  // stop after "ab" and the cut would go untested.
  const std::string withZero("ab\0cd", 5);
  EXPECT_EQ(StringUtil::xorDecodeString(masked(reef::base64Encode(withZero))), "ab");
}

// Failure gives no partial result: the group "Zm9v" alone would decode to "foo", yet the caller
// gets the whole unmasked text.
TEST(StringUtilCodecTest, DecodeErrorGivesTheUnmaskedText) {
  // "Zm9vY" ends in a lone character: base64 cannot decode it.
  EXPECT_EQ(StringUtil::xorDecodeString(masked("Zm9vY")), "Zm9vY");
}

// The mask, 1 to 47, depends on the position modulo 20. A byte equal to its mask would encode to
// zero and end the text at c_str(), so a changed sample must avoid such pairs.
TEST(StringUtilCodecTest, PositionCodecIsItsOwnInverseWithPeriod20) {
  const std::string text = "The quick brown fox jumps over the lazy dog 0123456789";
  const std::string once = StringUtil::encodeString(text.c_str());
  ASSERT_EQ(once.size(), text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int x = static_cast<unsigned char>(once[i]) ^ static_cast<unsigned char>(text[i]);
    EXPECT_GE(x, 1) << i;  // no byte is left as it was
    EXPECT_LE(x, 47) << i;
    if (i >= 20) {
      EXPECT_EQ(x, static_cast<unsigned char>(once[i - 20]) ^ static_cast<unsigned char>(text[i - 20])) << i;
    }
  }
  EXPECT_EQ(StringUtil::decodeString(once.c_str()), text);
  EXPECT_EQ(StringUtil::encodeString(""), "");
  // Key character k at position 0: mask (k % 47) + 1.
  const char a[] = {'\x01', '\0'};
  // The key character is read as signed, since plain char may be unsigned on some platforms. A
  // character of 50 would give 50 % 47 = 3, so mask 4, and the input byte 1 would become 1 ^ 4 =
  // 5.
  const int k = static_cast<signed char>(settings::kPositionKey[0]);
  EXPECT_EQ(static_cast<unsigned char>(StringUtil::encodeString(a)[0]), (1 ^ ((k % 47) + 1)));
}

TEST(StringUtilTest, SplitKeepsEmptyPiecesAndAppends) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  // n separators give n + 1 pieces, which is why an empty text yields one empty piece. The loop
  // needs a fresh vector per case because split does not clear its output.
  const Case cases[] = {
      {"3_7", "_", {"3", "7"}},
      {"a__b", "_", {"a", "", "b"}},
      {"a_", "_", {"a", ""}},
      {"_a", "_", {"", "a"}},
      {"", "_", {""}},
      {"abc", "_", {"abc"}},
      {"1|2|", "|", {"1", "2", ""}},
      {"a::b::c", "::", {"a", "b", "c"}},
      {"a:b", "::", {"a:b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    StringUtil::split(c.text, c.separator, out);
    EXPECT_EQ(out, c.pieces) << c.text << " / " << c.separator;
  }
  std::vector<std::string> out;
  StringUtil::split("1_2", "_", out);
  StringUtil::split("3", "_", out);
  EXPECT_EQ(out, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(StringUtilTest, CaseAndFlags) {
  EXPECT_EQ(StringUtil::getLowString("AbC-Z\xC3\x89"), "abc-z\xC3\x89");  // bytes above ASCII untouched
  EXPECT_EQ(StringUtil::getUpString("aBc-z"), "ABC-Z");
  struct Case {
    const char* text;
    bool def;
    bool result;
  };
  // Text that is neither a true nor a false word falls back to the default; "yes" appears with
  // both defaults to prove it. "01" shows that the whole text is matched, not its numeric value.
  const Case cases[] = {
      {"", true, true},       {"", false, false}, {"TRUE", false, true}, {"tRuE", false, true}, {"1", false, true},
      {"FALSE", true, false}, {"0", true, false}, {"yes", false, false}, {"yes", true, true},   {"01", true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtil::getBoolWithString(c.text, c.def), c.result) << c.text;
}

TEST(StringUtilTest, TrimsWhitespaceInPlace) {
  std::string text = " \t\n hello world \r\n";
  EXPECT_EQ(StringUtil::lTrim(text), "hello world \r\n");
  EXPECT_EQ(StringUtil::rTrim(text), "hello world");
  std::string both = "\n x \t";
  EXPECT_EQ(&StringUtil::Trim(both), &both);
  EXPECT_EQ(both, "x");
  std::string blank = " \t ";
  EXPECT_EQ(StringUtil::Trim(blank), "");
}

TEST(StringUtilTest, ReplaceScansPastItsReplacement) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
  };
  const Case cases[] = {
      {"a.b.c", ".", "::", "a::b::c"}, {"aaa", "a", "aa", "aaaaaa"},  // the inserted pattern is not replaced again
      {"abab", "ab", "", ""},          {"xyz", "q", "r", "xyz"},     {"xyz", "", "r", "xyz"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(StringUtil::Replace(text, c.pattern, c.replacement), c.result) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(StringUtilTest, FormatHasNoLengthLimit) {
  EXPECT_EQ(StringUtil::Format("%@ has %d gold", "Ann", 30), "Ann has 30 gold");
  const std::string big(5000, 'x');
  EXPECT_EQ(StringUtil::Format("[%s]", big.c_str()), "[" + big + "]");
  // FormatAt puts its second argument in place of the "%@" marks, then formats: "%@-%@" with "%s"
  // becomes "%s-%s", which takes "a" and "b".
  EXPECT_EQ(StringUtil::FormatAt("%@%d", "#", 7), "#7");
  EXPECT_EQ(StringUtil::FormatAt("%@-%@", "%s", "a", "b"), "a-b");
}

TEST(StringUtilTest, TimeFormats) {
  // 3725 is 1 * 3600 + 2 * 60 + 5. Hours do not roll over into days, so 90000 seconds stay 25
  // hours.
  EXPECT_EQ(StringUtil::FormatTimeSpanNormal(3725), "01:02:05");
  EXPECT_EQ(StringUtil::FormatTimeSpanNormal(90000), "25:00:00");
  EXPECT_EQ(StringUtil::FormatTimeSpanNormal(0), "00:00:00");
  EXPECT_EQ(StringUtil::FormatTime("%Y", 0).size(), 4u);
  EXPECT_EQ(StringUtil::FormatTime("literal"), "literal");
  const std::string longFormat(400, 'a');
  EXPECT_LE(StringUtil::FormatTime(longFormat.c_str()).size(), 255u);
}

TEST(StringUtilTest, ColoursInThreeNotations) {
  struct Case {
    const char* text;
    int r, g, b;
  };
  // Fractions after 'F' or 'f' are scaled by 255 and truncated, so 0.5 gives 127. Plain numbers
  // wrap to a byte: 256 becomes 0 and -1 becomes 255. Text with too few digits or parts gives red,
  // 255,0,0.
  const Case cases[] = {
      {"#FF8000", 255, 128, 0}, {"#ff8000", 255, 128, 0}, {"#FFF", 255, 0, 0},        {"F1,0.5,0", 255, 127, 0},
      {"f0,0,1", 0, 0, 255},    {"F1,0.5", 255, 0, 0},    {"255,128,0", 255, 128, 0}, {"256,-1,7", 0, 255, 7},
      {"10,20", 255, 0, 0},     {"", 255, 0, 0},
  };
  for (const Case& c : cases) {
    const StringUtil::Rgb rgb = StringUtil::getColor3BWithString(c.text);
    EXPECT_EQ(rgb.r, c.r) << c.text;
    EXPECT_EQ(rgb.g, c.g) << c.text;
    EXPECT_EQ(rgb.b, c.b) << c.text;
  }
}

TEST(StringUtilTest, HexDigitsAndUrls) {
  EXPECT_EQ(StringUtil::Dec2HexChar(0), '0');
  EXPECT_EQ(StringUtil::Dec2HexChar(11), 'B');
  EXPECT_EQ(StringUtil::Dec2HexChar(16), '\0');
  EXPECT_EQ(StringUtil::Dec2HexChar(-1), '\0');
  EXPECT_EQ(StringUtil::HexChar2Dec('f'), 15);
  EXPECT_EQ(StringUtil::HexChar2Dec('A'), 10);
  EXPECT_EQ(StringUtil::HexChar2Dec('g'), -1);

  const std::string text = "a b-c_d/e.f~\xE9\xB1\xBC";
  const std::string encoded = StringUtil::EncodeURL(text);
  EXPECT_EQ(encoded, "a%20b%2Dc%5Fd/e.f%7E%E9%B1%BC");
  EXPECT_EQ(StringUtil::DecodeURL(encoded), text);
  EXPECT_EQ(StringUtil::DecodeURL("a+b%2"), "a+b%2");  // '+' stays, a cut escape is copied
  EXPECT_EQ(StringUtil::DecodeURL("%"), "%");
}

TEST(StringUtilTest, CompareVersion) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  // The part before '-' compares as a decimal number, so "1.10" is below "1.9" and "1.0" equals
  // "1"; results 0 and 1 mean a is higher or lower. On a tie the number after '-' decides with 2
  // or 3, a missing one counting as 0, and 4 means equal.
  const Case cases[] = {
      {"1.3", "1.2", 0},  {"1.2", "1.3", 1}, {"1.2-15", "1.2-9", 2}, {"1.2-9", "1.2-15", 3}, {"2", "2-0", 4},
      {"1.10", "1.9", 1}, {"", "", 4},       {"1.0-1", "1", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtil::compareVersion(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(WideTextTest, DecodesLeniently) {
  struct Case {
    const char* utf8;
    std::wstring wide;
  };
  // A broken sequence becomes one zero character and decoding goes on, hence the explicit length 2
  // on expected strings that contain a zero. Literals are split before "a" because a hex escape
  // would otherwise swallow it as another digit.
  const Case cases[] = {
      {"ab", L"ab"},
      {"\xC3\xA9", L"\u00E9"},
      {"\xE9\xB1\xBC", L"\u9C7C"},
      {"\xF0\x9F\x90\x9F", std::wstring(1, static_cast<wchar_t>(0x1F41F))},
      {"\xE9\xB1"
       "a",
       std::wstring(L"\0a", 2)},  // cut sequence, then ASCII
      {"\x80"
       "a",
       std::wstring(L"\0a", 2)},    // stray continuation byte
      {"\xE9\xC3\xA9", L"\u00E9"},  // a new lead drops the open one
      {"\xFF"
       "a",
       std::wstring(L"\0a", 2)},
      {"a\xE9\xB1", std::wstring(L"a\0", 2)},  // open at the end
  };
  for (const Case& c : cases) EXPECT_EQ(utf8toWStr(c.utf8), c.wide) << c.utf8;
  std::wstring out = L"stale";
  utf8toWStr("x", out);
  EXPECT_EQ(out, L"x");
}

TEST(WideTextTest, EncodesEveryRange) {
  std::wstring wide;
  // The values cover encodings of one to four bytes, up to the last code point 0x10FFFF. The value
  // after it has no UTF-8 form and becomes '?'.
  for (const uint32_t c : {0x41u, 0x7FFu, 0x9C7Cu, 0x1F41Fu, 0x10FFFFu, 0x110000u})
    wide.push_back(static_cast<wchar_t>(c));
  EXPECT_EQ(wstrToUtf8(wide), "A\xDF\xBF\xE9\xB1\xBC\xF0\x9F\x90\x9F\xF4\x8F\xBF\xBF?");
  const std::string round = "h\xC3\xA9llo \xE9\xB1\xBC";
  EXPECT_EQ(wstrToUtf8(utf8toWStr(round)), round);
  std::string out = "stale";
  wstrToUtf8(L"y", out);
  EXPECT_EQ(out, "y");
}

TEST(WideTextTest, StreamsCarryUtf8) {
  std::ostringstream os;
  os << std::wstring(L"\u9C7C!");
  EXPECT_EQ(os.str(), "\xE9\xB1\xBC!");
  std::istringstream is(
      "  \xE9\xB1\xBC"
      "a next");
  std::wstring word = L"old";
  is >> word;
  EXPECT_EQ(word,
            L"\u9C7C"
            L"a");
  is >> word;
  EXPECT_EQ(word, L"next");
}

}  // namespace
