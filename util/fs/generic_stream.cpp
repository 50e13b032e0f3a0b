/*
 * Compiles both owning streams once, matching the extern declarations in the header.
 */
#include "util/fs/generic_stream.hpp"

namespace tolvane::fs {

template class generic_stream<std::istream>;
template class generic_stream<std::ostream>;

}  // namespace tolvane::fs
