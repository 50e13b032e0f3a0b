/*
 * Turns the stored argc and argv into one parsed record at the first query: command_line_arguments
 * copies them to texts, parse_command_line splits those, and parsed keeps the result in a static
 * that every query function reads.
 */
#include "util/cmdline.hpp"

namespace tolvane {

namespace {

int stored_argc = 0;
const char* const* stored_argv = nullptr;

const command_line& parsed() {
  static const command_line record = parse_command_line();
  return record;
}

}  // namespace

void set_command_line(int argc, const char* const* argv) {
  stored_argc = argc;
  stored_argv = argv;
}

boost::container::vector<std::string>& command_line_arguments() {
  static boost::container::vector<std::string> arguments;
  // Filled only while empty, so a list a caller has already filled stays as it is; a null argv
  // entry becomes an empty text.
  if (arguments.empty() && stored_argv != nullptr) {
    for (int i = 0; i < stored_argc; ++i)
      arguments.emplace_back(stored_argv[i] != nullptr ? stored_argv[i] : "");
  }
  return arguments;
}

command_line parse_command_line() {
  command_line result;
  const boost::container::vector<std::string>& arguments = command_line_arguments();
  bool only_positional = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!only_positional && argument.size() >= 2 && argument.compare(0, 2, "--") == 0) {
      const std::size_t equals = argument.find('=');
      // For "--a=b" equals is 3, so the name is the one character from index 2, "a"; without "="
      // the name runs to the end.
      const qstring name(
          argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
      boost::optional<qstring> value;
      if (equals != std::string::npos) value = qstring(argument.substr(equals + 1));
      result.options[name].push_back(value);
      // An option given without a value shows here with an empty value, just like "--a=".
      result.ordered.emplace_back(name, value.value_or(qstring()));
    } else if (!only_positional && argument == "-") {
      only_positional = true;
    } else {
      const qstring text(argument);
      result.ordered.emplace_back(qstring(), text);
      result.positional.push_back(text);
    }
  }
  return result;
}

const boost::container::vector<qstring>& positional_arguments() { return parsed().positional; }

const option_values& find_option(const qstring& name) {
  static const option_values none;
  const command_line& record = parsed();
  const auto found = record.options.find(name);
  return found == record.options.end() ? none : found->second;
}

const boost::container::vector<std::pair<qstring, qstring>>& option_list() {
  return parsed().ordered;
}

}  // namespace tolvane
