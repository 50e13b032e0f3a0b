// Plural rules: which grammatical plural form a number takes in a language.
//
// The language is told by the id of its code among the predefined names, so a rule costs no
// text comparison. Form indices follow the order in which a catalogue lists its plural
// translations for that language. A language without a rule of its own (a code interned
// after start-up, the empty language) has the single form 0.
#pragma once

#include <cstdint>

#include "util/qstring.hpp"

namespace tolvane {

unsigned plural_form(std::uint64_t n, const qstring& language);

}  // namespace tolvane
