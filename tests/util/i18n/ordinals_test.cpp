/*
 * Checks ordinal, which writes a 64-bit number with a suffix that depends on language and
 * grammatical gender. text_of streams one ordinal into a string, so each case compares plain text.
 * The cases cover English 11 to 13 and 111 and 112 taking "th", the gendered suffixes of the
 * Romance languages, the plain dot used by German, Russian and languages without a rule, and the
 * full 64-bit range.
 */
#include "util/i18n/ordinals.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::ordinal;
using tolvane::qstring;

std::string text_of(std::uint64_t n, const char* language, const char* gender) {
  std::ostringstream out;
  out << ordinal(n, qstring(language), qstring(gender));
  return out.str();
}

TEST(Ordinal, SuffixesByLanguageAndGender) {
  struct ordinal_case {
    std::uint64_t n;
    const char* language;
    const char* gender;
    const char* text;
  };
  const std::vector<ordinal_case> cases = {
      {1, "en", "m", "1st"},       {2, "en", "m", "2nd"},
      {3, "en", "f", "3rd"},       {4, "en", "m", "4th"},
      {10, "en", "m", "10th"},     {11, "en", "m", "11th"},
      {12, "en", "m", "12th"},     {13, "en", "m", "13th"},
      {19, "en", "m", "19th"},     {21, "en", "m", "21st"},
      {22, "en", "m", "22nd"},     {101, "en", "m", "101st"},
      {111, "en", "m", "111th"},   {112, "en", "m", "112th"},
      {0, "en", "m", "0th"},       {18446744073709551615u, "en", "m", "18446744073709551615th"},
      {3, "it", "f", "3\xc2\xaa"}, {3, "it", "m", "3\xc2\xba"},
      {3, "it", "", "3\xc2\xba"},  {5, "es", "f", "5\xc2\xaa"},
      {5, "pt", "m", "5\xc2\xba"}, {5, "gl", "f", "5\xc2\xaa"},
      {2, "sv", "m", "2:e"},       {2, "nl", "f", "2e"},
      {1, "fr", "f", "1re"},       {1, "fr", "m", "1er"},
      {1, "fr", "", "1er"},        {2, "fr", "f", "2e"},
      {21, "fr", "m", "21e"},      {2, "ga", "m", "2u\xcc\x81"},
      {2, "de", "m", "2."},        {2, "ru", "f", "2."},
      {2, "", "m", "2."},          {2, "zz-ordinal-test", "f", "2."},
  };
  for (const ordinal_case& c : cases) {
    EXPECT_EQ(text_of(c.n, c.language, c.gender), c.text)
        << c.n << " in '" << c.language << "', gender '" << c.gender << "'";
  }
}

// Gender is matched against the predefined "f" qstring only. Any other name, even a similar text,
// gets the same suffix as "m" or an empty gender, so French gives "1er".
TEST(Ordinal, OnlyThePredefinedFeminineCounts) {
  // "F" and "fem" are other names than the predefined "f".
  EXPECT_EQ(text_of(1, "fr", "F"), "1er");
  EXPECT_EQ(text_of(1, "fr", "fem"), "1er");
}

}  // namespace
