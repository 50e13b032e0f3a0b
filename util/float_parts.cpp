#include "util/float_parts.hpp"

#include <boost/lexical_cast.hpp>
#include <cmath>
#include <limits>

namespace tolvane {

namespace {

constexpr std::int32_t kind_nan = 0;
constexpr std::int32_t kind_infinite = 1;
constexpr std::int32_t kind_zero = 2;
constexpr std::int32_t kind_finite = 4;

constexpr std::uint64_t top_bit64 = std::uint64_t{1} << 63;

// Shifting one place at a time would cost a step per place for any exponent a caller makes
// up; past 63 places every bit is gone, which gives the same pattern at once.
std::uint64_t shift_right(std::uint64_t value, std::int64_t places) {
  return places >= 64 ? 0 : value >> places;
}

// The leading 1 put back above the mantissa, then moved down into a subnormal's place.
std::uint64_t subnormal_bits(std::uint64_t mantissa, std::int64_t places) {
  return shift_right((mantissa >> 1) | top_bit64, places);
}

// A subnormal's fraction bits, already shifted so that the bit below the format's implicit
// 1 is on top, normalised so that its first set bit becomes the leading 1.
float_parts normalise_subnormal(bool sign, std::int32_t exponent, std::uint64_t mantissa,
                                bool leading_bit_set) {
  float_parts parts;
  parts.kind = kind_finite;
  parts.sign = sign;
  while (!leading_bit_set) {
    --exponent;
    leading_bit_set = (mantissa & top_bit64) != 0;
    mantissa <<= 1;
  }
  parts.exponent = exponent;
  parts.mantissa = mantissa;
  return parts;
}

// The two interchange formats differ only in their field widths; everything else follows
// from those.
struct binary_format {
  int exponent_bits;
  int fraction_bits;

  std::int32_t bias() const { return (std::int32_t{1} << (exponent_bits - 1)) - 1; }
  std::uint64_t exponent_all_ones() const { return (std::uint64_t{1} << exponent_bits) - 1; }
  // How far the format's fraction sits below the top of float_parts' 64-bit mantissa.
  int fraction_shift() const { return 64 - fraction_bits; }
};

constexpr binary_format binary64{11, 52};
constexpr binary_format binary32{8, 23};

std::uint64_t float_parts_to_bits(const float_parts& parts, const binary_format& format) {
  const std::uint64_t s =
      parts.sign ? std::uint64_t{1} << (format.exponent_bits + format.fraction_bits) : 0;
  const std::uint64_t infinity = format.exponent_all_ones() << format.fraction_bits;
  switch (parts.kind) {
    case kind_zero:
      return s;
    case kind_infinite:
      return s | infinity;
    case kind_nan:
      return s | infinity | std::uint64_t{1} << (format.fraction_bits - 1);
    default:
      break;
  }
  const std::int64_t e = parts.exponent;
  const std::int64_t bias = format.bias();
  if (e > bias) return s | infinity;
  if (e >= 1 - bias) {
    return s | (static_cast<std::uint64_t>(e + bias) << format.fraction_bits) |
           (parts.mantissa >> format.fraction_shift());
  }
  return s | (subnormal_bits(parts.mantissa, -bias - e) >> format.fraction_shift());
}

float_parts bits_to_float_parts(std::uint64_t bits, const binary_format& format) {
  const bool sign = ((bits >> (format.exponent_bits + format.fraction_bits)) & 1) != 0;
  const std::uint64_t e = (bits >> format.fraction_bits) & format.exponent_all_ones();
  const std::uint64_t f = bits & ((std::uint64_t{1} << format.fraction_bits) - 1);
  float_parts parts;
  parts.sign = sign;
  if (e == 0 && f == 0) {
    parts.kind = kind_zero;
  } else if (e == format.exponent_all_ones()) {
    parts.kind = f == 0 ? kind_infinite : kind_nan;
  } else if (e != 0) {
    parts.kind = kind_finite;
    parts.exponent = static_cast<std::int32_t>(e) - format.bias();
    parts.mantissa = f << format.fraction_shift();
  } else {
    // One place further up: the fraction's first bit leaves the word and becomes the
    // leading-bit flag.
    parts = normalise_subnormal(sign, -format.bias(), f << (format.fraction_shift() + 1),
                                ((f >> (format.fraction_bits - 1)) & 1) != 0);
  }
  return parts;
}

}  // namespace

float_parts to_float_parts(double x) {
  float_parts parts;
  parts.sign = std::signbit(x);
  if (x != x) return parts;
  if (x == 0) {
    parts.kind = kind_zero;
    return parts;
  }
  const double largest = std::numeric_limits<double>::max();
  if (x > largest || x < -largest) {
    parts.kind = kind_infinite;
    return parts;
  }
  parts.kind = kind_finite;
  double a = std::fabs(x);
  std::int32_t e = 0;
  while (a >= 2) {
    a /= 2;
    ++e;
  }
  while (a < 1) {
    a = a + a;
    --e;
  }
  parts.exponent = e;
  // a - 1 has at most 52 significant bits, so scaling it to 64 bits is exact.
  parts.mantissa = static_cast<std::uint64_t>(std::ldexp(a - 1, 64));
  return parts;
}

float_parts make_float_parts(bool sign, std::int32_t exponent, std::uint64_t mantissa) {
  float_parts parts;
  parts.kind = kind_finite;
  parts.sign = sign;
  parts.exponent = exponent;
  parts.mantissa = mantissa;
  return parts;
}

double float_parts_to_double(const float_parts& parts) {
  if (parts.kind == kind_nan) {
    return (parts.mantissa & top_bit64) != 0 ? std::numeric_limits<double>::quiet_NaN()
                                             : std::numeric_limits<double>::signaling_NaN();
  }
  const double s = parts.sign ? -1.0 : 1.0;
  if (parts.kind == kind_zero) return s * 0.0;
  if (parts.kind == kind_infinite) return s * std::numeric_limits<double>::infinity();
  double sum = 0;
  double weight = 0.5;
  for (int bit = 63; bit >= 0; --bit, weight /= 2) {
    if ((parts.mantissa >> bit) & 1) sum += weight;
  }
  return s * std::ldexp(1 + sum, parts.exponent);
}

std::uint64_t float_parts_to_binary64(const float_parts& parts) {
  return float_parts_to_bits(parts, binary64);
}

std::uint32_t float_parts_to_binary32(const float_parts& parts) {
  return static_cast<std::uint32_t>(float_parts_to_bits(parts, binary32));
}

float_parts binary64_to_float_parts(std::uint64_t bits) {
  return bits_to_float_parts(bits, binary64);
}

float_parts binary32_to_float_parts(std::uint32_t bits) {
  return bits_to_float_parts(bits, binary32);
}

std::uint64_t double_to_binary64(double x) { return float_parts_to_binary64(to_float_parts(x)); }

std::uint32_t double_to_binary32(double x) { return float_parts_to_binary32(to_float_parts(x)); }

double binary64_to_double(std::uint64_t bits) {
  return float_parts_to_double(binary64_to_float_parts(bits));
}

double binary32_to_double(std::uint32_t bits) {
  return float_parts_to_double(binary32_to_float_parts(bits));
}

std::string double_to_string(double x) { return boost::lexical_cast<std::string>(x); }

double string_to_double(const std::string& text) { return boost::lexical_cast<double>(text); }

}  // namespace tolvane
