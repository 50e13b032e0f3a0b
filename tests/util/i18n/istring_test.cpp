/*
 * Checks istring, a format string with a key, a list of istring arguments and a translatable flag,
 * by rendering it against a string_table built in memory. make_table gives the language and any
 * translations, with_args chains arguments with operator%, and calling the istring with a table
 * yields a qstring. The cases cover sequential %s, numbered %N, ordinals %N# with a gender letter,
 * plural blocks %&N[...%|...%] picked by the language's plural form, and the exceptions for
 * missing arguments, non-numeric counts and a plural directive with no bracket.
 */
#include "util/i18n/istring.hpp"

#include <gtest/gtest.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/lexical_cast.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "util/exception.hpp"

namespace {

using tolvane::istring;
using tolvane::qstring;
using tolvane::string_table;

// Keys and translations are stored as qstrings through operator[], so a later entry with the same
// key replaces an earlier one.
string_table make_table(const char* language,
                        const std::vector<std::pair<std::string, std::string>>& entries = {}) {
  string_table table;
  table.language = qstring(language);
  for (const auto& e : entries) table.translations[qstring(e.first)] = qstring(e.second);
  return table;
}

// Each argument is a separate translatable istring, appended in order, so args[0] is %1 and is
// also what the first %s takes.
istring with_args(const char* key, const std::vector<const char*>& args) {
  istring s(key);
  for (const char* a : args) s % istring(a);
  return s;
}

// Describes one rendering check: the key with its args under a table that has a language but no
// translations, so only the directives change the text.
struct render_case {
  const char* language;
  const char* key;
  std::vector<const char*> args;
  std::string expected;
};

TEST(IString, RendersDirectives) {
  // %s takes the next argument in turn and %N leaves that counter alone, so "%2%s%s" with a, b
  // gives b, a, b. A % followed by no known directive is dropped along with that byte, so "50%x"
  // gives "50" and "%%" gives "%". In the Russian rows 2 picks the second alternative, 5 the
  // third, and 1 and 21 the first. The -1 row shows a negative count printed as
  // 18446744073709551615.
  const std::vector<render_case> cases = {
      // No arguments: the text as it stands, percent signs and all.
      {"en", "100%% sure %s %1 %&1[", {}, "100%% sure %s %1 %&1["},
      {"en", "Score: %s", {"12"}, "Score: 12"},
      {"en", "%s%2", {"a", "b"}, "ab"},
      {"en", "%s%s%1", {"a", "b"}, "aba"},
      {"en", "%2%s%s", {"a", "b"}, "bab"},
      {"en", "100%", {"x"}, "100"},
      {"en", "50%x", {"x"}, "50"},
      {"en", "%%s is %s", {"x"}, "%s is x"},
      // The byte after the digits of %N is ordinary text.
      {"en", "%1 items", {"5"}, "5 items"},
      {"en", "%1#f", {"1"}, "1st"},
      {"fr", "%1#f", {"1"}, "1re"},
      {"fr", "%1#m", {"1"}, "1er"},
      {"fr", "%1#m", {"2"}, "2e"},
      {"fr", "le %1#f jour", {"1"}, "le 1re jour"},
      {"it", "%1#f", {"3"}, "3\xc2\xaa"},
      {"it", "%1#", {"3"}, "3\xc2\xba"},
      {"en", "%1#m", {"-1"}, "18446744073709551615th"},
      {"en", "%2#m place", {"x", "22"}, "22nd place"},
      {"ru", "%&1[a%|b%|c%]", {"2"}, "b"},
      {"ru", "%&1[a%|b%|c%]", {"5"}, "c"},
      {"ru", "%&1[a%|b%|c%]", {"1"}, "a"},
      {"ru", "%&1[a%|b%|c%]", {"21"}, "a"},
      {"en", "%&1[one item%|%s items%]", {"1"}, "one item"},
      {"en", "%&1[one item%|%s items%]", {"5"}, "5 items"},
      // A skipped %s leaves the sequential counter alone.
      {"en", "%&1[%s%|%s%] %s", {"5", "x"}, "5 x"},
      // A block with fewer alternatives than the form writes nothing.
      {"ru", "<%&1[a%|b%]>", {"5"}, "<>"},
      // An empty digit run counts as argument 0 only in %&; blocks still open are dropped.
      {"en", "%&1[a%|b", {"1"}, "a"},
      {"en", "%&1[a%|b", {"2"}, "b"},
      // %| and %] without an open block do nothing.
      {"en", "x%|y%]z %s", {"1"}, "xyz 1"},
      // %N right before %] still closes the block.
      {"en", "%&1[one%|%1%]!", {"2"}, "2!"},
      // Nested blocks: the inner one counts only while the outer alternative is read.
      {"en", "%&1[A%&2[a%|b%]%|B%&2[c%|d%]%]", {"1", "1"}, "Aa"},
      {"en", "%&1[A%&2[a%|b%]%|B%&2[c%|d%]%]", {"1", "7"}, "Ab"},
      {"en", "%&1[A%&2[a%|b%]%|B%&2[c%|d%]%]", {"3", "7"}, "Bd"},
      {"en", "%&1[A%&2[a%|b%]%|B%&2[c%|d%]%]", {"3", "1"}, "Bc"},
      {"ar", "%&1[zero%|one%|two%|few%|many%|other%]", {"102"}, "other"},
      {"", "%&1[a%|b%]", {"7"}, "a"},
  };
  // The translations are empty, so every key renders as written and only the language decides
  // ordinals and plural choices.
  for (const render_case& c : cases) {
    const string_table table = make_table(c.language);
    EXPECT_EQ(with_args(c.key, c.args)(table).str(), c.expected)
        << "'" << c.key << "' in '" << c.language << "'";
  }
}

// The table translates the key and each argument before substitution. A translated key may reorder
// its %N, so "%1 of %2" with red, blue gives "blue hat rot", where only red has a translation.
TEST(IString, TranslatesKeyAndArguments) {
  const string_table table =
      make_table("de", {{"Score: %s", "Punkte: %s"}, {"red", "rot"}, {"%1 of %2", "%2 hat %1"}});
  EXPECT_EQ(with_args("Score: %s", {"red"})(table).str(), "Punkte: rot");
  EXPECT_EQ(istring("Score: %s")(table).str(), "Punkte: %s");
  EXPECT_EQ(with_args("%1 of %2", {"red", "blue"})(table).str(), "blue hat rot");
  // An argument's own arguments are expanded too.
  istring outer("[%s]");
  outer % (istring("Score: %s") % istring("red"));
  EXPECT_EQ(outer(table).str(), "[Punkte: rot]");

  istring fixed("red");
  // With translatable cleared, the key is rendered as written even though the table has an entry
  // for it, and the same holds when it is used as an argument.
  fixed.translatable = false;
  EXPECT_EQ(fixed(table).str(), "red");
  EXPECT_EQ((istring("%s") % fixed)(table).str(), "red");
}

TEST(IString, ConstructorsAndChaining) {
  // A null pointer gives an empty key instead of failing.
  const istring from_null(static_cast<const char*>(nullptr));
  EXPECT_TRUE(from_null.key.empty());
  const istring s = istring(qstring("k")) % istring("a") % istring("b");
  EXPECT_TRUE(s.translatable);
  // A new istring is translatable with lookup_extra 0, and each % appends one argument at the end.
  EXPECT_EQ(s.lookup_extra, 0u);
  ASSERT_EQ(s.args.size(), 2u);
  EXPECT_EQ(s.args[0].key, qstring("a"));
  EXPECT_EQ(s.args[1].key, qstring("b"));
}

TEST(IString, ResultIsInterned) {
  const string_table table = make_table("en");
  // The result compares equal to a qstring interned from the same text.
  const qstring result = with_args("v%s", {"1"})(table);
  EXPECT_EQ(result, qstring("v1"));
}

// Streaming writes only the key, in source form inside _("..."), with no arguments and no
// translation.
TEST(IString, WritesSourceFormToStream) {
  std::ostringstream out;
  out << with_args("Score: %s", {"12"});
  EXPECT_EQ(out.str(), "_(\"Score: %s\")");
}

// Each key asks for an argument that does not exist, and vector::at throws. Numbering starts at 1,
// so %0 fails, and %&[ fails because an empty digit run counts as 0. In the last key the count 5
// picks the second alternative, whose second %s needs a second argument.
TEST(IString, MissingArgumentsThrowOutOfRange) {
  const string_table table = make_table("en");
  struct failing_case {
    const char* key;
    std::vector<const char*> args;
  };
  const std::vector<failing_case> cases = {
      {"%s %s", {"a"}},  {"%0", {"a"}},   {"%3", {"a", "b"}},      {"%&0[a%]", {"1"}},
      {"%&[a%]", {"1"}}, {"%2#f", {"1"}}, {"%99999999999", {"a"}}, {"%&1[%|%s%s%]", {"5"}},
  };
  for (const failing_case& c : cases) {
    try {
      with_args(c.key, c.args)(table);
      ADD_FAILURE() << "no exception for '" << c.key << "'";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "vector::at out of range") << c.key;
    }
  }
}

