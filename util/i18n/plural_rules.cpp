#include "util/i18n/plural_rules.hpp"

#include "util/i18n/language_ids.hpp"

namespace tolvane {

namespace {

// The "few" test shared by the Baltic and Slavic rules: the last two digits are not 10 to 19.
bool outside_teens(std::uint64_t n) { return n % 100 < 10 || n % 100 >= 20; }

}  // namespace

unsigned plural_form(std::uint64_t n, const qstring& language) {
  const std::int32_t id = language.id();
  // The predefined names keep languages that share a rule next to each other, so the ranges
  // below (de to hu, ru to hr) take in every language between their ends.
  if (id == id_it || id == id_en || id == id_id || (id >= id_de && id <= id_hu))
    return n == 1 ? 0 : 1;
  if (id == id_fr) return n <= 1 ? 0 : 1;
  if (id == id_lv) {
    if (n % 10 == 1 && n % 100 != 11) return 0;
    return n != 0 ? 1 : 2;
  }
  if (id == id_ga) {
    if (n == 1) return 0;
    return n == 2 ? 1 : 2;
  }
  if (id == id_ro || id == id_mo) {
    if (n == 1) return 0;
    return n == 0 || (n % 100 >= 1 && n % 100 <= 19) ? 1 : 2;
  }
  if (id == id_lt) {
    if (n % 10 == 1 && n % 100 != 11) return 0;
    return n % 10 >= 2 && outside_teens(n) ? 1 : 2;
  }
  if (id >= id_ru && id <= id_hr) {
    if (n % 10 == 1 && n % 100 != 11) return 0;
    return n % 10 >= 2 && n % 10 <= 4 && outside_teens(n) ? 1 : 2;
  }
  if (id == id_cs || id == id_sk) {
    if (n == 1) return 0;
    return n >= 2 && n <= 4 ? 1 : 2;
  }
  if (id == id_pl) {
    if (n == 1) return 0;
    return n % 10 >= 2 && n % 10 <= 4 && outside_teens(n) ? 1 : 2;
  }
  if (id == id_sl) {
    switch (n % 100) {
      case 1:
        return 0;
      case 2:
        return 1;
      case 3:
      case 4:
        return 2;
      default:
        return 3;
    }
  }
  if (id == id_ar) {
    if (n <= 2) return static_cast<unsigned>(n);
    if (n % 100 >= 3 && n % 100 <= 10) return 3;
    return n % 100 >= 11 ? 4 : 5;
  }
  return 0;
}

}  // namespace tolvane
