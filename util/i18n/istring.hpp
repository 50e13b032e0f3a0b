// Translatable strings.
//
// An istring is a source text, which is also its translation key, with a list of arguments
// that are istrings themselves. Rendering it with a translation table translates the key and
// expands the directives of the translated text, each introduced by '%':
//   %%        one percent sign
//   %s        the next argument in order
//   %N        argument N (from 1); the byte after the digits is ordinary text
//   %N#g      argument N as a number, written as an ordinal of the table's language in the
//             gender g (a run of letters a to z; "f" is feminine)
//   %&N[ a %| b %| c %]
//             alternatives chosen by the plural form of argument N in the table's language
// A percent sign before any other byte is dropped with that byte, and a text without
// arguments is taken as it stands, percent signs and all, so plain messages need no escaping.
//
// Errors: a missing argument (or N = 0) throws std::out_of_range; an argument used as a
// number that is not an int throws boost::bad_lexical_cast; %&N without its '[' throws
// parse_error. Neither the istring nor the table changes then.
#pragma once

#include <boost/container/vector.hpp>
#include <cstdint>
#include <ostream>

#include "util/i18n/translation_table.hpp"
#include "util/qstring.hpp"

namespace tolvane {

// One open plural block while rendering: the alternative being read and the one wanted.
struct plural_block {
  std::int32_t current;
  std::int32_t target;
};

class istring {
 public:
  istring(const qstring& key);
  // A null pointer gives the empty key.
  istring(const char* key);

  // Appends a copy of arg, so arguments chain: s % a % b.
  istring& operator%(const istring& arg);

  qstring operator()(const string_table& table) const;

  qstring key;
  bool translatable = true;
  std::uint64_t lookup_extra = 0;
  boost::container::vector<istring> args;
};

// Writes _("key"): the source text as it would stand in the program, without its arguments.
std::ostream& operator<<(std::ostream& out, const istring& text);

}  // namespace tolvane
