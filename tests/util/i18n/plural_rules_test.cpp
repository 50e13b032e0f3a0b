/*
 * Checks plural_form, which maps a count and a language qstring to the index of the plural
 * alternative that language uses. Each rule_case lists languages that share one rule, with pairs
 * of count and expected index, and the loop tries every pair for every language. Languages without
 * a rule of their own, including the empty name and one interned late, give form 0 for every
 * count.
 */
#include "util/i18n/plural_rules.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::plural_form;
using tolvane::qstring;

// Only its last digits 15 matter to the rules checked here. It falls with the teens in Russian,
// Polish and Lithuanian, and in Arabic it takes form 4 because 15 lies between 11 and 99 modulo
// 100.
constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();  // ends in ...15

struct rule_case {
  std::vector<const char*> languages;
  std::vector<std::pair<std::uint64_t, unsigned>> forms;  // number, expected form
};

TEST(PluralForm, NumberTablesPerLanguage) {
  const std::vector<rule_case> cases = {
      {{"it", "en", "id", "de", "nl", "sv", "nb", "nn", "da", "fo",
        "es", "pt", "bg", "el", "fi", "et", "he", "eo", "tr", "hu"},
       {{0, 1}, {1, 0}, {2, 1}, {11, 1}, {21, 1}, {101, 1}, {max64, 1}}},
      {{"fr"}, {{0, 0}, {1, 0}, {2, 1}, {11, 1}, {101, 1}, {max64, 1}}},
      {{"lv"}, {{0, 2}, {1, 0}, {2, 1}, {10, 1}, {11, 1}, {21, 0}, {111, 1}, {101, 0}, {max64, 1}}},
      {{"ga"}, {{0, 2}, {1, 0}, {2, 1}, {3, 2}, {11, 2}, {101, 2}, {102, 2}}},
      {{"ro", "mo"},
       {{0, 1},
        {1, 0},
        {2, 1},
        {19, 1},
        {20, 2},
        {100, 2},
        {101, 1},
        {119, 1},
        {120, 2},
        {max64, 1}}},
      {{"lt"},
       {{0, 2},
        {1, 0},
        {2, 1},
        {9, 1},
        {10, 2},
        {11, 2},
        {12, 2},
        {19, 2},
        {20, 2},
        {21, 0},
        {22, 1},
        {111, 2},
        {112, 2},
        {122, 1},
        {max64, 2}}},
      {{"ru", "uk", "be", "sr", "hr"},
       {{0, 2},
        {1, 0},
        {2, 1},
        {4, 1},
        {5, 2},
        {11, 2},
        {12, 2},
        {14, 2},
        {21, 0},
        {22, 1},
        {25, 2},
        {101, 0},
        {111, 2},
        {112, 2},
        {1000000001, 0},
        {max64, 2}}},
      {{"cs", "sk"}, {{0, 2}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {21, 2}, {22, 2}, {101, 2}}},
      {{"pl"},
       {{0, 2},
        {1, 0},
        {2, 1},
        {4, 1},
        {5, 2},
        {12, 2},
        {21, 2},
        {22, 1},
        {101, 2},
        {112, 2},
        {122, 1},
        {max64, 2}}},
      {{"sl"},
       {{0, 3},
        {1, 0},
        {2, 1},
        {3, 2},
        {4, 2},
        {5, 3},
        {11, 3},
        {101, 0},
        {102, 1},
        {103, 2},
        {104, 2},
        {111, 3}}},
      {{"ar"},
       {{0, 0},
        {1, 1},
        {2, 2},
        {3, 3},
        {10, 3},
        {11, 4},
        {99, 4},
        {100, 5},
        {101, 5},
        {102, 5},
        {103, 3},
        {111, 4},
        {200, 5},
        {max64, 4}}},
      {{"gl", "", "frame", "xx-interned-later"}, {{0, 0}, {1, 0}, {2, 0}, {5, 0}, {max64, 0}}},
  };
  for (const rule_case& c : cases) {
    for (const char* code : c.languages) {
      const qstring language(code);
      for (const auto& f : c.forms) {
        EXPECT_EQ(plural_form(f.first, language), f.second)
            << "language '" << code << "', n = " << f.first;
      }
    }
  }
}

// A language name first interned by this test has no plural rule, so every count, 0 and 1
// included, maps to form 0.
TEST(PluralForm, LanguageInternedAfterStartUpHasOneForm) {
  const qstring language("zz-plural-test");
  ASSERT_GE(language.id(), 1122);
  for (std::uint64_t n : {0, 1, 2, 3, 11, 100}) EXPECT_EQ(plural_form(n, language), 0u);
}

}  // namespace
