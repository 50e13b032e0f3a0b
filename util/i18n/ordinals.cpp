/*
 * Writes an ordinal as its digits followed by a suffix chosen by language id; English reads the
 * last two digits, some languages mark feminine, and any unlisted language gets a period.
 */
#include "util/i18n/ordinals.hpp"

#include "util/i18n/language_ids.hpp"

namespace tolvane {

namespace {

// The id of the predefined name "f", the gender a caller passes for a feminine ordinal.
constexpr std::int32_t id_feminine = 672;

// Last two digits 10 to 19 always take th (11th, 12th, 113th); otherwise the last digit decides,
// so 21 gives 21st and 102 gives 102nd.
const char* english_suffix(std::uint64_t n) {
  if (n % 100 >= 10 && n % 100 <= 19) return "th";
  switch (n % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

}  // namespace

ordinal::ordinal(std::uint64_t n, const qstring& language, const qstring& gender)
    : n(n), language(language), gender(gender) {}

std::ostream& operator<<(std::ostream& out, const ordinal& value) {
  const bool feminine = value.gender.id() == id_feminine;
  out << value.n;
  switch (value.language.id()) {
    case id_en:
      return out << english_suffix(value.n);
    case id_it:
    case id_es:
    case id_pt:
    case id_gl:
      return out << (feminine ? "\u00aa" : "\u00ba");
    case id_sv:
      return out << ":e";
    case id_nl:
      return out << "e";
    case id_fr:
      // French marks gender only on 1 (1er, 1re); every later number takes e, as in 2e.
      if (value.n == 1) return out << (feminine ? "re" : "er");
      return out << "e";
    case id_ga:
      return out << "u\u0301";
    default:
      return out << ".";
  }
}

}  // namespace tolvane
