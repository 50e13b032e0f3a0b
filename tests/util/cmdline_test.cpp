#include "util/cmdline.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::command_line;
using tolvane::qstring;

// Parses a given argument list (program name first) and puts the process-wide list back, so
// the lazily built record of the queries never sees these arguments.
command_line parse(const std::vector<std::string>& arguments) {
  auto& stored = tolvane::command_line_arguments();
  const auto saved = stored;
  stored.assign(arguments.begin(), arguments.end());
  command_line result = tolvane::parse_command_line();
  stored = saved;
  return result;
}

using pair_list = std::vector<std::pair<std::string, std::string>>;

pair_list ordered_texts(const command_line& line) {
  pair_list result;
  for (const auto& p : line.ordered) result.emplace_back(p.first.str(), p.second.str());
  return result;
}

std::vector<std::string> positional_texts(const command_line& line) {
  std::vector<std::string> result;
  for (const qstring& p : line.positional) result.push_back(p.str());
  return result;
}

// An option's occurrences as texts, "<none>" for an occurrence without "=".
std::vector<std::string> values(const command_line& line, const char* name) {
  std::vector<std::string> result;
  const auto found = line.options.find(qstring(name));
  if (found == line.options.end()) return result;
  for (const auto& v : found->second) result.push_back(v ? v->str() : "<none>");
  return result;
}

TEST(CommandLine, OptionsValuesAndPositionalsInOrder) {
  const command_line line = parse({"prog", "--level=3", "--verbose", "file.txt", "--level=7"});
  EXPECT_EQ(values(line, "level"), (std::vector<std::string>{"3", "7"}));
  EXPECT_EQ(values(line, "verbose"), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(positional_texts(line), (std::vector<std::string>{"file.txt"}));
  EXPECT_EQ(ordered_texts(line),
            (pair_list{{"level", "3"}, {"verbose", ""}, {"", "file.txt"}, {"level", "7"}}));
  EXPECT_EQ(line.options.size(), 2u);
}

TEST(CommandLine, ArgumentForms) {
  struct form_case {
    std::vector<std::string> arguments;
    pair_list ordered;
    std::vector<std::string> positional;
    std::vector<std::pair<const char*, std::vector<std::string>>> options;
  };
  const std::vector<form_case> cases = {
      {{"prog"}, {}, {}, {}},
      {{"prog", "--name=", "--name"}, {{"name", ""}, {"name", ""}}, {}, {{"name", {"", "<none>"}}}},
      {{"prog", "--a=b=c"}, {{"a", "b=c"}}, {}, {{"a", {"b=c"}}}},
      {{"prog", "--"}, {{"", ""}}, {}, {{"", {"<none>"}}}},
      {{"prog", "--=v"}, {{"", "v"}}, {}, {{"", {"v"}}}},
      {{"prog", "-", "--x", "-"}, {{"", "--x"}, {"", "-"}}, {"--x", "-"}, {}},
      {{"prog", "--x", "-", "--", "-v"},
       {{"x", ""}, {"", "--"}, {"", "-v"}},
       {"--", "-v"},
       {{"x", {"<none>"}}}},
      {{"prog", ""}, {{"", ""}}, {""}, {}},
      {{"prog", "-v", "-"}, {{"", "-v"}}, {"-v"}, {}},
      {{"prog", "---x"}, {{"-x", ""}}, {}, {{"-x", {"<none>"}}}},
      // The program name is never an argument, whatever it looks like.
      {{"--prog", "a"}, {{"", "a"}}, {"a"}, {}},
  };
  for (const form_case& c : cases) {
    std::string label;
    for (const std::string& a : c.arguments) label += "[" + a + "]";
    SCOPED_TRACE(label);
    const command_line line = parse(c.arguments);
    EXPECT_EQ(ordered_texts(line), c.ordered);
    EXPECT_EQ(positional_texts(line), c.positional);
    EXPECT_EQ(line.options.size(), c.options.size());
    for (const auto& o : c.options) EXPECT_EQ(values(line, o.first), o.second) << o.first;
  }
}

TEST(CommandLine, ArgumentListIsBuiltFromStoredArguments) {
  const char* const argv[] = {"prog", "--a=1", "b"};
  auto& stored = tolvane::command_line_arguments();
  const auto saved = stored;
  stored.clear();
  tolvane::set_command_line(3, argv);
  const std::vector<std::string> built(tolvane::command_line_arguments().begin(),
                                       tolvane::command_line_arguments().end());
  tolvane::set_command_line(0, nullptr);
  stored = saved;
  EXPECT_EQ(built, (std::vector<std::string>{"prog", "--a=1", "b"}));
}

// Nothing in this program hands its arguments over, so the queries see an empty command line.
TEST(CommandLine, QueriesWithoutStoredArgumentsAreEmpty) {
  EXPECT_TRUE(tolvane::positional_arguments().empty());
  EXPECT_TRUE(tolvane::option_list().empty());
  EXPECT_TRUE(tolvane::find_option(qstring("level")).empty());
  EXPECT_TRUE(tolvane::find_option(qstring()).empty());
}

// Hands arguments over, queries, hands others over and queries again; exits with 0 when
// every answer came from the first arguments.
[[noreturn]] void check_record_is_built_once() {
  static const char* const first[] = {"prog", "--level=3", "x", "--level"};
  static const char* const second[] = {"prog", "--other"};
  tolvane::set_command_line(4, first);
  const auto& level = tolvane::find_option(qstring("level"));
  bool ok = level.size() == 2 && level[0] && level[0]->str() == "3" && !level[1];
  ok = ok && tolvane::positional_arguments().size() == 1 &&
       tolvane::positional_arguments()[0] == qstring("x");
  ok = ok && tolvane::option_list().size() == 3;
  tolvane::set_command_line(2, second);
  ok = ok && tolvane::find_option(qstring("other")).empty() &&
       tolvane::find_option(qstring("level")).size() == 2;
  // Looking up a name that was not given does not add it.
  ok = ok && tolvane::option_list().size() == 3;
  std::exit(ok ? 0 : 1);
}

// Run in a fresh process, since the record is built once per process by the first query.
TEST(CommandLineDeathTest, FirstQueryParsesAndTheRecordStays) {
  const std::string old_style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(check_record_is_built_once(), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, old_style);
}

}  // namespace
