// The command-line parser over an arbitrary argument list: the input split on zero bytes,
// the first piece being the program name. Every option occurrence and positional argument
// must come from an argument as given and appear once in the ordered list, no option name
// may hold '=', and the options and positional arguments, written out again in their plain
// form (options first, then "-", then the positional ones), must parse to the same record.
// Seeds: tools/make_util_fuzz_seeds.sh.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "tests/fuzz/zero_separated.hpp"
#include "util/cmdline.hpp"

namespace {

constexpr std::size_t max_input = 16 * 1024;

using argument_list = boost::container::vector<std::string>;

tolvane::command_line parse(const argument_list& arguments) {
  tolvane::command_line_arguments() = arguments;
  return tolvane::parse_command_line();
}

bool is_given(const argument_list& arguments, const std::string& text) {
  for (std::size_t i = 1; i < arguments.size(); ++i)
    if (arguments[i] == text) return true;
  return false;
}

argument_list plain_form(const tolvane::command_line& record) {
  argument_list arguments{"prog"};
  for (const auto& [name, values] : record.options) {
    for (const auto& value : values)
      arguments.push_back("--" + name.str() + (value ? "=" + value->str() : std::string()));
  }
  arguments.push_back("-");
  for (const tolvane::qstring& text : record.positional) arguments.push_back(text.str());
  return arguments;
}

void check_record(const tolvane::command_line& record, const argument_list& arguments) {
  std::size_t occurrences = 0;
  for (const auto& [name, values] : record.options) {
    FUZZ_CHECK(name.str().find('=') == std::string::npos);
    FUZZ_CHECK(!values.empty());
    occurrences += values.size();
    for (const auto& value : values)
      FUZZ_CHECK(is_given(arguments,
                          "--" + name.str() + (value ? "=" + value->str() : std::string())));
  }
  for (const tolvane::qstring& text : record.positional)
    FUZZ_CHECK(is_given(arguments, text.str()));
  FUZZ_CHECK(record.ordered.size() == occurrences + record.positional.size());
  // Every argument but the program name and the "-" that ends the options is kept.
  FUZZ_CHECK(record.ordered.size() + 1 == arguments.size() ||
             (record.ordered.size() + 2 == arguments.size() && is_given(arguments, "-")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > max_input) return 0;
  const std::vector<std::string> pieces = zero_separated(data, size);
  const argument_list arguments(pieces.begin(), pieces.end());
  const tolvane::command_line record = parse(arguments);
  check_record(record, arguments);

  const tolvane::command_line again = parse(plain_form(record));
  FUZZ_CHECK(again.options == record.options);
  FUZZ_CHECK(again.positional == record.positional);
  return 0;
}
