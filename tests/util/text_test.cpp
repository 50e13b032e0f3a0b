/*
 * Tests text decoding and the conversions between UTF-8 and UTF-32. decode_text removes a UTF-8
 * byte-order mark, turns UTF-16 marked by a byte-order mark into UTF-8, and unifies CR LF and lone
 * CR to LF. It throws on unpaired surrogates, while invalid UTF-8 is kept and logged once. UTF-16
 * handling is compared with iconv when that tool is installed.
 */
#include "util/text.hpp"

#include <gtest/gtest.h>
#include <utf8.h>

#include <random>
#include <string>
#include <vector>

#include "tests/util/tool_pipe.hpp"
#include "util/log.hpp"

namespace {

// Collects the lines logged while it lives.
class captured_log : public tolvane::logger {
 public:
  // Keeps the level and the text of each line so tests can inspect what was logged.
  void write(int level, const std::string& line) override { lines.push_back({level, line}); }
  std::vector<std::pair<int, std::string>> lines;
};

// Builds bytes from ints so that zero bytes can appear, which a string literal would cut off.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

struct decode_case {
  std::string raw;
  std::string expected;
};

TEST(DecodeText, MarksUtf16AndLineEnds) {
  const std::vector<decode_case> cases = {
      {"", ""},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBFx\r\n", "x\n"},
      {"a\r\nb\rc", "a\nb\nc"},
      {"\r\r\n", "\n\n"},
      {"\n\r", "\n\n"},
      {bytes({0xFF, 0xFE, 0x41, 0x00}), "A"},
      {bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}), "AB"},
      {bytes({0xFE, 0xFF, 0x00, 0x41, 0x00}), "A"},  // an odd last byte is dropped
      {bytes({0xFE, 0xFF}), ""},
      {bytes({0xFF, 0xFE, 0x41}), ""},
      {bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},  // U+1F600
      {bytes({0xFF, 0xFE, 0x0D, 0x00, 0x0A, 0x00, 0x0D, 0x00}), "\n\n"},
      {bytes({0xFE, 0xFF, 0x00, 0xE9}), "\xC3\xA9"},
      {"\xEF\xBB", "\xEF\xBB"},  // EF not followed by BB BF is text (and invalid here)
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(tolvane::decode_text(c.raw), c.expected) << c.raw;
}

TEST(DecodeText, UnpairedSurrogateThrows) {
  for (const std::string& raw : {bytes({0xFF, 0xFE, 0x00, 0xDC}), bytes({0xFF, 0xFE, 0x3D, 0xD8}),
                                 bytes({0xFE, 0xFF, 0xD8, 0x3D, 0x00, 0x41})}) {
    // Cases: a low surrogate alone, a high surrogate at the end, and a high surrogate followed by
    // 'A'.
    EXPECT_THROW(tolvane::decode_text(raw), utf8::invalid_utf16);
  }
}

TEST(DecodeText, InvalidUtf8IsLoggedAndKept) {
  const std::vector<std::string> invalid = {
      "\xC3",              // cut off by the end
      "a\xC0\xAF\r\n",     // overlong
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "ok\x80",            // a stray continuation byte
  };
  for (const auto& raw : invalid) {
    captured_log log;
    const std::string text = tolvane::decode_text(raw);
    std::string expected = raw;
    // Only the line end is normalised: the CR of a trailing CR LF is dropped, and the invalid
    // bytes stay as they were.
    if (expected.size() >= 2 && expected.compare(expected.size() - 2, 2, "\r\n") == 0)
      expected.erase(expected.size() - 2, 1);
    EXPECT_EQ(text, expected);
    ASSERT_EQ(log.lines.size(), 1u) << raw;
    // Invalid UTF-8 is logged at level 3.
    EXPECT_EQ(log.lines[0].first, 3);
    // The whole text as it stood before the line ends were unified.
    const std::string message = "Invalid utf8: " + raw + "\n";
    EXPECT_EQ(log.lines[0].second.substr(log.lines[0].second.size() - message.size()), message);
  }
  // Valid multibyte text with a CR LF must log nothing.
  captured_log log;
  tolvane::decode_text("valid \xE2\x82\xAC text\r\n");
  EXPECT_TRUE(log.lines.empty());
}

