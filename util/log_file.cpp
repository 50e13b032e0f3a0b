#include "util/log_file.hpp"

namespace tolvane {

log_file::log_file(const fs::path& file, int level) : min_level(level), out(file, fs::mode_write) {}

log_file::log_file(const boost::filesystem::path& native, int level)
    : min_level(level), out(fs::path::from_native(native), fs::mode_write) {}

log_file::log_file(const std::string& native, int level)
    : log_file(boost::filesystem::path(native), level) {}

log_file::log_file(const char* native, int level) : log_file(std::string(native), level) {}

void log_file::write(int level, const std::string& line) {
  if (level < min_level) return;
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

}  // namespace tolvane
