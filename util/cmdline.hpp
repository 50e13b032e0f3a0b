// The program's command line: double-hyphen options with optional values, and positional
// arguments.
//
// The program hands its argc and argv over once with set_command_line; they are parsed at the
// first query and the result stays for the life of the process, so a later set_command_line
// changes nothing any query sees. "--name=value" and "--name" are options (a lone "--" is the
// option with the empty name); a lone "-" is dropped and makes every later argument
// positional; everything else, "-v" included, is positional.
//
// Threads: the parsed record is built under the runtime's thread-safe initialisation of
// statics; set_command_line and command_line_arguments are for the main thread at start-up.
#pragma once

#include <boost/container/vector.hpp>
#include <boost/optional.hpp>
#include <boost/unordered_map.hpp>
#include <string>
#include <utility>

#include "util/qstring.hpp"

namespace tolvane {

using option_values = boost::container::vector<boost::optional<qstring>>;

struct command_line {
  // Per option name, one entry per occurrence in command-line order: the value after "=",
  // or nothing when there was no "=".
  boost::unordered_map<qstring, option_values> options;
  boost::container::vector<qstring> positional;
  // Options as (name, value or empty) and positional arguments as (empty, text), in order.
  boost::container::vector<std::pair<qstring, qstring>> ordered;
};

// Stores the arguments for later parsing; argv must outlive the first query.
void set_command_line(int argc, const char* const* argv);

// The stored arguments as texts, program name first. Built from argc and argv by a call that
// finds the list empty.
boost::container::vector<std::string>& command_line_arguments();

// Parses the argument list as it is now, skipping the program name.
command_line parse_command_line();

const boost::container::vector<qstring>& positional_arguments();
// The occurrences of the option, or an empty list when it was not given.
const option_values& find_option(const qstring& name);
const boost::container::vector<std::pair<qstring, qstring>>& option_list();

}  // namespace tolvane