// UTF-16 text of the given code points with a byte-order mark, no CR in it.
std::string utf16_file(const std::u32string& text, bool big_endian) {
  std::vector<std::uint16_t> units = {0xFEFF};
  for (const char32_t cp : text) {
    if (cp < 0x10000) {
      units.push_back(static_cast<std::uint16_t>(cp));
    } else {
      // For U+1F600, 0x1F600 - 0x10000 = 0xF600; its high 10 bits give 0xD83D here and its low 10
      // bits give 0xDE00 below.
      units.push_back(static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  std::string raw;
  for (const std::uint16_t unit : units) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    // Each 16-bit unit is split into two bytes, written high byte first for big-endian and low
    // byte first otherwise.
    raw += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return raw;
}

TEST(DecodeText, Utf16AgreesWithIconv) {
  if (!tool_pipe::available("iconv")) GTEST_SKIP() << "iconv is not installed";
  std::mt19937 random(21);
  for (int round = 0; round < 6; ++round) {
    std::u32string text;
    for (int i = 0; i < 500; ++i) {
      // A random mix of line feeds, printable ASCII from 0x20 to 0x7E, code points from 0xA0 below
      // the surrogate range, and code points from 0x10000 to 0x10FFFF that need surrogate pairs.
      switch (random() % 4) {
        case 0:
          text.push_back(U'\n');
          break;
        case 1:
          text.push_back(0x20 + random() % 0x5F);
          break;
        case 2:
          text.push_back(0xA0 + random() % 0xD700);
          break;  // below surrogates
        default:
          text.push_back(0x10000 + random() % 0x100000);
          break;  // surrogate pairs
      }
    }
    for (const bool big_endian : {true, false}) {
      const std::string raw = utf16_file(text, big_endian);
      // iconv reads the byte-order mark to pick the byte order; the text holds no CR, so line-end
      // handling cannot cause a difference.
      const auto theirs = tool_pipe::run("iconv -f UTF-16 -t UTF-8", raw);
      ASSERT_EQ(theirs.status, 0);
      EXPECT_EQ(tolvane::decode_text(raw), theirs.output) << "big endian " << big_endian;
    }
  }
}

TEST(Utf32, ConvertsBothWays) {
  // Covers one to four UTF-8 bytes, the highest code point, and a NUL, which must survive the
  // round trip.
  const std::u32string wide = {U'a', 0xE9, 0x20AC, 0x1F600, 0x10FFFF, 0};
  const std::string narrow =
      std::string("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF") + std::string(1, '\0');
  EXPECT_EQ(tolvane::utf32_to_utf8(wide), narrow);
  EXPECT_EQ(tolvane::utf8_to_utf32(narrow), wide);
  EXPECT_EQ(tolvane::utf32_to_utf8(U""), "");
  EXPECT_EQ(tolvane::utf8_to_utf32(""), U"");
}

TEST(Utf32, LibraryErrorsPassThrough) {
  EXPECT_THROW(tolvane::utf32_to_utf8(std::u32string(1, 0x110000)), utf8::invalid_code_point);
  EXPECT_THROW(tolvane::utf32_to_utf8(std::u32string(1, 0xD800)), utf8::invalid_code_point);
  EXPECT_THROW(tolvane::utf32_to_utf8(std::u32string(1, 0xFFFFFFFF)), utf8::invalid_code_point);
  EXPECT_THROW(tolvane::utf8_to_utf32("a\xFF"), utf8::invalid_utf8);
  EXPECT_THROW(tolvane::utf8_to_utf32("a\xC0\xAF"), utf8::invalid_utf8);
  // A sequence cut off by the end throws not_enough_room, not invalid_utf8.
  EXPECT_THROW(tolvane::utf8_to_utf32("a\xE2\x82"), utf8::not_enough_room);
}

}  // namespace
