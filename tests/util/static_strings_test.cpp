/*
 * Checks the built-in table of static strings: each entry sits in the pool under its own position
 * as its id, and looking up its text gives that same entry. It also pins the ids that the language
 * rules depend on and checks the form of every entry.
 */
#include "util/static_strings.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "util/qstring.hpp"

namespace {

using tolvane::qstring;

TEST(StaticStrings, PoolHoldsEveryEntryUnderItsPosition) {
  const tolvane::string_pool& pool = tolvane::string_pool::instance();
  // The pool must hold exactly one entry per table entry, or the loop below could index past it.
  ASSERT_EQ(pool.statics.size(), tolvane::static_string_count);
  for (std::size_t n = 0; n < tolvane::static_string_count; ++n) {
    EXPECT_EQ(pool.statics[n].id(), static_cast<std::int32_t>(n));
    EXPECT_EQ(pool.statics[n].str(), tolvane::static_strings[n]);
    EXPECT_EQ(qstring(std::string(tolvane::static_strings[n])), pool.statics[n]);
  }
}

TEST(StaticStrings, NamesTheLanguageRulesRelyOn) {
  struct relied_on {
    const char* text;
    std::int32_t id;
  };
  // These ids are fixed positions in the table; moving an entry changes its id and breaks the
  // rules that rely on it.
  std::vector<relied_on> cases = {{"", 0},       {"it", 9},   {"en", 69},
                                  {"frame", 81}, {"id", 119}, {"f", 672}};
  const char* const codes[] = {"de", "nl", "sv", "nb", "nn", "da", "fo", "es", "pt",
                               "bg", "el", "fi", "et", "he", "eo", "tr", "hu", "fr",
                               "lv", "ga", "ro", "mo", "lt", "ru", "uk", "be", "sr",
                               "hr", "cs", "sk", "pl", "sl", "ar", "gl"};
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    // The language codes sit in consecutive ids in this order: "de" is 638 and "gl", the 34th, is
    // 671, just before "f" at 672.
    cases.push_back({codes[i], static_cast<std::int32_t>(638 + i)});
  }
  for (const relied_on& c : cases) EXPECT_EQ(qstring(c.text).id(), c.id) << c.text;
  // Looking up by id must give the same string as looking up by text.
  EXPECT_EQ(tolvane::static_qstring(672), qstring("f"));
}

// Identifiers of lower-case letters, digits and '_' up to 28 bytes, with the few
// exceptions the engine layer uses.
TEST(StaticStrings, EntriesAreIdentifiers) {
  const std::regex identifier("[a-z0-9_]{1,28}");
  const std::vector<std::string> exceptions = {"hD", "R", "L", "Rs", "Rj", "mS"};
  int at_sign = 0;
  // Entry 0 is the empty string (id 0), which the pattern could not match and whose first byte
  // could not be read.
  for (std::size_t n = 1; n < tolvane::static_string_count; ++n) {
    const std::string text(tolvane::static_strings[n]);
    if (text[0] == '@') {
      ++at_sign;
      continue;
    }
    const bool listed = std::find(exceptions.begin(), exceptions.end(), text) != exceptions.end();
    EXPECT_TRUE(listed || std::regex_match(text, identifier)) << n << " " << text;
  }
  // Exactly one entry may start with '@'; it is skipped rather than matched.
  EXPECT_EQ(at_sign, 1);
}

}  // namespace
