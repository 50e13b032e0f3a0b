/*
 * Checks that indent puts n spaces at the start of the text and after each inner line feed, never
 * after a final one, so even empty text gets them.
 */
#include "util/indent.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct indent_case {
  std::string text;
  int n;
  std::string expected;
};

TEST(Indent, PrefixesEveryLineButNotAfterTheFinalLineFeed) {
  const std::vector<indent_case> cases = {
      {"a\nb\n", 2, "  a\n  b\n"}, {"a\n\nb", 1, " a\n \n b"}, {"", 3, "   "}, {"x", 0, "x"},
      {"\n", 2, "  \n"},           {"\n\n", 1, " \n \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(tolvane::indent(c.text, c.n), c.expected) << c.text;
}

}  // namespace
