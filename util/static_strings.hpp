// The table of predefined names that the interned-string pool interns, in order, when it is
// created. Because the pool is empty at that moment and the names are pairwise distinct, a
// predefined name's id is its position here, and the first text interned afterwards gets id
// static_string_count. Language rules select a language by the id of its code, so the codes
// must never move:
//   0 "" (the empty text), 9 "it", 69 "en", 81 "frame", 119 "id",
//   638 to 671 "de" "nl" "sv" "nb" "nn" "da" "fo" "es" "pt" "bg" "el" "fi" "et" "he" "eo" "tr"
//   "hu" "fr" "lv" "ga" "ro" "mo" "lt" "ru" "uk" "be" "sr" "hr" "cs" "sk" "pl" "sl" "ar" "gl",
//   672 "f" (the feminine gender marker).
// Never insert, remove or reorder entries: every later id would shift.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvane {

inline constexpr std::size_t static_string_count = 1122;

extern const std::string_view static_strings[static_string_count];

}  // namespace tolvane
