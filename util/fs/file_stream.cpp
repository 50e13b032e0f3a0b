#include "util/fs/file_stream.hpp"

#include <boost/filesystem/operations.hpp>

namespace tolvane::fs {

template class file_stream<generic_stream<std::ostream>, mode_write>;

boost::filesystem::path make_parent_directories(const std::string& file_path) {
  const boost::filesystem::path native(file_path);
  if (native.has_parent_path()) boost::filesystem::create_directories(native.parent_path());
  return native;
}

}  // namespace tolvane::fs
