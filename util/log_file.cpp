#include "util/log_file.hpp"

namespace tolvane {

// The sink joins the registry only once it is complete: a line logged meanwhile on another thread
// must not reach a half-made sink. The warning of a file that cannot be opened therefore never
// reaches this sink, which could not have written it anyway.
log_file::log_file(const fs::path& file, int level)
    : logger(join_later{}), min_level(level), out(file, fs::mode_write) {
  join_registry();
}

log_file::log_file(const boost::filesystem::path& native, int level)
    : log_file(fs::path::from_native(native), level) {}

log_file::log_file(const std::string& native, int level)
    : log_file(boost::filesystem::path(native), level) {}

log_file::log_file(const char* native, int level) : log_file(std::string(native), level) {}

log_file::~log_file() { leave_registry(); }

void log_file::write(int level, const std::string& line) {
  if (level < min_level) return;
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

}  // namespace tolvane
