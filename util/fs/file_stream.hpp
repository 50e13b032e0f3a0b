// Files of the virtual file system opened as standard streams through search paths.
//
// A file stream owns the buffer its path hands out, opened with the type's Mode bits added to
// the mode asked for. A file that cannot be found or made leaves the stream without buffer
// (bad, every operation failing quietly) after the path's warning line; nothing is thrown for
// it. One thread at a time.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <ostream>
#include <string>

#include "util/fs/generic_stream.hpp"
#include "util/fs/path.hpp"

namespace tolvane::fs {

template <typename Stream, std::uint8_t Mode>
class file_stream : public Stream {
 public:
  file_stream(const path& file, open_mode mode) {
    this->attach(file.open_streambuf(static_cast<open_mode>(mode | Mode)));
  }
};

extern template class file_stream<generic_stream<std::ostream>, mode_write>;

// The host path of the text, after creating the folders that contain it.
boost::filesystem::path make_parent_directories(const std::string& file_path);

}  // namespace tolvane::fs
