/*
 * Checks round_to_int, which rounds a double to the nearest int64 with halves going away from
 * zero, and throws boost::math::rounding_error for NaN, infinities and values outside int64.
 */
#include "util/float_round.hpp"

#include <gtest/gtest.h>

#include <boost/math/policies/error_handling.hpp>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(RoundToInt, HalvesRoundAwayFromZero) {
  struct round_case {
    double x;
    std::int64_t expected;
  };
  // 0.49999999999999994 plus 0.5 rounds to 1.0 in double arithmetic, yet 0 is expected;
  // 9007199254740993 is no double, so the literal is already 2^53.
  const std::vector<round_case> cases = {
      {0.0, 0},
      {-0.0, 0},
      {0.49, 0},
      {0.49999999999999994, 0},  // the double just below one half
      {-0.49999999999999994, 0},
      {0.5, 1},
      {-0.5, -1},
      {1.5, 2},
      {2.5, 3},
      {-2.5, -3},
      {2.4999, 2},
      {-2.5001, -3},
      {1e15 + 0.5, 1000000000000001},
      {-1e15 - 0.5, -1000000000000001},
      {4503599627370497.0, 4503599627370497},  // odd integers above 2^52 stay as they are
      {9007199254740993.0, 9007199254740992},  // not a double: the nearest even one
      {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(tolvane::round_to_int(c.x), c.expected) << c.x;
}

TEST(RoundToInt, NonFiniteAndOutOfRangeValuesThrow) {
  for (const double x : {std::numeric_limits<double>::quiet_NaN(), double(INFINITY),
                         -double(INFINITY), 9223372036854775808.0, -1e19}) {
    try {
      tolvane::round_to_int(x);
      ADD_FAILURE() << x;
    } catch (const boost::math::rounding_error& e) {
      EXPECT_NE(std::string(e.what()).find("can not be represented in the target integer type"),
                std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find("boost::math::round<double>(double)"), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
