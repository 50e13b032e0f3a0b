/*
 * Checks the conversions between doubles, binary64 and binary32 bit patterns, decimal text and
 * float_parts records of kind, sign, exponent and mantissa. Most results are measured against the
 * host, whose bits the memcpy helpers read, and host_truncated_binary32 gives the binary32 pattern
 * the library is expected to produce. Comparisons go by bit pattern wherever -0.0 or NaN would
 * mislead a plain ==.
 */
#include "util/float_parts.hpp"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::float_parts;

std::uint64_t host_bits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

std::uint32_t host_bits(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The reverse of host_bits: any 64-bit pattern, NaNs included, becomes the double with those
// bytes.
double host_double(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

float host_float(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The binary32 number next to x toward zero, as the host computes it: its own conversion
// rounds to nearest, so step back toward zero when that went past x.
std::uint32_t host_truncated_binary32(double x) {
  // At 2^128 and beyond the result is infinity with x's sign; e.g. 1e39 gives 0x7F800000 rather
  // than the largest float.
  if (std::fabs(x) >= std::ldexp(1.0, 128)) return host_bits(std::copysign(INFINITY, float(x)));
  float f = static_cast<float>(x);
  // E.g. 0.1 converts to 0x3DCCCCCD, which is above 0.1, so one step toward zero gives 0x3DCCCCCC;
  // values just below 2^128 that round to infinity step back to the largest float.
  if (std::fabs(static_cast<double>(f)) > std::fabs(x)) f = std::nextafter(f, 0.0f);
  return host_bits(f);
}

const double largest = std::numeric_limits<double>::max();
const double smallest_subnormal = std::numeric_limits<double>::denorm_min();
// numeric_limits<double>::min is the smallest positive normal value, not the most negative one.
const double smallest_normal = std::numeric_limits<double>::min();

// Doubles (not NaN) that cover normal, subnormal and extreme values of both formats.
std::vector<double> sample_doubles() {
  // 16777217 = 2^24 + 1 lies halfway between two floats, so truncation and rounding part: it must
  // give 16777216, and -16777219 must give -16777218.
  return {0.0, -0.0, 1.0, -1.0, 0.1, -0.1, 3.0, 0.5, 1.0 / 3.0, 123456789.125, 1e300, -1e-300,
          largest, -largest, smallest_normal, std::nextafter(smallest_normal, 0.0),
          smallest_subnormal, -smallest_subnormal, 3 * smallest_subnormal, std::ldexp(1.0, -1073),
          std::ldexp(1.0, -1023), std::ldexp(1.5, -1050), INFINITY, -INFINITY,
          // binary32's borders: the largest float, above it, its subnormals and below them.
          static_cast<double>(std::numeric_limits<float>::max()),
          std::nextafter(static_cast<double>(std::numeric_limits<float>::max()), INFINITY),
          std::ldexp(1.0, 128), 1e39, static_cast<double>(std::numeric_limits<float>::min()),
          static_cast<double>(std::numeric_limits<float>::denorm_min()), std::ldexp(1.0, -150),
          std::ldexp(1.75, -140), -1e-46, 1e-40, 16777217.0, -16777219.0};
}

TEST(FloatParts, DecomposesDoubles) {
  struct decompose_case {
    double x;
    float_parts expected;
  };
  // Per these cases kind is 0 for NaN, 1 for infinity, 2 for zero and 4 otherwise. exponent is the
  // power of two of the leading one bit and mantissa holds the bits after it, left-aligned: 3.0 =
  // 1.1b × 2^1 gives 1 and 0x8000000000000000, and 2^-1074 gives -1074 and 0. A NaN keeps only its
  // sign.
  const std::vector<decompose_case> cases = {
      {1.0, {4, false, 0, 0}},
      {3.0, {4, false, 1, 0x8000000000000000}},
      {-0.5, {4, true, -1, 0}},
      {0.0, {2, false, 0, 0}},
      {-0.0, {2, true, 0, 0}},
      {smallest_subnormal, {4, false, -1074, 0}},
      {3 * smallest_subnormal, {4, false, -1073, 0x8000000000000000}},
      {largest, {4, false, 1023, 0xFFFFFFFFFFFFF000}},
      {INFINITY, {1, false, 0, 0}},
      {-INFINITY, {1, true, 0, 0}},
      {std::numeric_limits<double>::quiet_NaN(), {0, false, 0, 0}},
      {-std::numeric_limits<double>::quiet_NaN(), {0, true, 0, 0}},
  };
  for (const auto& c : cases) {
    const float_parts p = tolvane::to_float_parts(c.x);
    EXPECT_EQ(p.kind, c.expected.kind) << c.x;
    EXPECT_EQ(p.sign, c.expected.sign) << c.x;
    EXPECT_EQ(p.exponent, c.expected.exponent) << c.x;
    EXPECT_EQ(p.mantissa, c.expected.mantissa) << c.x;
  }
}

TEST(FloatParts, Binary64MatchesHostBitPatterns) {
  for (const double x : sample_doubles()) {
    // Bits are compared so that -0.0 must map to its own pattern; a double compare would accept
    // +0.0.
    EXPECT_EQ(tolvane::double_to_binary64(x), host_bits(x)) << x;
    EXPECT_EQ(host_bits(tolvane::binary64_to_double(host_bits(x))), host_bits(x)) << x;
  }
}

TEST(FloatParts, Binary32TruncatesTowardZero) {
  EXPECT_EQ(tolvane::double_to_binary32(0.1), 0x3DCCCCCCu);
  EXPECT_EQ(tolvane::double_to_binary32(1e39), 0x7F800000u);
  // Below the smallest binary32 subnormal the result is zero, keeping the sign.
  EXPECT_EQ(tolvane::double_to_binary32(-1e-46), 0x80000000u);
  for (const double x : sample_doubles()) {
    EXPECT_EQ(tolvane::double_to_binary32(x), host_truncated_binary32(x)) << x;
  }
}

TEST(FloatParts, Binary32PatternsGiveTheHostsFloats) {
  const std::vector<std::uint32_t> patterns = {0x00000000, 0x80000000, 0x00000001, 0x80000001,
                                               0x00400000, 0x007FFFFF, 0x00800000, 0x3F800000,
                                               0x3DCCCCCD, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000,
                                               0xFF800000, 0x00000003, 0x00200001};
  for (const std::uint32_t bits : patterns) {
    // Widening a float to double is exact, so the decode must match it and encoding it again must
    // give back the same pattern.
    const double expected = static_cast<double>(host_float(bits));
    EXPECT_EQ(host_bits(tolvane::binary32_to_double(bits)), host_bits(expected)) << bits;
    EXPECT_EQ(tolvane::double_to_binary32(expected), bits) << bits;
  }
  EXPECT_EQ(tolvane::binary32_to_double(0x00000001), std::ldexp(1.0, -149));
  EXPECT_EQ(tolvane::binary32_to_double(0xFF800000), -INFINITY);
}

TEST(FloatParts, RandomPatternsRoundTripLikeTheHost) {
  // Fixed seed, so a failing draw comes back on every run; ASSERT stops at the first one.
  std::mt19937_64 random(1234);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    const double x = host_double(bits);
    // NaN payloads are not kept by the library, so NaNs are covered by NanPatterns instead.
    if (std::isnan(x)) continue;
    ASSERT_EQ(tolvane::double_to_binary64(x), bits);
    ASSERT_EQ(host_bits(tolvane::binary64_to_double(bits)), bits);
    ASSERT_EQ(tolvane::double_to_binary32(x), host_truncated_binary32(x)) << x;
    const std::uint32_t bits32 = static_cast<std::uint32_t>(bits);
    const float f = host_float(bits32);
    if (std::isnan(f)) continue;
    ASSERT_EQ(host_bits(tolvane::binary32_to_double(bits32)), host_bits(static_cast<double>(f)));
  }
}

TEST(FloatParts, NanPatterns) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(tolvane::double_to_binary64(nan), 0x7FF8000000000000u);
  EXPECT_EQ(tolvane::double_to_binary64(-nan), 0xFFF8000000000000u);
  EXPECT_EQ(tolvane::double_to_binary32(nan), 0x7FC00000u);
  EXPECT_EQ(tolvane::double_to_binary32(-nan), 0xFFC00000u);
  // Every NaN pattern, quiet or not, signed or not, decodes to the one unsigned NaN.
  for (const std::uint64_t bits : {0x7FF8000000000000ull, 0xFFF8000000000000ull,
                                   0x7FF0000000000001ull, 0xFFFFFFFFFFFFFFFFull}) {
    // Checked by bits because a NaN never compares equal, even to itself.
    EXPECT_EQ(host_bits(tolvane::binary64_to_double(bits)), 0x7FF4000000000000u) << bits;
  }
  for (const std::uint32_t bits : {0x7FC00000u, 0xFF800001u, 0x7FFFFFFFu}) {
    EXPECT_EQ(host_bits(tolvane::binary32_to_double(bits)), 0x7FF4000000000000u) << bits;
  }
  float_parts p;
  p.kind = 0;
  p.mantissa = 0x8000000000000000;
  // The record's top mantissa bit becomes the top fraction bit of the double.
  EXPECT_EQ(host_bits(tolvane::float_parts_to_double(p)), 0x7FF8000000000000u);
  p.mantissa = 0;
  p.sign = true;
  // With mantissa 0 the result is the same NaN that decoding gives rather than an all-zero
  // fraction, which would mean infinity, and the sign bit stays clear.
  EXPECT_EQ(host_bits(tolvane::float_parts_to_double(p)), 0x7FF4000000000000u);
}

TEST(FloatParts, ComposesMadeUpRecords) {
  struct compose_case {
    std::int32_t exponent;
    std::uint64_t mantissa;
    std::uint64_t binary64;
    std::uint32_t binary32;
  };
  // For 2^exponent: -1074 is the smallest binary64 subnormal and -1075 falls to zero; binary32
  // gives a subnormal for -127, zero for -150 and infinity for 128. The int32 extremes show the
  // exponent does not wrap.
  const std::vector<compose_case> cases = {
      {-1023, 0, 0x0008000000000000, 0},
      {-1074, 0, 0x0000000000000001, 0},
      {-1075, 0, 0, 0},
      {1024, 0, 0x7FF0000000000000, 0x7F800000},
      {-127, 0, 0x3800000000000000, 0x00400000},
      {-149, 0, 0x36A0000000000000, 0x00000001},
      {-150, 0, 0x3690000000000000, 0},
      {128, 0, 0x47F0000000000000, 0x7F800000},
      // Bits below the format's precision are cut off, never rounded.
      {0, 0xFFFFFFFFFFFFFFFF, 0x3FFFFFFFFFFFFFFF, 0x3FFFFFFF},
      {std::numeric_limits<std::int32_t>::min(), 0xFFFFFFFFFFFFFFFF, 0, 0},
      {std::numeric_limits<std::int32_t>::max(), 0, 0x7FF0000000000000, 0x7F800000},
  };
  for (const auto& c : cases) {
    for (const bool sign : {false, true}) {
      const float_parts p = tolvane::make_float_parts(sign, c.exponent, c.mantissa);
      EXPECT_EQ(p.kind, 4);
      // The sign only sets the top bit, so a record that flushes to zero gives negative zero.
      EXPECT_EQ(tolvane::float_parts_to_binary64(p), c.binary64 | (sign ? 0x8000000000000000u : 0))
          << c.exponent;
      EXPECT_EQ(tolvane::float_parts_to_binary32(p), c.binary32 | (sign ? 0x80000000u : 0))
          << c.exponent;
    }
  }
  // The double is composed from every mantissa bit, so a 2^-64 step is lost only by double
  // rounding, not by the composition.
  EXPECT_EQ(tolvane::float_parts_to_double(tolvane::make_float_parts(true, 1, 1ull << 63)), -3.0);
  EXPECT_EQ(tolvane::float_parts_to_double(tolvane::make_float_parts(false, 5000, 0)), INFINITY);
}

TEST(FloatParts, DecodesPatternsToRecords) {
  const float_parts sub64 = tolvane::binary64_to_float_parts(0x0000000000000001);
  EXPECT_EQ(sub64.kind, 4);
  EXPECT_EQ(sub64.exponent, -1074);
  EXPECT_EQ(sub64.mantissa, 0u);
  // Exponent field 0 with fraction bits 51 and 50 is 0.75 × 2^-1022 = 1.1b × 2^-1023, hence
  // exponent -1023 and mantissa 0x8000000000000000.
  const float_parts top64 = tolvane::binary64_to_float_parts(0x800C000000000000);
  EXPECT_TRUE(top64.sign);
  EXPECT_EQ(top64.exponent, -1023);
  EXPECT_EQ(top64.mantissa, 0x8000000000000000u);
  // 3 × 2^-149 = 1.1b × 2^-148.
  const float_parts sub32 = tolvane::binary32_to_float_parts(0x00000003);
  EXPECT_EQ(sub32.exponent, -148);
  EXPECT_EQ(sub32.mantissa, 0x8000000000000000u);
  const float_parts nan = tolvane::binary64_to_float_parts(0xFFF8000000000001);
  EXPECT_EQ(nan.kind, 0);
  EXPECT_TRUE(nan.sign);
  EXPECT_EQ(nan.mantissa, 0u);
}

TEST(FloatParts, Text) {
  struct text_case {
    double x;
    const char* text;
  };
  // 0.1 needs 17 significant digits while exact values such as 1 stay short; infinities, NaNs and
  // negative zero keep their sign.
  const std::vector<text_case> to_text = {{0.1, "0.10000000000000001"},
                                          {1.0, "1"},
                                          {-2.5, "-2.5"},
                                          {1e300, "1.0000000000000001e+300"},
                                          {INFINITY, "inf"},
                                          {-INFINITY, "-inf"},
                                          {-0.0, "-0"}};
  for (const auto& c : to_text) EXPECT_EQ(tolvane::double_to_string(c.x), c.text);
  EXPECT_EQ(tolvane::double_to_string(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(tolvane::double_to_string(-std::numeric_limits<double>::quiet_NaN()), "-nan");

  for (const double x : sample_doubles()) {
    // Every sample value must read back to its exact bits, including -0.0, both infinities and
    // subnormals.
    EXPECT_EQ(host_bits(tolvane::string_to_double(tolvane::double_to_string(x))), host_bits(x));
  }
  EXPECT_EQ(tolvane::string_to_double("-INF"), -INFINITY);
  EXPECT_EQ(tolvane::string_to_double("Infinity"), INFINITY);
  EXPECT_EQ(tolvane::string_to_double("2.5e3"), 2500.0);
  EXPECT_TRUE(std::isnan(tolvane::string_to_double("nan(123)")));
  EXPECT_TRUE(std::signbit(tolvane::string_to_double("-NaN")));
  // Malformed text, including an empty string and a dangling sign or exponent mark, throws
  // boost::bad_lexical_cast.
  for (const char* bad : {"1e", "1e+", "5-", "", "abc", "1.5x", "--1"}) {
    EXPECT_THROW(tolvane::string_to_double(bad), boost::bad_lexical_cast) << bad;
  }
}

}  // namespace
