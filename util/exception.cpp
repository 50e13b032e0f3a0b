#include "util/exception.hpp"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include "util/log.hpp"

namespace tolvane {

namespace {
std::string format_one(const std::string& format, const std::string& argument) {
  return (boost::format(format) % argument).str();
}
}  // namespace

error::error(const std::string& description) { *this << error_description(description); }

error::error(const std::string& format, const std::string& argument) {
  *this << error_description(format_one(format, argument));
}

data_error::data_error(const std::string& description) { *this << error_description(description); }

data_error::data_error(const std::string& format, const std::string& argument) {
  *this << error_description(format_one(format, argument));
}

parse_error::parse_error(const std::string& file, int line_number, int column_number,
                         const std::string& description) {
  *this << file_name(file) << line(line_number) << column(column_number)
        << error_description(description);
}

parse_error::parse_error(const std::string& file, int position, const std::string& description) {
  *this << file_name(file) << stream_pos(position) << error_description(description);
}

file_not_found::file_not_found(const std::string& name) { *this << file_name(name); }

const char* file_not_found::what() const noexcept { return "file not found"; }

std::string diagnostic_text(const exception& e) { return boost::diagnostic_information(e, true); }

void log_exception(const exception& e, int level) {
  try {
    log_message(level, diagnostic_text(e));
  } catch (...) {
    // The report runs inside handlers that must not fail in turn; losing the line is the
    // lesser harm.
  }
}

bool report_current_exception() {
  // Every branch swallows a failure of its own report: callers are catch-all handlers
  // (a thread's outermost loop among them) that have nowhere to send a second exception.
  try {
    throw;
  } catch (const quit_exception&) {
    return false;
  } catch (const error& e) {
    log_exception(e, 3);
  } catch (const boost::exception& e) {
    try {
      log_error("%s", boost::diagnostic_information(e, true));
    } catch (...) {
    }
  } catch (const std::exception& e) {
    try {
      log_error("%s", std::string(e.what()));
    } catch (...) {
    }
  } catch (...) {
    try {
      log_error("<unknown exception>");
    } catch (...) {
    }
  }
  return true;
}

}  // namespace tolvane
