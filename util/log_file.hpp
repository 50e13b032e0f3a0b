// A log sink that writes every line of at least a minimum level to a file.
//
// The file is opened for writing through the first alternative of a search path (a host path
// is taken under ROOT), created or truncated: a log file never appends to an earlier run. Each
// line is written and flushed before the logging call returns. A file that cannot be opened
// gives one warning line and a sink that drops every line; nothing is thrown for it. Lines from
// every thread arrive under the logger's mutex. A log file joins the logger's registry when it is
// complete (its file open, its level set) and leaves it before its file is closed, so log files
// may be created and destroyed while other threads log.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <ostream>
#include <string>

#include "util/fs/file_stream.hpp"
#include "util/fs/generic_stream.hpp"
#include "util/fs/path.hpp"
#include "util/log.hpp"

namespace tolvane {

class log_file final : public logger {
 public:
  log_file(const fs::path& file, int min_level);
  log_file(const boost::filesystem::path& native, int min_level);
  log_file(const std::string& native, int min_level);
  log_file(const char* native, int min_level);

  void write(int level, const std::string& line) override;
  // Leaves the registry, then writes out and closes the file.
  ~log_file() override;

 private:
  std::int32_t min_level;
  fs::file_stream<fs::generic_stream<std::ostream>, fs::mode_write> out;
};

}  // namespace tolvane
