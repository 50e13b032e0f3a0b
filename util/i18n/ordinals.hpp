// Ordinal numbers ("1st", "2e", "3ª") written in the grammar of a language.
//
// The language is told by the id of its code among the predefined names, the grammatical
// gender by the predefined name "f" (feminine); any other gender counts as masculine, and a
// language without a rule of its own writes the number followed by a period.
#pragma once

#include <cstdint>
#include <ostream>

#include "util/qstring.hpp"

namespace tolvane {

class ordinal {
 public:
  ordinal(std::uint64_t n, const qstring& language, const qstring& gender);

  std::uint64_t n;
  qstring language;
  qstring gender;
};

std::ostream& operator<<(std::ostream& out, const ordinal& value);

}  // namespace tolvane
