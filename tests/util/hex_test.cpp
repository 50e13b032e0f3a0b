#include "util/hex.hpp"

#include <gtest/gtest.h>
#include <utf8.h>

#include <boost/exception/get_error_info.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/util/tool_pipe.hpp"
#include "util/exception.hpp"

namespace {

std::string utf8_of(std::initializer_list<std::uint32_t> code_points) {
  std::string s;
  for (const auto cp : code_points) utf8::append(cp, std::back_inserter(s));
  return s;
}

TEST(Hex, EncodeIsLowercaseHighHalfFirst) {
  EXPECT_EQ(tolvane::hex_encode(std::string("\x00\xFF\x1A", 3)), "00ff1a");
  EXPECT_EQ(tolvane::hex_encode(""), "");
}

struct decode_case {
  std::string text;
  std::string expected;
};

TEST(Hex, DecodeTakesDigitsAndLookAlikes) {
  const std::vector<decode_case> cases = {
      {"00FF", std::string("\x00\xFF", 2)},
      {"0123456789abcdefABCDEF", "\x01\x23\x45\x67\x89\xAB\xCD\xEF\xAB\xCD\xEF"},
      {"", ""},
      {"O1", "\x01"},
      {"ol", "\x01"},
      {"!|", "\x11"},
      {utf8_of({0x24D0, 0x24D1}), "\xAB"},                // circled a, b
      {utf8_of({0x249E, 0x24A1}), "\xCF"},                // parenthesised c, f
      {utf8_of({0x00B9, 0x00B2}), "\x12"},                // superscript one, two
      {utf8_of({0x00B3, 0x2074}), "\x34"},                // superscript three, four
      {utf8_of({0x2080, 0x2089}), "\x09"},                // subscript zero, nine
      {utf8_of({0x2070, 0x2079}), "\x09"},                // superscript zero, nine
      {utf8_of({0x0398, 0x03A6}), std::string(1, '\0')},  // Greek theta, phi
      {utf8_of({0x041E, 0x0444}), std::string(1, '\0')},  // Cyrillic O, ef
      {utf8_of({0x04E8, 0x00F8}), std::string(1, '\0')},  // barred O, o with stroke
      {utf8_of({0x0406, 0x03B9}), "\x11"},                // Cyrillic I, Greek iota
      {utf8_of({0x2097, 0x2090}), "\x1A"},                // subscript l, a
      {utf8_of({0x0391, 0x0432}), "\xAB"},                // Greek alpha, Cyrillic ve
      {utf8_of({0x0421, 0x03F2}), "\xCC"},                // Cyrillic ES, lunate sigma
      {utf8_of({0x03C2, 0x24B9}), "\xCD"},                // final sigma, circled D
      {utf8_of({0x0415, 0x2091}), "\xEE"},                // Cyrillic IE, subscript e
      {utf8_of({0x24BB, 0x24D5}), "\xFF"},                // circled F, f
      {utf8_of({0x2160, 0x2169}), "\x1A"},                // Roman numerals one, ten
      {utf8_of({0x2174, 0x2178}), "\x59"},                // small Roman five, nine
  };
  for (const auto& c : cases) EXPECT_EQ(tolvane::hex_decode(c.text), c.expected) << c.text;
}

TEST(Hex, DecodeRefusesOtherCharacters) {
  const std::vector<std::string> illegal = {
      "g0",
      "0 ",
      "0\n",
      utf8_of({0x30, 0x0441}),  // Cyrillic small es looks like c but is not taken
      utf8_of({0x30, 0x2071}),  // not a superscript one
      utf8_of({0x30, 0x2072}),
      utf8_of({0x30, 0x216A}),  // Roman numeral eleven
      utf8_of({0x30, 0x2180}),
  };
  for (const auto& text : illegal) {
    try {
      tolvane::hex_decode(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const tolvane::data_error& e) {
      EXPECT_EQ(*boost::get_error_info<tolvane::error_description>(e), "Illegal hex digit");
    }
  }
}

TEST(Hex, DecodeLetsUtf8ErrorsThrough) {
  EXPECT_THROW(tolvane::hex_decode("abc"), utf8::not_enough_room);
  EXPECT_THROW(tolvane::hex_decode("a\xFF"), utf8::invalid_utf8);
  // The first digit is judged before the second is decoded.
  EXPECT_THROW(tolvane::hex_decode("g"), tolvane::data_error);
}

TEST(Hex, MatchesXxd) {
  if (!tool_pipe::available("xxd")) GTEST_SKIP() << "xxd is not installed";
  std::mt19937 random(5);
  for (const std::size_t size : {0, 1, 2, 31, 32, 33, 1000, 4099}) {
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(random());
    const std::string ours = tolvane::hex_encode(data);

    const auto theirs = tool_pipe::run("xxd -p -c 0", data);
    ASSERT_EQ(theirs.status, 0);
    EXPECT_EQ(ours + "\n", theirs.output) << "length " << size;

    const auto reversed = tool_pipe::run("xxd -r -p", ours);
    ASSERT_EQ(reversed.status, 0);
    EXPECT_EQ(reversed.output, data) << "length " << size;
    EXPECT_EQ(tolvane::hex_decode(ours), data);
  }
}

}  // namespace
