// Division of 128-bit integers, rounded toward zero, down or up. Most quotients the geometry
// code forms fit 64 bits, where division is many times faster than in 128, so they are taken
// there.
#pragma once

#include <cstdint>

#include "util/int_vector.hpp"

namespace tolvane {

// b != 0 for all three.
inline wide_int quotient(wide_int a, wide_int b) {
  const bool small = a > INT64_MIN && a <= INT64_MAX && b >= INT64_MIN && b <= INT64_MAX;
  if (small) return static_cast<std::int64_t>(a) / static_cast<std::int64_t>(b);
  return a / b;
}

inline wide_int floor_div(wide_int a, wide_int b) {
  const wide_int q = quotient(a, b);
  return (q * b != a && ((a < 0) != (b < 0))) ? q - 1 : q;
}

inline wide_int ceil_div(wide_int a, wide_int b) { return -floor_div(-a, b); }

}  // namespace tolvane
