// Rendering of a translatable string whose text is arbitrary bytes. Input: a byte that
// chooses the table's language, a byte that gives a number, then the text and its arguments
// separated by zero bytes. Rendering must fail only with the documented errors, leave a text
// without arguments or without directives as it is, stay within what the arguments can add,
// and give back any text whose percent signs were doubled; a plural block must write exactly
// the alternative the language's rule chooses. Seeds: tools/make_util_fuzz_seeds.sh.
#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "tests/fuzz/zero_separated.hpp"
#include "util/exception.hpp"
#include "util/i18n/istring.hpp"
#include "util/i18n/plural_rules.hpp"
#include "util/i18n/translation_table.hpp"

namespace {

// Every %s may copy a whole argument, so the output grows with text size times argument size.
constexpr std::size_t max_input = 4 * 1024;
constexpr std::size_t max_arguments = 8;
// The longest an ordinal gets: 20 digits and a suffix of up to 3 bytes.
constexpr std::size_t longest_ordinal = 23;

const char* const languages[] = {"en", "de", "fr", "lv", "ga", "ro", "lt", "ru", "cs",
                                  "pl", "sl", "ar", "it", "es", "sv", "nl", "gl", ""};

std::string escaped(const std::string& text) {
  std::string result;
  for (const char c : text) {
    result += c;
    if (c == '%') result += '%';
  }
  return result;
}

tolvane::istring with_arguments(const std::string& text, const std::vector<std::string>& args) {
  tolvane::istring message(tolvane::qstring{text});
  for (const std::string& arg : args) message % tolvane::istring(tolvane::qstring{arg});
  return message;
}

void check_fuzzed_text(const tolvane::string_table& table, const std::string& text,
                       const std::vector<std::string>& args) {
  const tolvane::istring message = with_arguments(text, args);
  tolvane::qstring rendered;
  try {
    rendered = message(table);
  } catch (const std::out_of_range&) {
    return;
  } catch (const boost::bad_lexical_cast&) {
    return;
  } catch (const tolvane::parse_error&) {
    return;
  }
  FUZZ_CHECK(message(table) == rendered);
  if (args.empty() || text.find('%') == std::string::npos) {
    FUZZ_CHECK(rendered.str() == text);
    return;
  }
  std::size_t longest = longest_ordinal;
  for (const std::string& arg : args) longest = std::max(longest, arg.size());
  FUZZ_CHECK(rendered.size() <= text.size() * longest);
}

// Doubled percent signs stand for themselves once there is an argument to expand.
void check_escaped_text(const tolvane::string_table& table, const std::string& text) {
  FUZZ_CHECK(with_arguments(escaped(text), {"x"})(table).str() == text);
}

void check_plural_block(const tolvane::string_table& table, const std::string& text, int n) {
  const std::string first = text.substr(0, text.size() / 2);
  const std::string second = text.substr(text.size() / 2);
  const std::string block = "%&1[" + escaped(first) + "%|" + escaped(second) + "%]";
  const std::string rendered =
      with_arguments(block, {boost::lexical_cast<std::string>(n)})(table).str();
  const auto form = tolvane::plural_form(
      static_cast<std::uint64_t>(static_cast<std::int64_t>(n)), table.language);
  FUZZ_CHECK(rendered == (form == 0 ? first : form == 1 ? second : std::string()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2 || size > max_input) return 0;
  tolvane::string_table table;
  table.language = tolvane::qstring(languages[bytes[0] % std::size(languages)]);
  // Small numbers and a few negative ones reach every branch of the plural rules.
  const int number = static_cast<int>(bytes[1]) - 16;
  const std::vector<std::string> pieces = zero_separated(bytes + 2, size - 2);
  const std::string text = pieces.front();
  std::vector<std::string> args(pieces.begin() + 1, pieces.end());
  if (args.size() > max_arguments) args.resize(max_arguments);

  check_fuzzed_text(table, text, args);
  check_escaped_text(table, text);
  check_plural_block(table, text, number);
  return 0;
}
