// Portable conversions between doubles, their decomposed parts, IEEE-754 bit patterns and
// text.
//
// The double <-> bit-pattern conversions are done with arithmetic alone (comparisons,
// halving, doubling and ldexp), never by reading a double's storage, so a file written on
// one host reads back the same on any other. Going to a pattern truncates toward zero: a
// double that binary32 cannot hold exactly becomes its neighbour nearer zero. Nothing here
// keeps state; nothing fails except the text parser, which throws boost::bad_lexical_cast.
#pragma once

#include <cstdint>
#include <string>

namespace tolvane {

// A number taken apart. kind follows the FP_* classification numbers: 0 NaN, 1 infinite,
// 2 zero, 4 finite and non-zero (subnormals too, with an exponent below the normal range;
// 3 is never produced). A finite value is (sign ? -1 : 1) * (1 + mantissa / 2^64) *
// 2^exponent: mantissa holds the bits after the leading 1, left-aligned.
struct float_parts {
  std::int32_t kind = 0;
  bool sign = false;
  std::int32_t exponent = 0;
  std::uint64_t mantissa = 0;
};

float_parts to_float_parts(double x);
// A finite non-zero record (kind 4) with exactly these fields.
float_parts make_float_parts(bool sign, std::int32_t exponent, std::uint64_t mantissa);
// NaN records give the quiet NaN when mantissa's top bit is set, else the signalling-style
// NaN 0x7FF4000000000000; the sign of a NaN is not applied.
double float_parts_to_double(const float_parts& parts);
std::uint64_t float_parts_to_binary64(const float_parts& parts);
std::uint32_t float_parts_to_binary32(const float_parts& parts);
// A NaN's payload is not kept: the record's mantissa stays 0.
float_parts binary64_to_float_parts(std::uint64_t bits);
float_parts binary32_to_float_parts(std::uint32_t bits);

std::uint64_t double_to_binary64(double x);
std::uint32_t double_to_binary32(double x);
// Every NaN pattern gives the unsigned NaN 0x7FF4000000000000.
double binary64_to_double(std::uint64_t bits);
double binary32_to_double(std::uint32_t bits);

// 17 significant digits ("%.*g"), so the text reads back to the same number; "nan",
// "-nan", "inf", "-inf" for the special values.
std::string double_to_string(double x);
// Accepts an optional sign and "nan", "nan(...)", "inf" or "infinity" in any case, or a
// whole number as stream extraction reads it; throws boost::bad_lexical_cast otherwise.
double string_to_double(const std::string& text);

}  // namespace tolvane
