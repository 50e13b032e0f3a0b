/*
 * Tests the base64 encoder and decoder: the encoder's layout of '='-padded groups in lines of 64
 * characters, each ending in a newline; the decoder's tolerance of missing padding, line breaks
 * and the '-' and '_' alphabet; which function refuses which stray character; round trips at every
 * length below 300; and agreement with the coreutils base64 tool, run through tool_pipe. Random
 * data comes from mt19937 generators with fixed seeds, so each run tests the same bytes.
 */
#include "util/base64.hpp"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/util/tool_pipe.hpp"
#include "util/exception.hpp"

namespace {

// Each byte is the low byte of one draw, so the caller's generator decides the data and later
// calls continue its sequence.
std::string random_bytes(std::mt19937& random, std::size_t size) {
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

struct encode_case {
  std::string input;
  std::string expected;
};

TEST(Base64, EncodeGroupsPaddingAndLines) {
  // 48 bytes fill exactly one 64-character line; 49 spill a single byte into a second, padded
  // line.
  const std::vector<encode_case> cases = {
      {"", ""},
      {"A", "QQ==\n"},
      {"AB", "QUI=\n"},
      {"ABC", "QUJD\n"},
      {"\xFB\xFF", "+/8=\n"},
      {std::string(48, '\0'), std::string(64, 'A') + "\n"},
      {std::string(49, '\0'), std::string(64, 'A') + "\nAA==\n"},
      {std::string(96, '\0'), std::string(64, 'A') + "\n" + std::string(64, 'A') + "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(tolvane::base64_encode(c.input), c.expected) << c.input;
}

TEST(Base64, DecodeIsLenientAboutLayoutAndPadding) {
  // A lone trailing character gives no byte, and '=' or newlines after the end are skipped.
  const std::vector<encode_case> cases = {
      {"", ""},
      {"QQ==", "A"},
      {"QQ", "A"},
      {"Q\nQ==\n", "A"},
      {"Q", ""},
      {"QUJD", "ABC"},
      {"-_8=", "\xFB\xFF"},
      {"+/8=", "\xFB\xFF"},
      {"QQ==\n=\n==", "A"},
      {"QUJDRA", "ABCD"},
  };
  for (const auto& c : cases) EXPECT_EQ(tolvane::base64_decode(c.input), c.expected) << c.input;
}

// Which function refused the text: the character decoder or the padding check.
std::string thrower_of(const std::string& text) {
  // The tests match the throwing function by substring, since the recorded name may be a full
  // signature.
  try {
    tolvane::base64_decode(text);
  } catch (const tolvane::data_error& e) {
    EXPECT_EQ(*boost::get_error_info<tolvane::error_description>(e), "Illegal base64 character");
    return *boost::get_error_info<boost::throw_function>(e);
  }
  return "nothing thrown";
}

TEST(Base64, DecodeRefusesStrayCharacters) {
  // '\r', spaces and non-ASCII bytes fail in the character decoder; a character after padding
  // fails the padding check.
  EXPECT_NE(thrower_of("QQ\r\n").find("decode_value"), std::string::npos);
  EXPECT_NE(thrower_of("QU JD").find("decode_value"), std::string::npos);
  EXPECT_NE(thrower_of("QUJD\xC3\xA9").find("decode_value"), std::string::npos);
  EXPECT_NE(thrower_of("QQ=A").find("base64_decode"), std::string::npos);
  EXPECT_NE(thrower_of("QQ==\r").find("base64_decode"), std::string::npos);
}

TEST(Base64, RoundTripsEveryLength) {
  std::mt19937 random(7);
  // Sizes 0 to 299 cover every remainder modulo 3 and several line breaks.
  for (std::size_t size = 0; size < 300; ++size) {
    const std::string data = random_bytes(random, size);
    ASSERT_EQ(tolvane::base64_decode(tolvane::base64_encode(data)), data) << size;
  }
}

std::vector<std::size_t> tool_lengths() {
  // Fixed lengths sit at the edges of 3-byte groups and 48-byte lines; ten more come from a fixed
  // seed, each below 5000.
  std::vector<std::size_t> lengths = {0, 1, 2, 3, 4, 47, 48, 49, 50, 95, 96, 97, 1000, 4095, 4096};
  std::mt19937 random(11);
  for (int i = 0; i < 10; ++i) lengths.push_back(random() % 5000);
  return lengths;
}

TEST(Base64, MatchesCoreutils) {
  if (!tool_pipe::available("base64")) GTEST_SKIP() << "coreutils base64 is not installed";
  std::mt19937 random(3);
  for (const std::size_t size : tool_lengths()) {
    const std::string data = random_bytes(random, size);
    const std::string ours = tolvane::base64_encode(data);

    // With -w 64 coreutils wraps where base64_encode does, so the two outputs must match byte for
    // byte.
    const auto theirs = tool_pipe::run("base64 -w 64", data);
    ASSERT_EQ(theirs.status, 0);
    EXPECT_EQ(ours, theirs.output) << "length " << size;

    const auto decoded = tool_pipe::run("base64 -d", ours);
    ASSERT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.output, data) << "length " << size;

    // coreutils' default layout: 76-character lines.
    const auto wide = tool_pipe::run("base64", data);
    // The decoder must accept line widths other than its own.
    EXPECT_EQ(tolvane::base64_decode(wide.output), data) << "length " << size;
  }
}

}  // namespace