// Plural counts and ordinal numbers are read from their argument's text, so "abc" cannot serve as
// a count.
TEST(IString, NonNumericArgumentsThrowBadLexicalCast) {
  const string_table table = make_table("en");
  // The inner block of the skipped first alternative still reads its argument.
  for (const char* key : {"%1#f", "%&1[a%]", "%&2[a%|%&1[x%]%]"}) {
    const istring s = with_args(key, {"abc", "1"});
    EXPECT_THROW(s(table), boost::bad_lexical_cast) << key;
  }
  try {
    with_args("%1#", {"12x"})(table);
    FAIL();
  } catch (const boost::bad_lexical_cast& e) {
    // The failed cast records qstring as its source type and int as its target.
    EXPECT_TRUE(e.source_type() == typeid(qstring));
    EXPECT_TRUE(e.target_type() == typeid(int));
  }
}

// After %& there must be digits and then "[". Any other text raises parse_error, which carries the
// throw file, function and line from istring.cpp but no error_description.
TEST(IString, PluralWithoutBracketThrowsParseError) {
  const string_table table = make_table("en");
  for (const char* key : {"%&1x", "%&1", "%&"}) {
    try {
      with_args(key, {"2"})(table);
      ADD_FAILURE() << "no exception for '" << key << "'";
    } catch (const tolvane::parse_error& e) {
      EXPECT_EQ(boost::get_error_info<tolvane::error_description>(e), nullptr);
      const char* const* file = boost::get_error_info<boost::throw_file>(e);
      ASSERT_NE(file, nullptr);
      EXPECT_NE(std::string(*file).find("util/i18n/istring.cpp"), std::string::npos);
      EXPECT_NE(boost::get_error_info<boost::throw_function>(e), nullptr);
      EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    }
  }
}

}  // namespace
