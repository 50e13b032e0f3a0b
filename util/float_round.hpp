// Rounding of doubles to 64-bit integers, halves away from zero.
#pragma once

#include <cstdint>

namespace tolvane {

// 2.5 gives 3 and -2.5 gives -3. A NaN, an infinity or a value outside the int64 range
// throws boost::math::rounding_error.
std::int64_t round_to_int(double x);

}  // namespace tolvane
