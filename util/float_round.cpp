#include "util/float_round.hpp"

#include <boost/math/special_functions/round.hpp>

namespace tolvane {

std::int64_t round_to_int(double x) {
  // Raises the rounding error itself for NaN and infinities.
  const double rounded = boost::math::round(x);
  // 2^63 is the first double past the int64 range; converting it would be undefined.
  const double limit = 9223372036854775808.0;
  if (rounded >= limit || rounded < -limit) {
    return boost::math::policies::raise_rounding_error("boost::math::round<%1%>(%1%)", nullptr, x,
                                                       std::int64_t{0},
                                                       boost::math::policies::policy<>());
  }
  return static_cast<std::int64_t>(rounded);
}

}  // namespace tolvane
