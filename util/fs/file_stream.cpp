/*
 * Compiles the writing output file stream once here, and prepares host paths by creating their
 * parent folders first.
 */
#include "util/fs/file_stream.hpp"

#include "util/fs/create_folders.hpp"

namespace tolvane::fs {

template class file_stream<generic_stream<std::ostream>, mode_write>;

boost::filesystem::path make_parent_directories(const std::string& file_path) {
  const boost::filesystem::path native(file_path);
  create_folders(native.parent_path());
  return native;
}

}  // namespace tolvane::fs
