// A .mo translation catalogue read from arbitrary bytes, then its texts rendered as
// translatable strings with plural blocks and ordinals. The first byte chooses the language.
// Every stored entry must translate to itself, the table must hold no more entries than the
// catalogue has room for, a table that is not empty must come from a well-formed header, and
// rendering a translated text must give it back unchanged where it has no directive.
// Seeds: tools/make_util_fuzz_seeds.sh (msgfmt, plural entries included).
#include <boost/lexical_cast.hpp>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "util/bin_istream.hpp"
#include "util/exception.hpp"
#include "util/i18n/istring.hpp"
#include "util/i18n/ordinals.hpp"
#include "util/i18n/plural_rules.hpp"
#include "util/i18n/translation_table.hpp"

namespace {

constexpr std::size_t max_input = 64 * 1024;
// Rendering is checked on the first entries only; the reading is what is fuzzed here.
constexpr std::size_t rendered_entries = 8;
// Arabic has the most plural forms of the rules.
constexpr unsigned max_plural_forms = 6;

// Languages with every kind of plural and ordinal rule, the empty language and one that has
// no rule of its own.
const char* const languages[] = {"en", "de", "fr", "lv", "ga", "ro", "lt", "ru", "cs", "pl",
                                  "sl", "ar", "it", "es", "sv", "nl", "gl", "", "x-fuzz"};

const std::uint64_t numbers[] = {0, 1, 2, 3, 5, 11, 21, 102, 0xFFFFFFFFFFFFFFFFull};

bool well_formed_header(const std::string& data) {
  if (data.size() < 8) return false;
  const std::string magic = data.substr(0, 4);
  return (magic == "\xde\x12\x04\x95" || magic == "\x95\x04\x12\xde") &&
         data.compare(4, 4, std::string(4, '\0')) == 0;
}

void check_rules(const tolvane::qstring& language) {
  for (const std::uint64_t n : numbers) {
    FUZZ_CHECK(tolvane::plural_form(n, language) < max_plural_forms);
    std::ostringstream out;
    out << tolvane::ordinal(n, language, tolvane::qstring("f"));
    FUZZ_CHECK(out.str().rfind(std::to_string(n), 0) == 0);
  }
}

// Renders the entry's translation with a number as its argument; the text is a translator's
// and may use directives wrongly, which must end in the documented errors.
void render(const tolvane::string_table& table, const tolvane::qstring& key,
            const tolvane::qstring& text) {
  FUZZ_CHECK(tolvane::istring(key)(table) == text);
  for (const std::uint64_t n : numbers) {
    tolvane::istring message(key);
    message % tolvane::istring(boost::lexical_cast<std::string>(n).c_str());
    try {
      const tolvane::qstring rendered = message(table);
      if (text.str().find('%') == std::string::npos) FUZZ_CHECK(rendered == text);
    } catch (const std::out_of_range&) {
    } catch (const boost::bad_lexical_cast&) {
    } catch (const tolvane::parse_error&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0 || size > max_input) return 0;
  const std::string data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const tolvane::qstring language(languages[bytes[0] % std::size(languages)]);

  std::istringstream stream(data);
  tolvane::bin_istream in(stream);
  const tolvane::string_table table(language, in);
  FUZZ_CHECK(table.language == language);
  check_rules(language);
  if (table.translations.empty()) return 0;

  FUZZ_CHECK(well_formed_header(data));
  // Each entry has a descriptor of 8 bytes in each of the two tables.
  FUZZ_CHECK(table.translations.size() <= data.size() / 8);
  std::size_t rendered = 0;
  for (const auto& [key, text] : table.translations) {
    FUZZ_CHECK(key.size() <= data.size() && text.size() <= data.size());
    if (key.empty()) {
      FUZZ_CHECK(&table.translate(key) == &key);
      continue;
    }
    FUZZ_CHECK(table.translate(key) == text);
    FUZZ_CHECK(table.translate(key.str()) == text.str());
    if (rendered++ < rendered_entries) render(table, key, text);
  }
  return 0;
}
