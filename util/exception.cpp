#include "util/exception.hpp"

#include <boost/format.hpp>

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

}  // namespace tolvane
