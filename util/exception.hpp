// The library's exception classes and the context values they carry.
//
// Every fault a caller cannot step over is thrown with BOOST_THROW_EXCEPTION as one of
// these classes, so it is a copyable clone that knows where it was thrown. All context
// (description, file name, byte position, line, column) lives in the boost::exception
// base as tagged error_info values; the classes add no data of their own.
#pragma once

#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>
#include <exception>
#include <string>

namespace tolvane {

struct error_description_info_tag;
struct file_name_info_tag;
struct stream_pos_info_tag;
struct line_info_tag;
struct column_info_tag;

using error_description = boost::error_info<error_description_info_tag, std::string>;
using file_name = boost::error_info<file_name_info_tag, std::string>;
using stream_pos = boost::error_info<stream_pos_info_tag, int>;
using line = boost::error_info<line_info_tag, int>;
using column = boost::error_info<column_info_tag, int>;

class exception : public boost::exception, public std::exception {};

// A fault in general.
class error : public exception {
 public:
  error() = default;
  explicit error(const std::string& description);
  // The description is boost::format(format) % argument.
  error(const std::string& format, const std::string& argument);
};

// Malformed or unusable input data.
class data_error : public error {
 public:
  data_error() = default;
  explicit data_error(const std::string& description);
  data_error(const std::string& format, const std::string& argument);
};

// Malformed input at a known place: a line and column of a file, or a stream position.
class parse_error : public data_error {
 public:
  parse_error() = default;
  parse_error(const std::string& file, int line, int column, const std::string& description);
  parse_error(const std::string& file, int position, const std::string& description);
};

class file_not_found : public error {
 public:
  explicit file_not_found(const std::string& name);
  const char* what() const noexcept override;
};

// A request to stop; reporters treat it as no fault at all.
class quit_exception : public exception {};

// Boost's verbose diagnostic information for e, what() included; every line ends with '\n'.
std::string diagnostic_text(const exception& e);

// Call only inside a catch handler. Logs the exception being handled at the error level and
// returns whether the caller should go on: false only for quit_exception, which is not logged.
// A library error or anything carrying boost context is logged with its diagnostic text,
// another standard exception by its what(), anything else as "<unknown exception>". A
// failure of the report itself is swallowed.
bool report_current_exception();

// Logs e's diagnostic text at the given level; a failure of the report itself is swallowed.
void log_exception(const exception& e, int level);

}  // namespace tolvane
